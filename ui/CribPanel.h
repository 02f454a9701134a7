#pragma once

#include "analysis/Crib.h"

#include <QWidget>

#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class TableChanges;
class TextPane;

// The search for a known word (a crib): every place where the raw source has the word's
// pattern of equal and different characters (as an option also the same steps between
// codes), with the decoded text around it and the entries it would set. Matches that go
// against the entries the user set are marked. "Применить" sets the chosen match's entries,
// as the user's own, in one step.
class CribPanel final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CribPanel)

public:
    enum Column
    {
        PlaceColumn,
        EntriesColumn,
        ContradictionColumn,
        ContextColumn,
    };

    // Matches beyond this many are counted but not listed.
    static constexpr std::size_t MaxListed = 1000;

    CribPanel(TableChanges& changes, TextPane& source, QWidget* parent);

    QLineEdit* wordField() const { return m_word; }
    QCheckBox* stepsBox() const { return m_steps; }
    QPushButton* searchButton() const { return m_search; }
    QTreeWidget* list() const { return m_list; }
    QPushButton* applyButton() const { return m_apply; }
    QLabel* status() const { return m_status; }

    void search();
    // Sets the entries of the chosen match; nothing when none is chosen.
    void applyChosen();

private:
    void showChosen();

    TableChanges& m_changes;
    TextPane& m_source;
    QLineEdit* m_word = nullptr;
    QCheckBox* m_steps = nullptr;
    QPushButton* m_search = nullptr;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_apply = nullptr;
    QLabel* m_status = nullptr;
    std::vector<CribMatch> m_matches;
    std::size_t m_wordLength = 0;
};
