#pragma once

#include "table/SubstitutionTable.h"

#include <array>
#include <bitset>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

// What the cells of the window hold: the entries, and the text of cell 0, which a zero byte
// of a loaded file becomes. Editing cell 0 changes that text and leaves entry 0 alone.
// `given` marks the entries the user set by hand or took from a crib, which a guess keeps;
// `found` those a guess or a crib set; `written` those anything set since the start (the
// others are still the start-up table's).
struct TableState
{
    SubstitutionTable entries;
    std::string zeroByteText;
    std::bitset<SubstitutionTable::Size> given;
    std::bitset<SubstitutionTable::Size> found;
    std::bitset<SubstitutionTable::Size> written;

    bool operator==(const TableState&) const = default;
};

// What undoing or redoing a step changed, for the cells to show it.
struct StepEffect
{
    std::bitset<SubstitutionTable::Size> entries;
    bool zeroByteText = false;
    // The change refreshed the output, so its undo and redo do too.
    bool refreshes = false;
};

// The changes of a table, step by step, for undo and redo. A step keeps only the entries it
// changed, each with its text before and after.
class TableHistory
{
public:
    // The oldest steps are forgotten beyond this many.
    static constexpr std::size_t MaxSteps = 1000;

    // Records the change from `before` to `after` as a step; a change that changes nothing is
    // no step. Steps recorded with the same `run` one after the other (a cell's edits, while
    // the user types) join into one step, until endRun, an undo or a step of another run.
    void record(const TableState& before, const TableState& after, bool refreshes,
                std::optional<int> run = std::nullopt);
    // The next step starts afresh even when it has the same run.
    void endRun() { m_openRun.reset(); }

    // Takes the last step back in `state` (or does it again), and says what it changed; none
    // when there is nothing to undo (or to redo).
    std::optional<StepEffect> undo(TableState& state);
    std::optional<StepEffect> redo(TableState& state);

    bool canUndo() const { return !m_done.empty(); }
    bool canRedo() const { return !m_undone.empty(); }

private:
    struct TextChange
    {
        std::string before;
        std::string after;
    };
    struct EntryChange
    {
        std::uint8_t code;
        TextChange text;
    };
    // The marks of a state: given, found and written.
    using Marks = std::array<std::bitset<SubstitutionTable::Size>, 3>;
    struct MarksChange
    {
        Marks before;
        Marks after;
    };
    struct Step
    {
        std::vector<EntryChange> entries; // ascending codes
        std::optional<TextChange> zeroByteText;
        std::optional<MarksChange> marks;
        bool refreshes = false;

        bool changes() const { return !entries.empty() || zeroByteText || marks; }
    };

    static Step Difference(const TableState& before, const TableState& after, bool refreshes);
    // Joins `later` into `earlier`; false when the two together change nothing.
    static bool Join(Step& earlier, const Step& later);
    static StepEffect Apply(const Step& step, TableState& state, bool forward);
    // Moves the last step of `from` to `to`, doing it (forward) or taking it back in `state`.
    static std::optional<StepEffect> Move(std::deque<Step>& from, std::deque<Step>& to,
                                          TableState& state, bool forward);

    std::deque<Step> m_done;
    std::deque<Step> m_undone;
    std::optional<int> m_openRun;
};
