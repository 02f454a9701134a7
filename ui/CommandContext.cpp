/*
 * Identifies a control by comparing widget addresses, first with the panes and the named controls,
 * then with the cells.
 */
#include "ui/CommandContext.h"

#include "ui/CellGrid.h"
#include "ui/TextPane.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

int CommandContext::controlNumber(const QWidget* widget) const
{
    if (widget == nullptr)
        return -1;
    if (widget == &source)
        return 256;
    if (widget == &output)
        return 257;
    if (widget == &substitutionField)
        return 300;
    if (widget == &widthSlider)
        return 301;
    if (widget == &scrollyButton)
        return 302;
    // The cell's code is its control number, and codeOf's -1 for a foreign widget passes straight
    // through.
    return cells.codeOf(widget);
}
