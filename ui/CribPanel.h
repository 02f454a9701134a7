#pragma once

#include "analysis/Crib.h"

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class BackgroundWork;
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
// as the user's own, in one step. The search runs in the background, and "Стоп" ends it.
class CribPanel final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CribPanel)

public:
    enum Column
    {
        PlaceColumn,
        HexPlaceColumn,
        EntriesColumn,
        ContradictionColumn,
        ContextColumn,
    };

    // Matches beyond this many are counted but not listed.
    static constexpr std::size_t MaxListed = 1000;

    CribPanel(TableChanges& changes, TextPane& source, QWidget* parent);
    ~CribPanel() override;

    QLineEdit* wordField() const { return m_word; }
    QCheckBox* stepsBox() const { return m_steps; }
    QPushButton* searchButton() const { return m_search; }
    QPushButton* stopButton() const { return m_stop; }
    QTreeWidget* list() const { return m_list; }
    QPushButton* applyButton() const { return m_apply; }
    QLabel* status() const { return m_status; }
    bool isSearching() const { return m_run != nullptr; }

    // Starts a search of the source as it is now, in place of one still running.
    void search();
    void stop();
    // Sets the entries of the chosen match; nothing when none is chosen.
    void applyChosen();

signals:
    // A search ended: finished or stopped.
    void ended();

private:
    struct Search;
    void startSearch(std::string word, bool equalSteps, int chooseAfter);
    void finish();
    void listMatches();
    void showChosen();
    void clear();

    TableChanges& m_changes;
    TextPane& m_source;
    QLineEdit* m_word = nullptr;
    QCheckBox* m_steps = nullptr;
    QPushButton* m_search = nullptr;
    QPushButton* m_stop = nullptr;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_apply = nullptr;
    QLabel* m_status = nullptr;
    // The last search finished, whose matches the list shows, and the one running.
    std::shared_ptr<Search> m_listed;
    std::shared_ptr<Search> m_running;
    std::unique_ptr<BackgroundWork> m_run;
    // The row to choose once the running search is listed.
    int m_chooseAfter = 0;
};
