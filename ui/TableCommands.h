#pragma once

#include "table/Presets.h"

class CellGrid;
class OutputRefresh;
class QLineEdit;
class SubstitutionTable;

// The menu commands that fill the table: each writes the entries, shows them in the cells
// and refreshes the output once.
void RunPresetCommand(SubstitutionTable& table, CellGrid& cells, const OutputRefresh& refreshOutput,
                      PresetType type);
void RunSubstitutionCommand(SubstitutionTable& table, CellGrid& cells,
                            const OutputRefresh& refreshOutput, const QLineEdit& substitutionField);
void RunLayoutCommand(SubstitutionTable& table, CellGrid& cells, const OutputRefresh& refreshOutput,
                      bool lowercase);
