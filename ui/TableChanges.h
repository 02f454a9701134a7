#pragma once

#include "table/SubstitutionTable.h"
#include "table/TableHistory.h"
#include "ui/OutputRefresh.h"

#include <QObject>

#include <bitset>
#include <functional>

class CellGrid;

// The one way the window changes its table: every change goes through here, so that undo
// and redo take each one back and forth, with the cells and the output following as they did
// at the change. It also knows whether the table has changed since it was last saved or
// opened.
class TableChanges final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TableChanges)

public:
    using Cells = std::bitset<SubstitutionTable::Size>;
    static inline const Cells AllCells = ~Cells();

    enum class Output
    {
        Refresh,
        // Opening a table file leaves the output as it was until the next refresh.
        Keep,
    };
    // Who wrote the entries: a command (a preset, a code page, a table file), a crib, whose
    // entries count as the user's and a guess keeps as given, or a guess.
    enum class Writer
    {
        Command,
        Crib,
        Guess,
    };
    // Where an entry comes from: still the start-up table's, typed into its cell, set by a
    // guess or a crib, or by a command.
    enum class Origin
    {
        StartUp,
        Hand,
        Found,
        Command,
    };

    // Takes the table and the cells as they are now, as the state last saved.
    TableChanges(SubstitutionTable& table, CellGrid& cells, OutputRefresh refreshOutput,
                 QObject* parent);

    const SubstitutionTable& table() const { return m_table; }
    // The entries the user set by hand: typed into their cells or taken from a crib, and not
    // written over by a command since.
    const Cells& givenEntries() const { return m_given; }
    Origin origin(int code) const;

    // Changes the table as one step: `edit` writes the entries and returns the cells that are
    // to show them; then the output is refreshed unless it is to be kept. Those entries are
    // given when a crib wrote them, and no longer given when a command or a guess did.
    void apply(const std::function<Cells(SubstitutionTable&)>& edit, Output output,
               Writer writer = Writer::Command);
    // Takes the text the user gave cell N into entry N, a given entry from now on (cell 0
    // keeps it as the cell's text only), and refreshes soon (OutputRefresh::soon). One cell's
    // edits in a row are one step.
    void takeCellEdit(int code);
    // The next edit of a cell starts a step of its own.
    void endCellEdits() { m_history.endRun(); }

    // Nothing happens when there is nothing to undo or to redo.
    void undo();
    void redo();
    bool canUndo() const { return m_history.canUndo(); }
    bool canRedo() const { return m_history.canRedo(); }

    // The entries as they are now were saved to or opened from a file: all of them, or those a
    // file's lines set. An entry a file left alone keeps whether it was saved, so an edit that
    // no file holds still counts as unsaved after a table file over other entries is opened.
    void markSaved(const Cells& entries = AllCells);
    // Whether the entries differ from the ones last saved or opened (or held at start).
    bool isUnsaved() const { return m_table != m_saved; }

signals:
    // The entries or the cells changed: by a change, an edit, an undo or a redo.
    void changed();

private:
    TableState state() const { return {m_table, m_zeroByteText, m_given, m_found, m_written}; }
    // Records the step from `before` to now; `refreshes` whether it refreshes the output.
    void record(const TableState& before, bool refreshes, std::optional<int> run);
    void show(const std::optional<StepEffect>& effect, TableState state);

    SubstitutionTable& m_table;
    CellGrid& m_cells;
    OutputRefresh m_refreshOutput;
    // The text of cell 0 as last taken; the cell's own text is already the next one when the
    // user's edit is reported.
    std::string m_zeroByteText;
    Cells m_given;
    Cells m_found;
    Cells m_written;
    TableHistory m_history;
    SubstitutionTable m_saved;
};
