/*
 * Shows a text's bytes as a scrolling table: each row gives its offset in hex and decimal, then
 * the bytes in hex, then what the substitution table makes of them. Painting and finding the byte
 * under the mouse use the same grid of character cells, shifted by the two scroll bars. A text
 * change sets a stale flag, and the size and scroll ranges are worked out again while the view is
 * visible or once it is shown. The cached size bounds the rows and offsets, while the contents of
 * a row are read from the source as it is painted. The mark is set from outside; a click only
 * reports its offset.
 */
#include "ui/ByteView.h"

#include "ui/ShownText.h"
#include "ui/TableChanges.h"
#include "ui/TextPane.h"

#include <QFontDatabase>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

// The columns of a row, in character cells: the offset in hex, in decimal, the bytes in hex
// (two digits and a space each) and their entries (up to three characters each).
constexpr int HexOffsetColumn = 0;
constexpr int HexOffsetWidth = 8;
constexpr int DecimalColumn = 10;
constexpr int DecimalWidth = 9; // 512 MiB, the most the window holds, has 9 digits
constexpr int BytesColumn = 21;
constexpr int ByteWidth = 3;
// With 8 bytes to a row, the entries start at cell 21 + 8 * 3 + 1 = 46 and the row is 46 + 8 * 3 =
// 70 cells wide.
constexpr int EntriesColumn = BytesColumn + ByteView::BytesPerRow * ByteWidth + 1;
constexpr int EntryWidth = 3;
constexpr int RowWidth = EntriesColumn + ByteView::BytesPerRow * EntryWidth;

} // namespace

ByteView::ByteView(const TextPane& source, const TableChanges& changes, QWidget* parent)
    : QAbstractScrollArea(parent), m_source(source), m_changes(changes)
{
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The cell sizes are measured with the viewport's font metrics, and the painter draws there,
    // so the viewport needs the same font.
    viewport()->setFont(font());
    viewport()->setMouseTracking(true);
    connect(&source, &TextPane::textReplaced, this, &ByteView::textChanged);
    connect(&source, &QsciScintilla::textChanged, this, &ByteView::textChanged);
    // A new table changes the entries but not the number of bytes, so a repaint is enough and the
    // scroll ranges stay.
    connect(&changes, &TableChanges::changed, viewport(), qOverload<>(&QWidget::update));
}

void ByteView::textChanged()
{
    // Set before the update below, which reads the size again only when the flag is up. In a
    // hidden view it stays up until the view is shown.
    m_stale = true;
    if (isVisible()) {
        updateScrollBars();
        viewport()->update();
    }
}

std::size_t ByteView::rowCount() const
{
    // Rounds up, so a short last row counts: with 8 bytes to a row, 17 bytes make (17 + 7) / 8 = 3
    // rows, and an empty text makes none.
    return (m_size + BytesPerRow - 1) / BytesPerRow;
}

int ByteView::lineHeight() const
{
    return viewport()->fontMetrics().height() + 2;
}

// For example, an advance of 7.2 pixels gives 115 for 16 digits, 115 / 16.0 is about 7.19, and the
// cell becomes 8 pixels wide.
int ByteView::characterWidth() const
{
    // A character's advance is fractional: the whole cells are rounded up from many of them.
    return static_cast<int>(std::ceil(
        viewport()->fontMetrics().horizontalAdvance(QString(16, QLatin1Char('0'))) / 16.0));
}

// Counts whole rows only: 100 pixels at 18 a line hold 5 lines, so 4 rows below the heading. It is
// at least 1, or showMarked would scroll the marked row just out of view.
int ByteView::rowsOnView() const
{
    // The first line holds the column names.
    return std::max(1, viewport()->height() / lineHeight() - 1);
}

std::size_t ByteView::firstRow() const
{
    return static_cast<std::size_t>(verticalScrollBar()->value());
}

void ByteView::updateScrollBars()
{
    if (m_stale) {
        m_size = m_source.bytes().size();
        m_stale = false;
    }
    // Signed, because the rows can be fewer than fit on the view; an unsigned difference would
    // wrap to a huge range.
    const auto rows = static_cast<long long>(rowCount());
    const int onView = rowsOnView();
    // The window holds at most 512 MiB of text: 64 Mi rows fit a scroll bar's int.
    verticalScrollBar()->setRange(0, static_cast<int>(std::max(0LL, rows - onView)));
    verticalScrollBar()->setPageStep(onView);
    // This bar counts pixels, while the vertical one counts rows.
    horizontalScrollBar()->setRange(0,
                                    std::max(0, RowWidth * characterWidth() - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
}

void ByteView::markOffset(std::size_t offset)
{
    m_marked = offset;
    // A hidden view reads nothing of the text: it shows the mark when it is shown.
    if (isVisible())
        showMarked();
}

void ByteView::showMarked()
{
    if (m_stale)
        updateScrollBars();
    if (!m_marked)
        return;
    // The mark may stand at the end of the text, one past the last byte. If the last row is full,
    // this row does not exist, and the scroll bar limits the value to its range.
    const std::size_t row = std::min(*m_marked, m_size) / BytesPerRow;
    const std::size_t first = firstRow();
    // Scrolls no further than needed: a row above the view becomes the first, one below it the
    // last. With 10 rows on view, row 25 sets the bar to 16, which shows rows 16 to 25.
    if (row < first)
        verticalScrollBar()->setValue(static_cast<int>(row));
    else if (row >= first + static_cast<std::size_t>(rowsOnView()))
        verticalScrollBar()->setValue(static_cast<int>(row) - rowsOnView() + 1);
    // Needed without any scrolling too, since the highlight has to leave the old byte.
    viewport()->update();
}

QRect ByteView::cells(int line, int column, int characters) const
{
    const int width = characterWidth();
    return {column * width - horizontalScrollBar()->value(), (line + 1) * lineHeight(),
            characters * width, lineHeight()};
}

ByteView::RowCells ByteView::rowCells(std::size_t row) const
{
    const std::string& text = m_source.bytes();
    const SubstitutionTable& table = m_changes.table();
    const std::size_t start = row * BytesPerRow;
    RowCells cells{HexOffset(start), QString::number(start), {}, {}};
    for (std::size_t at = start; at < std::min(text.size(), start + BytesPerRow); ++at) {
        // A plain char may be signed; without the cast, bytes from 0x80 on could turn negative.
        const auto byte = static_cast<std::uint8_t>(text[at]);
        cells.bytes << HexByte(byte);
        cells.entries << ShownEntry(table.entry(byte));
    }
    return cells;
}

// Joins the cells with single spaces, without the padding or the shortening of long entries that
// painting applies.
QString ByteView::rowText(std::size_t row) const
{
    const RowCells cells = rowCells(row);
    return QStringList{cells.offset, cells.decimal, cells.bytes.join(QLatin1Char(' ')),
                       cells.entries.join(QLatin1Char(' '))}
        .join(QLatin1Char(' '));
}

// Covers the two digits without the space after them. It is empty for an offset past the text or
// in a row out of view, and entryRect relies on this for its own check.
QRect ByteView::byteRect(std::size_t offset) const
{
    const std::size_t row = offset / BytesPerRow;
    if (offset >= m_size || row < firstRow() || row >= firstRow() + rowsOnView())
        return {};
    const int column = BytesColumn + static_cast<int>(offset % BytesPerRow) * ByteWidth;
    return cells(static_cast<int>(row - firstRow()), column, 2);
}

QRect ByteView::entryRect(std::size_t offset) const
{
    if (byteRect(offset).isEmpty())
        return {};
    const int column = EntriesColumn + static_cast<int>(offset % BytesPerRow) * EntryWidth;
    return cells(static_cast<int>(offset / BytesPerRow - firstRow()), column, EntryWidth);
}

// The reverse of cells: takes off the heading line and adds the sideways scroll. Cell 25 gives (25
// - 21) / 3 = 1, the second byte of the row, so the space after the digits counts as part of the
// byte. The heading, the offsets and the gap before the entries give nothing.
std::optional<std::size_t> ByteView::offsetAt(QPoint point) const
{
    const int line = point.y() / lineHeight() - 1;
    if (line < 0 || line >= rowsOnView())
        return std::nullopt;
    const int column = (point.x() + horizontalScrollBar()->value()) / characterWidth();
    int index = -1;
    if (column >= BytesColumn && column < BytesColumn + BytesPerRow * ByteWidth)
        index = (column - BytesColumn) / ByteWidth;
    else if (column >= EntriesColumn && column < RowWidth)
        index = (column - EntriesColumn) / EntryWidth;
    if (index < 0)
        return std::nullopt;
    const std::size_t offset = (firstRow() + static_cast<std::size_t>(line)) * BytesPerRow +
                               static_cast<std::size_t>(index);
    // The last row may be short, and its blank cells stand for no byte.
    return offset < m_size ? std::optional(offset) : std::nullopt;
}

void ByteView::paintEvent(QPaintEvent* /*event*/)
{
    if (m_stale)
        updateScrollBars();
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().base());
    const QFontMetrics metrics = viewport()->fontMetrics();
    const auto write = [&](const QRect& rect, const QString& text, Qt::Alignment alignment) {
        painter.drawText(rect, static_cast<int>(alignment | Qt::AlignVCenter), text);
    };
    painter.setPen(palette().color(QPalette::PlaceholderText));
    write(cells(-1, HexOffsetColumn, HexOffsetWidth), QStringLiteral("Смещение"), Qt::AlignLeft);
    write(cells(-1, DecimalColumn, DecimalWidth), QStringLiteral("дес."), Qt::AlignRight);
    write(cells(-1, BytesColumn, BytesPerRow * ByteWidth), QStringLiteral("Байты"), Qt::AlignLeft);
    write(cells(-1, EntriesColumn, BytesPerRow * EntryWidth), QStringLiteral("Значения"),
          Qt::AlignLeft);

    const std::size_t first = firstRow();
    const std::size_t last = std::min(rowCount(), first + static_cast<std::size_t>(rowsOnView()));
    for (std::size_t row = first; row < last; ++row) {
        const int line = static_cast<int>(row - first);
        const RowCells shown = rowCells(row);
        painter.setPen(palette().color(QPalette::PlaceholderText));
        write(cells(line, HexOffsetColumn, HexOffsetWidth), shown.offset, Qt::AlignLeft);
        write(cells(line, DecimalColumn, DecimalWidth), shown.decimal, Qt::AlignRight);
        for (qsizetype i = 0; i < shown.bytes.size(); ++i) {
            const std::size_t at = row * BytesPerRow + static_cast<std::size_t>(i);
            const QRect hex = byteRect(at);
            const QRect entry = entryRect(at);
            // An unset mark equals no offset, and a mark at the end of the text equals no byte's,
            // so in both cases nothing is highlighted.
            const bool marked = m_marked == at;
            if (marked) {
                painter.fillRect(hex, palette().highlight());
                painter.fillRect(entry, palette().highlight());
            }
            painter.setPen(palette().color(marked ? QPalette::HighlightedText : QPalette::Text));
            write(hex, shown.bytes[i], Qt::AlignLeft);
            // An entry wider than its three cells is cut with an ellipsis, so that it does not run
            // into the next one.
            write(entry, metrics.elidedText(shown.entries[i], Qt::ElideRight, entry.width()),
                  Qt::AlignLeft);
        }
    }
}

void ByteView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The mark stays put here: AnalysisWindow passes the offset on to move the caret, and sets the
    // mark through markOffset when the caret's position changes.
    if (const std::optional<std::size_t> offset = offsetAt(event->position().toPoint()))
        emit byteClicked(*offset);
}

void ByteView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void ByteView::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    // The ranges come first, because showMarked sets the scroll bar, which would cut the value to
    // an outdated range.
    updateScrollBars();
    showMarked();
}

bool ByteView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (const std::optional<std::size_t> offset = offsetAt(help->pos())) {
            const auto byte = static_cast<std::uint8_t>(m_source.bytes()[*offset]);
            QToolTip::showText(help->globalPos(),
                               ByteAtText(*offset, byte, m_changes.table().entry(byte)),
                               viewport());
        } else {
            QToolTip::hideText();
        }
        // Handled in either case, so the base class does not treat the event again.
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}
