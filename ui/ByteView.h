#pragma once

#include <QAbstractScrollArea>
#include <QStringList>

#include <cstddef>
#include <optional>

class TableChanges;
class TextPane;

// The source's bytes as a list of rows: each row's offset in hex and in decimal, its bytes in
// hex and each byte's entry. It paints the rows on view only, straight from the text, so that
// neither showing nor scrolling it costs more for a longer text (a list of items, or a header
// with a section per row, would). One byte can be marked: the byte after the source's caret.
class ByteView final : public QAbstractScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ByteView)

public:
    static constexpr int BytesPerRow = 8;

    ByteView(const TextPane& source, const TableChanges& changes, QWidget* parent);

    // Marks the byte at `offset` and scrolls its row into view; at the text's end no byte
    // shows as marked, and the last row comes into view.
    void markOffset(std::size_t offset);
    std::optional<std::size_t> markedOffset() const { return m_marked; }

    // The first row on view and how many rows the view shows.
    std::size_t firstRow() const;
    int rowsOnView() const;
    // What the view writes in a row: the offset in hex and in decimal, the bytes in hex and
    // their entries (cut short when they do not fit).
    struct RowCells
    {
        QString offset;
        QString decimal;
        QStringList bytes;
        QStringList entries;
    };
    RowCells rowCells(std::size_t row) const;
    // The same on one line, spaces between.
    QString rowText(std::size_t row) const;
    // Where the byte's hex digits and its entry are, in the viewport; empty off the view.
    QRect byteRect(std::size_t offset) const;
    QRect entryRect(std::size_t offset) const;
    // The byte drawn at the point of the viewport, if any.
    std::optional<std::size_t> offsetAt(QPoint point) const;

signals:
    // The user clicked a byte or its entry.
    void byteClicked(std::size_t offset);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    std::size_t rowCount() const;
    int lineHeight() const;
    int characterWidth() const;
    // The rectangle of `characters` character cells from column `column` of the row on view
    // at `line` (0 the first row below the header line).
    QRect cells(int line, int column, int characters) const;
    void updateScrollBars();
    void showMarked();
    void textChanged();

    const TextPane& m_source;
    const TableChanges& m_changes;
    std::optional<std::size_t> m_marked;
    // The text changed while the view was hidden: its length is read when it is shown.
    bool m_stale = true;
    std::size_t m_size = 0;
};
