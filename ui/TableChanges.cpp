/*
 * Carries out changes to the table as steps that can be undone. A change takes a snapshot, writes
 * the entries and their origin marks, records the step, refreshes the output if asked and then
 * emits changed. Undo and redo get a whole state from the history and put it back through show,
 * which records nothing. The saved copy stays outside that state, so undoing past a save can make
 * the table unsaved again.
 */
#include "ui/TableChanges.h"

#include "ui/CellGrid.h"
#include "ui/WidgetText.h"

#include <QLineEdit>

TableChanges::TableChanges(SubstitutionTable& table, CellGrid& cells, OutputRefresh refreshOutput,
                           QObject* parent)
    : QObject(parent), m_table(table), m_cells(cells), m_refreshOutput(refreshOutput),
      m_zeroByteText(FromWidgetText(cells.cell(0)->text())), m_saved(table)
{
}

void TableChanges::record(const TableState& before, bool refreshes, std::optional<int> run)
{
    // Cell 0 has to be read before state() is called, or the step would end with the cell's former
    // text.
    m_zeroByteText = FromWidgetText(m_cells.cell(0)->text());
    m_history.record(before, state(), refreshes, run);
}

void TableChanges::apply(const std::function<Cells(SubstitutionTable&)>& edit, Output output,
                         Writer writer)
{
    const TableState before = state();
    const Cells written = edit(m_table);
    m_cells.showEntries(m_table, written);
    // A crib's entries are marked both given and found, a guess's only found, and a command's
    // neither.
    m_written |= written;
    if (writer == Writer::Crib)
        m_given |= written;
    else
        m_given &= ~written;
    if (writer == Writer::Command)
        m_found &= ~written;
    else
        m_found |= written;
    record(before, output == Output::Refresh, std::nullopt);
    if (output == Output::Refresh)
        m_refreshOutput();
    emit changed();
}

void TableChanges::takeCellEdit(int code)
{
    // When cell 0 is edited, its widget already holds the new text, but m_zeroByteText still has
    // the old one for this snapshot.
    const TableState before = state();
    // Cell 0 is what a zero byte of a loaded file becomes; editing it never changes entry 0.
    if (code != 0) {
        m_table.setEntry(code, FromWidgetText(m_cells.cell(code)->text()));
        m_given.set(code);
        m_found.reset(code);
        m_written.set(code);
    }
    record(before, true, code);
    // Keystrokes that queue while a refresh runs make one refresh.
    m_refreshOutput.soon();
    emit changed();
}

TableChanges::Origin TableChanges::origin(int code) const
{
    if (!m_written[code])
        return Origin::StartUp;
    // Found is tested before given, so a crib's entry reports Found although it is also given.
    // Typing into the cell clears the found mark, and the entry becomes Hand.
    if (m_found[code])
        return Origin::Found;
    return m_given[code] ? Origin::Hand : Origin::Command;
}

void TableChanges::markSaved(const Cells& entries)
{
    for (int code = 0; code < SubstitutionTable::Size; ++code) {
        if (entries[code]) {
            const auto byte = static_cast<std::uint8_t>(code);
            m_saved.setEntry(byte, m_table.entry(byte));
        }
    }
}

void TableChanges::undo()
{
    TableState now = state();
    // The history replaces `now` with the state to restore; without a step to take, show ignores
    // it.
    const std::optional<StepEffect> effect = m_history.undo(now);
    show(effect, std::move(now));
}

void TableChanges::redo()
{
    TableState now = state();
    const std::optional<StepEffect> effect = m_history.redo(now);
    show(effect, std::move(now));
}

void TableChanges::show(const std::optional<StepEffect>& effect, TableState state)
{
    if (!effect)
        return;
    // The members are restored first, because the cells below are filled from them.
    m_table = std::move(state.entries);
    m_zeroByteText = std::move(state.zeroByteText);
    m_given = state.given;
    m_found = state.found;
    m_written = state.written;
    Cells entryCells = effect->entries;
    entryCells.reset(0); // cell 0 shows its own text, which entry 0 does not follow
    m_cells.showEntries(m_table, entryCells);
    if (effect->zeroByteText) {
        m_cells.cell(0)->setText(ToWidgetText(m_zeroByteText));
        m_cells.cell(0)->setCursorPosition(0);
    }
    if (effect->refreshes)
        m_refreshOutput();
    emit changed();
}
