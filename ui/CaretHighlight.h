#pragma once

class CellGrid;
class TextPane;

// Highlights the cell of the character after the caret (or the selection's first character)
// in the pane that has the keyboard focus. With the focus elsewhere, or nothing after the
// caret, the highlight stays as it was.
void HighlightCaretCell(const TextPane& source, const TextPane& output, CellGrid& cells);
