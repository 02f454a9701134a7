#pragma once

#include <QStringList>

class CellGrid;
class OutputRefresh;
class Prompts;
class TextPane;
struct CommandContext;

// Replaces the source pane's text with the file's bytes, each turned into the current text of
// its cell (CR and LF stay themselves), and refreshes the output. A file that cannot be read
// is reported and changes nothing; an empty one leaves the source and only refreshes.
void LoadSourceFile(const CellGrid& cells, TextPane& source, const OutputRefresh& refreshOutput,
                    Prompts& prompts, const QString& path);

// What the program loads before its event loop runs: the first of its arguments (the ones
// after the program's name) as the source, then scrolly.txt from the current folder when it
// is a file that is not empty, so that scrolly.txt wins when both are there. A *.charset file
// as the first argument is opened as the table instead, after scrolly.txt has come in through
// the plain cells, and the output then shows the text through that table.
void LoadStartupFiles(const CommandContext& context, const QStringList& arguments);

// Writes scrolly.txt in the current folder: the output text, CR LF, the source text, CR LF.
void SaveScrollyFile(const TextPane& output, const TextPane& source, Prompts& prompts);
