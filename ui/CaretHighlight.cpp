#include "ui/CaretHighlight.h"

#include "ui/CellGrid.h"
#include "ui/MainWindow.h"
#include "ui/TextPane.h"

#include <QApplication>

void HighlightCaretCell(MainWindow& window)
{
    const QWidget* focused = QApplication::focusWidget();
    const TextPane* pane = focused == window.sourcePane()   ? window.sourcePane()
                           : focused == window.outputPane() ? window.outputPane()
                                                            : nullptr;
    if (pane == nullptr)
        return;
    if (const auto character = pane->characterAtSelectionStart())
        window.cells().highlight(*character);
}
