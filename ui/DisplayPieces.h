#pragma once

#include <QObject>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class QsciScintillaBase;

// Cuts a pane's lines that are too long to lay out quickly into display pieces: the editor
// lays a line out whole before it shows any of it (about 0.7 s per MiB of line), so a line of
// more than PieceBytes characters goes into the editor with a line end of its own, an LF,
// after every PieceBytes characters. These breaks are the pane's alone: the pane's text, and
// so the files written, the find and the coupling's counts of characters, keep the line whole.
// The object knows where the breaks lie in the editor's text and follows the user's edits:
// text typed or deleted around them moves them, a deleted one is gone, and one that an undo
// brings back is a break again.
class DisplayPieces final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DisplayPieces)

public:
    // A piece lays out in about 11 ms.
    static constexpr std::size_t PieceBytes = std::size_t{16} << 10;

    explicit DisplayPieces(QsciScintillaBase& editor);

    // Whether the text has a line that is cut into pieces.
    static bool Needed(std::string_view cp1251);
    // The UTF-8 of the text for the editor, with the breaks, into `utf8`; the breaks are
    // known from now on as the editor's text.
    void toUtf8Into(std::string_view cp1251, std::string& utf8);
    // The editor's text is one without breaks.
    void clear();
    // Whether the editor's text holds any break.
    bool any() const { return !m_breaks.empty(); }
    // The editor's UTF-8 from `from` on without the breaks.
    std::string withoutBreaks(std::string_view utf8, long from = 0) const;
    // How many breaks lie before the editor's position.
    std::size_t before(long position) const;
    bool isBreak(long position) const;

private:
    void follow(int position, int type, int length, const char* text);

    struct Deleted
    {
        long position;
        long length;
        std::vector<long> breaks; // from the position
    };

    QsciScintillaBase& m_editor;
    std::vector<long> m_breaks; // positions in the editor's text, ascending
    // Deletions that took breaks with them, the last last, for an undo to bring them back.
    std::vector<Deleted> m_deleted;
};
