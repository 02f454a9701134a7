#pragma once

class OutputRefresh;
class Prompts;
class TextPane;

enum class Capitalisation
{
    AfterPeriod,
    AfterSpace,
};

// Asks for a length N and cuts the source text into lines of N characters, then refreshes the
// output. An answer that is not a number of at least 1 is reported as typed and changes nothing;
// so does a cut whose source or output would be longer than the window shows (with a message),
// and one that runs out of memory, whose failure goes on to the caller.
void RunSplitCommand(TextPane& source, Prompts& prompts, const OutputRefresh& refreshOutput);

// Shows the source text capitalised in the output pane, which keeps the line it showed at its
// top. The source and the table stay as they are, and the output is not refreshed: the result
// stands until the next refresh. An empty source changes nothing.
void RunCapitaliseCommand(const TextPane& source, TextPane& output, Capitalisation rule);
