#pragma once

#include "source/TextSearch.h"

#include <QFrame>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class SubstitutionTable;
class TextPane;

// The find bar, in the free corner right of the cells: a text, whether case matters, which
// pane, and the next or the previous match. A match in the output also selects the source
// characters it came from. Hidden until it is opened; Escape in it closes it again.
class FindBar final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FindBar)

public:
    enum class Pane
    {
        Source,
        Output,
    };

    FindBar(TextPane& source, TextPane& output, const SubstitutionTable& table,
            const QSlider& widthSlider, QWidget* parent);

    // Shows the bar with its field ready for the text, searching `pane` (or the pane chosen
    // before).
    void open(std::optional<Pane> pane);
    // Selects the next (or previous) match in the chosen pane; false when there is none.
    bool find(SearchDirection direction);

    QLineEdit* textField() const { return m_text; }
    QCheckBox* caseBox() const { return m_matchCase; }
    QRadioButton* paneButton(Pane pane) const;
    QPushButton* findButton(SearchDirection direction) const;
    QLabel* status() const { return m_status; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TextPane& pane() const;
    void close();

    TextPane& m_source;
    TextPane& m_output;
    const SubstitutionTable& m_table;
    const QSlider& m_widthSlider;
    QLineEdit* m_text = nullptr;
    QCheckBox* m_matchCase = nullptr;
    QRadioButton* m_inSource = nullptr;
    QRadioButton* m_inOutput = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
    QLabel* m_status = nullptr;
};
