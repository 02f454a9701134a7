/*
 * Records edits of a table state as before-and-after differences and replays them in either
 * direction. A new step goes to the back of the done steps, or is merged into the last one while
 * its run stays open. Undo and redo pass steps between the done and undone steps and write the
 * stored values into the caller's state, which should therefore be as the last recorded or
 * replayed step left it.
 */
#include "table/TableHistory.h"

#include <algorithm>

namespace {

// The order given, found, written must match SetMarks, or an undo would put marks into the wrong
// sets.
std::array<std::bitset<SubstitutionTable::Size>, 3> MarksOf(const TableState& state)
{
    return {state.given, state.found, state.written};
}

void SetMarks(TableState& state, const std::array<std::bitset<SubstitutionTable::Size>, 3>& marks)
{
    state.given = marks[0];
    state.found = marks[1];
    state.written = marks[2];
}

} // namespace

TableHistory::Step TableHistory::Difference(const TableState& before, const TableState& after,
                                            bool refreshes)
{
    Step step;
    step.refreshes = refreshes;
    // Going up through the codes leaves the entries sorted, which the binary search in Join relies
    // on.
    for (int code = 0; code < SubstitutionTable::Size; ++code) {
        const std::string& was = before.entries.entry(code);
        const std::string& is = after.entries.entry(code);
        if (was != is)
            step.entries.push_back({static_cast<std::uint8_t>(code), {was, is}});
    }
    if (before.zeroByteText != after.zeroByteText)
        step.zeroByteText = TextChange{before.zeroByteText, after.zeroByteText};
    if (MarksOf(before) != MarksOf(after))
        step.marks = MarksChange{MarksOf(before), MarksOf(after)};
    return step;
}

// Keeps the earlier "before" and takes the later "after": "a" to "b" joined with "b" to "c"
// becomes "a" to "c", while "b" back to "a" cancels out and is dropped.
bool TableHistory::Join(Step& earlier, const Step& later)
{
    for (const EntryChange& change : later.entries) {
        // Finds the code's entry or the place that keeps the order: code 7 joined into 3 and 9
        // goes between them.
        auto at =
            std::lower_bound(earlier.entries.begin(), earlier.entries.end(), change.code,
                             [](const EntryChange& e, std::uint8_t code) { return e.code < code; });
        if (at != earlier.entries.end() && at->code == change.code)
            at->text.after = change.text.after;
        else
            earlier.entries.insert(at, change);
    }
    std::erase_if(earlier.entries,
                  [](const EntryChange& e) { return e.text.before == e.text.after; });
    if (later.zeroByteText) {
        if (earlier.zeroByteText)
            earlier.zeroByteText->after = later.zeroByteText->after;
        else
            earlier.zeroByteText = later.zeroByteText;
        if (earlier.zeroByteText->before == earlier.zeroByteText->after)
            earlier.zeroByteText.reset();
    }
    if (later.marks) {
        if (earlier.marks)
            earlier.marks->after = later.marks->after;
        else
            earlier.marks = later.marks;
        if (earlier.marks->before == earlier.marks->after)
            earlier.marks.reset();
    }
    earlier.refreshes = earlier.refreshes || later.refreshes;
    return earlier.changes();
}

void TableHistory::record(const TableState& before, const TableState& after, bool refreshes,
                          std::optional<int> run)
{
    Step step = Difference(before, after, refreshes);
    // Two empty runs compare equal, so without has_value() separate steps recorded without a run
    // would merge.
    const bool joins = run.has_value() && run == m_openRun && !m_done.empty();
    // Returning before the undone steps are cleared keeps redo possible after a change that
    // changed nothing.
    if (!step.changes() && !joins)
        return;
    m_undone.clear();
    if (joins) {
        // Typing a cell back to what it held (and marked) leaves no step to undo.
        if (!Join(m_done.back(), step)) {
            m_done.pop_back();
            // The step now last was there before this run opened, so the next edit must not join
            // it.
            m_openRun.reset();
        }
        return;
    }
    m_done.push_back(std::move(step));
    if (m_done.size() > MaxSteps)
        m_done.pop_front();
    m_openRun = run;
}

StepEffect TableHistory::Apply(const Step& step, TableState& state, bool forward)
{
    StepEffect effect;
    effect.refreshes = step.refreshes;
    for (const EntryChange& change : step.entries) {
        state.entries.setEntry(change.code, forward ? change.text.after : change.text.before);
        effect.entries.set(change.code);
    }
    if (step.zeroByteText) {
        state.zeroByteText = forward ? step.zeroByteText->after : step.zeroByteText->before;
        effect.zeroByteText = true;
    }
    if (step.marks)
        SetMarks(state, forward ? step.marks->after : step.marks->before);
    return effect;
}

// A step holds both sides of its change, so the same one can pass back and forth unaltered.
std::optional<StepEffect> TableHistory::Move(std::deque<Step>& from, std::deque<Step>& to,
                                             TableState& state, bool forward)
{
    if (from.empty())
        return std::nullopt;
    Step step = std::move(from.back());
    from.pop_back();
    const StepEffect effect = Apply(step, state, forward);
    to.push_back(std::move(step));
    return effect;
}

std::optional<StepEffect> TableHistory::undo(TableState& state)
{
    // After an undo the last done step is an older one, which further edits of the same run must
    // not join.
    m_openRun.reset();
    return Move(m_done, m_undone, state, false);
}

std::optional<StepEffect> TableHistory::redo(TableState& state)
{
    m_openRun.reset();
    return Move(m_undone, m_done, state, true);
}
