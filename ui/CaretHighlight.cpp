/*
 * Finds which of the two panes has the focus and passes its current character on to the cell grid.
 */
#include "ui/CaretHighlight.h"

#include "ui/CellGrid.h"
#include "ui/TextPane.h"

#include <QApplication>

void HighlightCaretCell(const TextPane& source, const TextPane& output, CellGrid& cells)
{
    const QWidget* focused = QApplication::focusWidget();
    const TextPane* pane = focused == &source ? &source : focused == &output ? &output : nullptr;
    if (pane == nullptr)
        return;
    // This tests whether there is a character, not its value, so code 0 still highlights cell 0.
    if (const auto character = pane->characterAtSelectionStart())
        cells.highlight(*character);
}
