/*
 * Checks the undo history of the substitution table by recording changes between whole table
 * states and comparing what comes back. A test holds the current state itself: Change hands the
 * old and new states to the history and then moves on, and undo and redo rewrite that same state
 * and return which parts changed. Changes recorded under the same run number join into one step
 * until another run, endRun, an undo or a redo breaks them up. Comparing whole states also covers
 * the marks kept beside the entries, not just the texts.
 */
#include "table/TableHistory.h"
#include "TestTables.h"

#include <gtest/gtest.h>

namespace {

TableState PlainState()
{
    // The sets of marks start empty, so a later comparison with this state also proves that no
    // mark was left behind.
    return {PlainTable(), "{0}", {}, {}, {}};
}

// Takes the state by value and returns the changed copy, so a test can build several successors
// from one state and still compare against the earlier ones.
TableState With(TableState state, std::uint8_t code, const std::string& text)
{
    state.entries.setEntry(code, text);
    return state;
}

// Records the change from `state` to `next` and moves on to it, as the window does.
void Change(TableHistory& history, TableState& state, const TableState& next, bool refreshes,
            std::optional<int> run = std::nullopt)
{
    // The history must see the old state before it is overwritten. With the two lines swapped,
    // both arguments would be equal and no step would be recorded.
    history.record(state, next, refreshes, run);
    state = next;
}

TEST(TableHistory, UndoAndRedoRestoreTheStatesAndSayWhatChanged)
{
    TableHistory history;
    const TableState start = PlainState();
    TableState state = start;
    TableState layout = start;
    // The preset also changes entry 0 itself. The `zeroByteText` set below is reported by a flag
    // of its own and adds no bit to `entries`, so the 32 expected further down are this entry 0
    // plus 0x60 to 0x7E.
    ApplyLayoutPreset(layout.entries, false);
    layout.zeroByteText = "{";
    Change(history, state, layout, true);

    const std::optional<StepEffect> undone = history.undo(state);
    ASSERT_TRUE(undone.has_value());
    EXPECT_TRUE(state == start);
    EXPECT_TRUE(undone->zeroByteText);
    EXPECT_TRUE(undone->refreshes);
    // Entry 0 and the 31 letters 0x60-0x7E changed; nothing else did.
    EXPECT_EQ(undone->entries.count(), 32u);
    EXPECT_TRUE(undone->entries[0]);
    EXPECT_TRUE(undone->entries[0x60]);
    EXPECT_TRUE(undone->entries[0x7E]);
    EXPECT_FALSE(undone->entries[0x7F]);
    EXPECT_FALSE(undone->entries[0x5F]);

    const std::optional<StepEffect> redone = history.redo(state);
    ASSERT_TRUE(redone.has_value());
    EXPECT_TRUE(state == layout);
    EXPECT_EQ(redone->entries, undone->entries);
    // With nothing left to redo, the call returns no effect and must leave the state alone, which
    // the next line checks.
    EXPECT_FALSE(history.redo(state).has_value());
    EXPECT_TRUE(state == layout);
}

TEST(TableHistory, StepsComeBackInReverseOrder)
{
    TableHistory history;
    TableState state = PlainState();
    const TableState a = With(state, 'a', "1");
    const TableState b = With(a, 'b', "2");
    // Writes 'a' a second time, so undoing this step must bring back "1", the value of the step
    // before, and not the plain table's entry.
    const TableState c = With(b, 'a', "3");
    Change(history, state, a, true);
    Change(history, state, b, false);
    Change(history, state, c, true);

    ASSERT_TRUE(history.undo(state).has_value());
    EXPECT_TRUE(state == b);
    const std::optional<StepEffect> second = history.undo(state);
    ASSERT_TRUE(second.has_value());
    EXPECT_TRUE(state == a);
    EXPECT_FALSE(second->refreshes); // as the change itself did
    ASSERT_TRUE(history.undo(state).has_value());
    EXPECT_TRUE(state == PlainState());
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.undo(state).has_value());
    EXPECT_TRUE(state == PlainState());
}

TEST(TableHistory, AChangeThatChangesNothingIsNoStep)
{
    TableHistory history;
    TableState state = PlainState();
    // The next state is built separately but equal to the current one, so the history has to
    // compare contents to see that there is nothing to record.
    Change(history, state, PlainState(), true);
    EXPECT_FALSE(history.canUndo());
}

TEST(TableHistory, OnlyTheTextOfCellZeroChanging)
{
    TableHistory history;
    TableState state = PlainState();
    TableState typed = state;
    typed.zeroByteText = "?";
    // The run number here is 0, a real run for cell 0; the absence of a run is `std::nullopt`, not
    // zero.
    Change(history, state, typed, true, 0);
    const std::optional<StepEffect> undone = history.undo(state);
    ASSERT_TRUE(undone.has_value());
    EXPECT_TRUE(undone->zeroByteText);
    EXPECT_TRUE(undone->entries.none());
    EXPECT_EQ(state.zeroByteText, "{0}");
}

TEST(TableHistory, TheMarksOfGivenEntriesComeBackWithTheirSteps)
{
    TableHistory history;
    TableState state = PlainState();
    TableState typed = With(state, 'x', "1");
    typed.given.set('x');
    Change(history, state, typed, true, 'x');
    // Marking alone, with no entry changed, is a step too.
    TableState marked = state;
    marked.given.set('y');
    Change(history, state, marked, false);

    ASSERT_TRUE(history.undo(state).has_value());
    EXPECT_TRUE(state == typed);
    ASSERT_TRUE(history.undo(state).has_value());
    // The mark on 'x' arrived in the same step as its text, so the second undo has to take both
    // away together.
    EXPECT_TRUE(state.given.none());
    ASSERT_TRUE(history.redo(state).has_value());
    ASSERT_TRUE(history.redo(state).has_value());
    EXPECT_TRUE(state == marked);
    EXPECT_TRUE(state.given['x'] && state.given['y']);
}

TEST(TableHistory, WhoWroteAnEntryComesBackWithItsStep)
{
    TableHistory history;
    TableState state = PlainState();
    const TableState start = state;
    // A guess writes 'x' (found), and a command 'y' over it, which is no longer found.
    TableState guessed = With(state, 'x', "1");
    guessed.found.set('x');
    guessed.written.set('x');
    Change(history, state, guessed, true);
    TableState preset = With(state, 'x', "2");
    // Only `found` is cleared; `written` stays set for 'x' from the guess. The two marks therefore
    // differ between the steps and must be restored separately.
    preset.found.reset('x');
    Change(history, state, preset, true);

    ASSERT_TRUE(history.undo(state).has_value());
    EXPECT_TRUE(state == guessed);
    ASSERT_TRUE(history.undo(state).has_value());
    EXPECT_TRUE(state == start);
    EXPECT_TRUE(state.written.none());
    ASSERT_TRUE(history.redo(state).has_value());
    // One redo after two undos lands on the guess and not on the command, so 'x' is marked as
    // found again.
    EXPECT_TRUE(state.found['x'] && state.written['x']);
}

struct RunCase
{
    const char* name;
    // The runs of three edits of entry 'x' ("a", "ab", "abc"); -1 for none; `endAfterFirst`
    // ends the run after the first edit.
    int runs[3];
    bool endAfterFirst;
    // What entry 'x' holds after one undo.
    const char* afterOneUndo;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print a parameter, so it has
// to stay in the namespace of RunCase.
void PrintTo(const RunCase& c, std::ostream* os)
{
    *os << c.name;
}

class EditRuns : public ::testing::TestWithParam<RunCase>
{
};

// Makes three edits of 'x' and undoes once; the text left shows how many edits the last step
// swallowed. With runs {120, 120, 120} all three join and "x" returns. Ending the run after the
// first edit leaves "a", since only the last two join.
TEST_P(EditRuns, JoinWhileTheRunLasts)
{
    const RunCase& r = GetParam();
    TableHistory history;
    TableState state = PlainState();
    const char* texts[] = {"a", "ab", "abc"};
    for (int i = 0; i < 3; ++i) {
        // A negative number in the case stands for no run, because 0 is a valid run number.
        const std::optional<int> run = r.runs[i] < 0 ? std::nullopt : std::optional<int>(r.runs[i]);
        Change(history, state, With(state, 'x', texts[i]), true, run);
        if (i == 0 && r.endAfterFirst)
            history.endRun();
    }
    ASSERT_TRUE(history.undo(state).has_value());
    EXPECT_EQ(state.entries.entry('x'), r.afterOneUndo);
}

INSTANTIATE_TEST_SUITE_P(
    TableHistory, EditRuns,
    ::testing::Values(RunCase{"OneRun", {120, 120, 120}, false, "x"},
                      RunCase{"NoRun", {-1, -1, -1}, false, "ab"},
                      RunCase{"AnotherRunBetween", {120, 7, 120}, false, "ab"},
                      RunCase{"EndedAfterTheFirst", {120, 120, 120}, true, "a"},
                      RunCase{"NoRunFirst", {-1, 120, 120}, false, "a"}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

TEST(TableHistory, ARunJoinsEveryEntryItTouchesAndTheRefreshes)
{
    TableHistory history;
    TableState state = PlainState();
    const TableState first = With(state, 'x', "1");
    // The first change asks for no refresh and the second does. The joined step must report one if
    // either part needed it, otherwise undoing it would leave the refresh out.
    Change(history, state, first, false, 5);
    Change(history, state, With(state, 'y', "2"), true, 5);
    const std::optional<StepEffect> undone = history.undo(state);
    ASSERT_TRUE(undone.has_value());
    EXPECT_TRUE(state == PlainState());
    EXPECT_TRUE(undone->refreshes);
    EXPECT_TRUE(undone->entries['x']);
    EXPECT_TRUE(undone->entries['y']);
    EXPECT_FALSE(history.canUndo());
}

TEST(TableHistory, TypingACellBackToItsTextLeavesNothingToUndo)
{
    TableHistory history;
    TableState state = PlainState();
    Change(history, state, With(state, 'a', "1"), true);
    Change(history, state, With(state, 'x', "xy"), true, 120);
    // The run goes "x", "xy", "x" and ends where it began. The joined step is then empty and has
    // to be dropped, or the next undo would appear to do nothing.
    Change(history, state, With(state, 'x', "x"), true, 120);
    // The run left no step of its own: the undo takes back the change before it.
    ASSERT_TRUE(history.undo(state).has_value());
    EXPECT_TRUE(state == PlainState());
    EXPECT_FALSE(history.canUndo());
}

TEST(TableHistory, AfterAnUndoTheRunStartsAfreshAndANewChangeDropsTheRedo)
{
    TableHistory history;
    TableState state = PlainState();
    Change(history, state, With(state, 'x', "1"), true, 120);
    ASSERT_TRUE(history.undo(state).has_value());
    EXPECT_TRUE(history.canRedo());
    // Uses the same run number as the change just undone. It must open a new step, and that step
    // replaces the one waiting to be redone.
    Change(history, state, With(state, 'x', "2"), true, 120);
    EXPECT_FALSE(history.canRedo());
    Change(history, state, With(state, 'x', "3"), true, 120);
    ASSERT_TRUE(history.undo(state).has_value());
    EXPECT_TRUE(state == PlainState());
    EXPECT_FALSE(history.canUndo());

    // A redo ends the run as well.
    ASSERT_TRUE(history.redo(state).has_value());
    // Again run 120, but after the redo it may not join the step holding "3". If it did, the undo
    // below would go back to the plain table instead of to "3".
    Change(history, state, With(state, 'x', "4"), true, 120);
    ASSERT_TRUE(history.undo(state).has_value());
    EXPECT_EQ(state.entries.entry('x'), "3");
}

TEST(TableHistory, TheOldestStepsAreForgottenBeyondTheLimit)
{
    TableHistory history;
    TableState state = PlainState();
    // The bound is inclusive, so one change more than MaxSteps is made, and without run numbers
    // none of them join.
    for (std::size_t i = 0; i <= TableHistory::MaxSteps; ++i)
        Change(history, state, With(state, 'x', std::to_string(i)), true);
    std::size_t undos = 0;
    while (history.undo(state))
        ++undos;
    EXPECT_EQ(undos, TableHistory::MaxSteps);
    // The first step, from "x" to "0", is the one forgotten.
    EXPECT_EQ(state.entries.entry('x'), "0");
}

} // namespace
