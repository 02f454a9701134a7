#pragma once

#include "ui/OutputRefresh.h"

#include <functional>

class AnalysisWindow;
class CellGrid;
class FilePath;
class FindBar;
class Prompts;
class QLineEdit;
class QPushButton;
class QString;
class QSlider;
class QWidget;
class SubstitutionTable;
class TableChanges;
class TextPane;

// What the window's commands work on: the table, the controls, the prompts, the refresh of
// the output and the end of the program. The window owns all of it and hands it to the menu
// and to its own handlers; each command takes only the parts it touches, and none of them
// sees the window. State that later commands share is one more member here.
struct CommandContext
{
    const SubstitutionTable& table; // cells 1-255 show its entries
    // Every change of the table goes through here, for undo and the question before quitting.
    TableChanges& tableChanges;
    CellGrid& cells;
    TextPane& source;
    TextPane& output;
    QLineEdit& substitutionField;
    QSlider& widthSlider;
    QPushButton& scrollyButton;
    Prompts& prompts;
    OutputRefresh refreshOutput;
    // The file the source pane was last loaded from, for "Перечитать"; empty before the first.
    FilePath& sourcePath;
    FindBar& findBar;
    // The tool window with the frequencies, the known-word search, the guess and the code
    // page detection.
    AnalysisWindow& analysisWindow;
    // Ends the program once the event in hand is handled.
    std::function<void()> quit;

    // The number of a control: 0-255 the cells, 256 and 257 the panes, 300 the substitution
    // field, 301 the slider, 302 the button; -1 for anything else.
    int controlNumber(const QWidget* widget) const;
};
