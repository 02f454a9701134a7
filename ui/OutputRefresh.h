#pragma once

#include "table/SubstitutionTable.h"

class TextPane;

// Replaces the output pane's text with the source decoded through the table and cut to the
// width, and brings the output pane back to the display line it showed at its top.
void RefreshOutput(const SubstitutionTable& table, const TextPane& source, TextPane& output,
                   int width);
