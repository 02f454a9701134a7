#pragma once

#include "table/Presets.h"

class MainWindow;

// The menu commands that fill the table: each writes the entries, shows them in the cells
// and refreshes the output once.
void RunPresetCommand(MainWindow& window, PresetType type);
void RunSubstitutionCommand(MainWindow& window);
void RunLayoutCommand(MainWindow& window, bool lowercase);
