#pragma once

#include "table/DecodedLength.h"
#include "table/TextRange.h"

#include <Qsci/qsciscintilla.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class BackgroundLoad;
class DisplayPieces;
class TopLineKeeping;

// A multi-line pane holding a Windows-1251 text. Every byte 1-255 goes in and comes out
// unchanged, line ends included (a lone CR, a lone LF and CR LF each stay what they are);
// Enter types CR LF. Long lines wrap at the pane's width for display only.
// Objects attached to the pane do the work of keeping its top line (TopLineKeeping), of
// putting a long text in the background (BackgroundLoad) and of cutting lines into display
// pieces (DisplayPieces): a line too long to lay out quickly, and every line of a text long
// enough that the pane wraps it itself.
class TextPane final : public QsciScintilla
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TextPane)

public:
    explicit TextPane(QWidget* parent);
    ~TextPane() override;

    const std::string& bytes() const;
    // The text as the editor holds it, read back whole (what bytes() gives after a user's
    // edit): the display pieces' breaks are not part of it.
    std::string editorBytes() const;
    // How often each byte occurs in the text; counted once, when first asked after a change.
    const ByteCounts& byteCounts() const;
    // Sets the text. With `keepTop`, the display line that was at the top stays there: the same
    // text line, and the same display line within it when the new text wraps it the same (else
    // as far down it as the new one reaches), as far as the new text reaches. Otherwise the
    // pane shows the text's start.
    //
    // A long text set with `keepTop` into a pane that is shown and has as many lines as the
    // text goes in the background: the lines on show are replaced at once, and the whole text
    // goes into a new document of the editor in pieces between events, which then takes the
    // old one's place. Until then each line is replaced as it comes into view, and the focus,
    // a key, a mouse button or a drop on the pane first put the rest in at once.
    void setBytes(std::string cp1251, bool keepTop = false);
    // Sets the text unless the pane already holds exactly that text; returns whether it did.
    bool replaceBytes(std::string cp1251, bool keepTop = false);
    // Writes a text into the buffer it is given (the pane's spare one, of any content).
    using TextMaker = std::function<void(std::string& text)>;
    // Sets, with the top kept, the text that `make` gives, which must not depend on anything
    // that changes before it is made: it is made when the text is first read, and goes into
    // the editor once the events waiting now have been handled, or before the pane is painted
    // or used. So events that queue meanwhile (keystrokes) make one text, not one each. A text
    // given before then, this way or by setBytes, replaces it; a pane with the focus takes it
    // at once. If it is the text the pane holds, the pane is left alone.
    void setBytesSoon(TextMaker make);
    // Puts a text given with setBytesSoon into the editor now.
    void settle();
    // The buffer of the text before the last one, to build the next text in: a buffer of the
    // right size spares the memory system the work of a fresh one. Empty when there is none.
    std::string takeSpareBuffer();

    // 0-based index of the topmost display line; a wrapped line counts as the lines it takes.
    int firstVisibleLine() const;
    // Positive counts scroll towards the end of the text; the pane stops at its ends.
    void scrollLines(int count);

    // The character just after the caret, or the first one of the selection; none at the end.
    std::optional<unsigned char> characterAtSelectionStart() const;

    // The selection, or the caret as an empty range, in characters (bytes) of the text. Both
    // put a text still going in the background into the editor first.
    TextRange selectedRange();
    // Selects the characters, the caret after them, and scrolls them into view.
    void selectRange(TextRange range);

signals:
    // The program replaced the whole text (a user's edit raises textChanged instead).
    void textReplaced();
    // The text is about to change: the program sets a new one, or the user edits it.
    void textAboutToChange();

protected:
    bool event(QEvent* event) override;
    // What is typed, pasted or dropped goes in as the program stores it: a character that
    // Windows-1251 lacks becomes "?" at once.
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QByteArray fromMimeData(const QMimeData* source, bool& rectangular) const override;
    // What is copied or dragged leaves the display pieces' breaks behind.
    QMimeData* toMimeData(const QByteArray& text, bool rectangular) const override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void setEditorText(std::string_view cp1251, bool keepTop);
    // Put a text into the emptied editor, cut into the pieces' shape: whole, or from 2 MiB on
    // in slices of lines.
    void addShortText(std::string_view cp1251);
    void addLongText(std::string_view cp1251);
    void allocate(std::size_t utf8Bytes);
    // The characters a line of the pane holds.
    std::size_t columns() const;
    // Cuts the lines anew after a zoom, when the pane wraps them itself.
    void cutAnew();
    // Puts the text into the editor, in the background when it is long.
    void showBytes(bool keepTop);
    void makeComingText() const;
    // Settles a text to come and puts the rest of one going in the background in.
    void finishBackground();

    TopLineKeeping* m_topLine = nullptr;
    BackgroundLoad* m_background = nullptr;
    DisplayPieces* m_pieces = nullptr;
    // The text holds a line long enough to hold up the paint that lays it out: that paint
    // comes after the rest of the window has been painted, under the wait cursor.
    bool m_layoutDeferred = false;
    bool m_layingOut = false;

    // The text as Windows-1251 bytes, kept from the last time it was set or read until the
    // next change, so that refreshing a big text does not convert it back every time.
    mutable std::optional<std::string> m_bytes;
    mutable std::optional<ByteCounts> m_byteCounts;
    mutable std::string m_spare;
    // A text given with setBytesSoon and not yet made; once made, it is in m_bytes, and the
    // editor still shows the text before until it is settled.
    mutable TextMaker m_coming;
    mutable bool m_editorBehind = false;
    bool m_settlePosted = false;
    std::string m_utf8; // the last text as it went into the editor
};
