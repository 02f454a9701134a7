#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QTreeWidget;
class TableChanges;
class TextPane;

// Which standard code page (or keyboard-layout preset) the source is in: every one with its
// score, the closest first. "Применить" (or a double click) makes the chosen one the table,
// in one step. A new text clears the scores.
class CodePagePanel final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CodePagePanel)

public:
    enum Column
    {
        NameColumn,
        LanguageColumn,
        ScoreColumn,
    };

    CodePagePanel(TableChanges& changes, const TextPane& source, QWidget* parent);

    QPushButton* detectButton() const { return m_detect; }
    QTreeWidget* list() const { return m_list; }
    QLabel* verdict() const { return m_verdict; }
    QPushButton* applyButton() const { return m_apply; }

    void detect();
    // Makes the chosen table the table; nothing when none is chosen.
    void applyChosen();

private:
    TableChanges& m_changes;
    const TextPane& m_source;
    QPushButton* m_detect = nullptr;
    QTreeWidget* m_list = nullptr;
    QLabel* m_verdict = nullptr;
    QPushButton* m_apply = nullptr;
};
