#pragma once

#include <QObject>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class QsciScintillaBase;

// Cuts a pane's lines into display pieces, each of which goes into the editor as a line of its
// own, ended by an LF of the pane's own (a break). The breaks are the pane's alone: the pane's
// text, and so the files written, the find and the selection's counts of characters, keep each
// line whole. The object knows where the breaks lie in the editor's text and follows the
// user's edits: text typed or deleted around them moves them, a deleted one is gone, and one
// that an undo brings back is a break again.
//
// A pane cuts its lines in one of two ways:
// - A short text keeps the editor's own wrapping, and only a line of more than PieceBytes
//   characters is cut, every PieceBytes characters: the editor lays a line out whole before it
//   shows any of it (about 0.7 s per MiB of line).
// - A text of OwnWrappingBytes or more is wrapped by the pane instead, at the last space that
//   fits the pane's width (or at the width where none does), with the editor's wrapping off.
//   The editor wraps only by laying out every line, about 0.7 s per MiB, and a key that moves
//   the caret before that is done waits for all of it: PageDown right after a refresh of 200
//   MiB stood 141 s.
class DisplayPieces final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DisplayPieces)

public:
    // A piece lays out in about 11 ms.
    static constexpr std::size_t PieceBytes = std::size_t{16} << 10;
    // The editor's wrapping of all of a text of this size took 0.66-0.72 s.
    static constexpr std::size_t OwnWrappingBytes = std::size_t{1} << 20;

    // How lines are cut: into pieces of at most `columns` columns, after the last space that
    // fits when `atSpaces`.
    struct Shape
    {
        std::size_t columns = PieceBytes;
        bool atSpaces = false;
        bool operator==(const Shape&) const = default;
    };

    explicit DisplayPieces(QsciScintillaBase& editor);

    // The shape for a text of `bytes` in a pane `columns` characters wide.
    static Shape ShapeFor(std::size_t bytes, std::size_t columns);
    const Shape& shape() const { return m_shape; }
    // Whether the pane wraps its lines itself, with the editor's wrapping off.
    bool ownWrapping() const { return m_shape.atSpaces; }
    // The editor's wrap mode for the shape.
    int wrapMode() const;

    // The editor's text is to be replaced whole, cut to `shape`: no break is known any more.
    void reset(Shape shape);
    // The UTF-8 of whole lines of text cut into pieces, appended to `utf8`, and the positions
    // of the breaks from `offset` on (the position `utf8` starts at) appended to `breaks`.
    void cut(std::string_view cp1251, std::string& utf8, long offset,
             std::vector<long>& breaks) const;
    // The same, the breaks taken as the editor's text's: the text goes at the end of it.
    void append(std::string_view cp1251, std::string& utf8, long offset);
    // The editor's range [from, to) was replaced by `length` bytes with breaks at `breaks`
    // (positions from `from`).
    void replaced(long from, long to, long length, const std::vector<long>& breaks);
    // The editor took a new document, whose breaks are these.
    void adopt(std::vector<long> breaks);

    bool any() const { return !m_breaks.empty(); }
    std::size_t count() const { return m_breaks.size(); }
    // The editor's UTF-8 from `from` on without the breaks.
    std::string withoutBreaks(std::string_view utf8, long from = 0) const;
    // How many breaks lie before the editor's position.
    std::size_t before(long position) const;
    bool isBreak(long position) const;

    // The line of the text that an editor line belongs to, and the first editor line of a line
    // of the text (the editor's line count when the text has fewer lines).
    long textLineOf(long editorLine) const;
    long firstEditorLineOf(long textLine) const;

private:
    void follow(int position, int type, int length, const char* text);

    struct Deleted
    {
        long position;
        long length;
        std::vector<long> breaks; // from the position
    };

    QsciScintillaBase& m_editor;
    Shape m_shape;
    std::vector<long> m_breaks; // positions in the editor's text, ascending
    // Deletions that took breaks with them, the last last, for an undo to bring them back.
    std::vector<Deleted> m_deleted;
};
