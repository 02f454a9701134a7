#pragma once

#include "table/CodePages.h"
#include "table/Presets.h"

class QLineEdit;
class TableChanges;

// The menu commands that fill the table: each writes the entries, shows them in the cells
// and refreshes the output once, as one step that undo takes back.
void RunPresetCommand(TableChanges& changes, PresetType type);
void RunSubstitutionCommand(TableChanges& changes, const QLineEdit& substitutionField);
void RunLayoutCommand(TableChanges& changes, bool lowercase);
// Fills all 256 entries with what the code page's bytes mean in Windows-1251.
void RunCodePageCommand(TableChanges& changes, CodePage codePage);
