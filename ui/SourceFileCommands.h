#pragma once

#include "ui/FilePath.h"

#include <cstddef>
#include <vector>

class CellGrid;
class OutputRefresh;
class Prompts;
class TextPane;
struct CommandContext;

// Files up to this size are loaded: a 255 MiB text took 7.6 s and 3.3 GiB at the peak, in
// the two panes and the copies on the way there. The Scrolly.txt button writes no more, so
// that the next start can load what it wrote.
inline constexpr std::size_t MaxSourceFileBytes = std::size_t{256} << 20;

// Replaces the source pane's text with the file's bytes, each turned into the current text of
// its cell (CR and LF stay themselves), and refreshes the output. A file that cannot be read,
// or has more than `fileLimit` bytes, is reported and changes nothing; an empty one leaves the
// source and only refreshes. Returns whether the file was read.
bool LoadSourceFile(const CellGrid& cells, TextPane& source, const OutputRefresh& refreshOutput,
                    Prompts& prompts, const FilePath& path,
                    std::size_t fileLimit = MaxSourceFileBytes);

// Loads the file as LoadSourceFile does, through the cells, and once it is read keeps its path
// for "Перечитать". A drop, the command line and "Открыть текст..." all load this way.
void LoadSourceText(const CommandContext& context, const FilePath& path,
                    std::size_t fileLimit = MaxSourceFileBytes);
// "Открыть текст...": asks for a file (see FilePath::Chosen) and loads it as a drop does.
void RunOpenTextCommand(const CommandContext& context);
// "Перечитать": loads the file last loaded again, through the cells as they are now; nothing
// before any file was loaded.
void RunRereadCommand(const CommandContext& context);

// What the program loads before its event loop runs: the first of its arguments (the ones
// after the program's name, as the bytes the system gave) as the source, then scrolly.txt from the
// current folder when it is a file that is not empty, so that scrolly.txt wins when both are there.
// A table file (*.charset or *.tbl) as the first argument is opened as the table instead, after
// scrolly.txt has come in through the plain cells, and the output then shows the text through that
// table.
void LoadStartupFiles(const CommandContext& context, const std::vector<FilePath>& arguments,
                      std::size_t fileLimit = MaxSourceFileBytes);

// Writes scrolly.txt in the current folder: the output text, CR LF, the source text, CR LF.
// A text of more than `fileLimit` bytes, which the start-up load would refuse, is not written:
// the failure is reported and the file there is kept.
void SaveScrollyFile(const TextPane& output, const TextPane& source, Prompts& prompts,
                     std::size_t fileLimit = MaxSourceFileBytes);
