/*
 * Creates the line edits as children of the given widget and keeps them in an array indexed by
 * code, through which entries are written to the cells and read back. User edits and focus moves
 * leave as signals that carry the code, so listeners need not know the widget. The constructor
 * must fill the array before the other methods run, since they use its pointers unchecked.
 */
#include "ui/CellGrid.h"

#include "ui/FieldLength.h"
#include "ui/WidgetText.h"

#include <QEvent>
#include <QLineEdit>
#include <QPalette>

namespace {

constexpr int CellSize = 20;
constexpr int CellPitch = 22;
constexpr int GridLeft = 8;
constexpr int GridTop = 330;
constexpr int Columns = 32;

} // namespace

CellGrid::CellGrid(QWidget* parent) : QObject(parent)
{
    for (int code = 0; code < SubstitutionTable::Size; ++code) {
        auto* cell = new QLineEdit(parent);
        // No entry is longer than a cell holds: a table file's longer entries are kept out.
        LimitFieldLength(*cell, [this, code] { emit cellTextRefused(code); });
        // Code 65 is column 1 of row 2, so its cell is at x = 8 + 22 = 30, y = 330 + 44 = 374.
        cell->setGeometry(GridLeft + CellPitch * (code % Columns),
                          GridTop + CellPitch * (code / Columns), CellSize, CellSize);
        const std::string own = OneCharText(static_cast<std::uint8_t>(code));
        cell->setText(QStringLiteral("+") + ToWidgetText(own));
        cell->setToolTip(QString::number(code) + QLatin1Char(':') + ToWidgetText(own));
        cell->installEventFilter(this);
        // textEdited, unlike textChanged, is not emitted by setText, so showEntries cannot come
        // back as a user's edit.
        connect(cell, &QLineEdit::textEdited, this, [this, code] { emit cellEdited(code); });
        m_cells[code] = cell;
    }
}

int CellGrid::codeOf(const QWidget* widget) const
{
    for (int code = 0; code < SubstitutionTable::Size; ++code) {
        if (m_cells[code] == widget)
            return code;
    }
    return -1;
}

void CellGrid::showEntries(const SubstitutionTable& table,
                           std::bitset<SubstitutionTable::Size> which)
{
    for (int code = 0; code < SubstitutionTable::Size; ++code) {
        if (which[code]) {
            m_cells[code]->setText(ToWidgetText(table.entry(code)));
            m_cells[code]->setCursorPosition(0); // show a long text from its start
        }
    }
}

SubstitutionTable CellGrid::texts() const
{
    SubstitutionTable texts;
    for (int code = 0; code < SubstitutionTable::Size; ++code)
        texts.setEntry(code, FromWidgetText(m_cells[code]->text()));
    return texts;
}

// `code` must be 0-255, as it is not checked. The old cell is reset first, so highlighting the
// same cell twice leaves it highlighted.
void CellGrid::highlight(int code)
{
    if (m_highlighted >= 0)
        m_cells[m_highlighted]->setPalette(QPalette());
    QPalette palette = m_cells[code]->palette();
    palette.setColor(QPalette::Base, QColor(0, 0, 255));
    palette.setColor(QPalette::Text, QColor(255, 255, 255));
    m_cells[code]->setPalette(palette);
    m_highlighted = code;
}

bool CellGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        // The filter is installed on line edits only, which makes the cast valid.
        const int code = codeOf(static_cast<QWidget*>(watched));
        if (code >= 0)
            emit cellFocusChanged(code);
    }
    return QObject::eventFilter(watched, event);
}
