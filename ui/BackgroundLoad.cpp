#include "ui/BackgroundLoad.h"

#include "source/LineLengths.h"
#include "ui/BusyCursor.h"
#include "ui/DisplayPieces.h"
#include "ui/TextPane.h"
#include "ui/TopLineKeeping.h"

#include <QTimer>

#include <algorithm>

namespace {

// The size of one piece of the background work: about 5 ms.
constexpr std::size_t PieceBytes = std::size_t{1} << 20;

using Editor = QsciScintillaBase;

// Makes `editor` hold nothing but the last character of its text, a piece of at most `size`
// bytes at a time, without giving back the room: the editor keeps its text in a buffer with a
// gap, and each deletion here starts at the gap or right before it, so that no more than the
// piece moves. Deleting takes time for every line too. Returns whether it is done.
bool EmptyPiece(Editor& editor, long size)
{
    const long length = editor.SendScintilla(Editor::SCI_GETLENGTH);
    if (length <= 1)
        return true;
    const long gap = editor.SendScintilla(Editor::SCI_GETGAPPOSITION);
    // The text after the gap goes first, from the gap on, up to the last character.
    if (gap < length - 1) {
        editor.SendScintilla(Editor::SCI_DELETERANGE, static_cast<unsigned long>(gap),
                             std::min(size, length - 1 - gap));
        return false;
    }
    // Then the text before it, from its end back.
    const long from = std::max(0L, std::min(gap, length - 1) - size);
    editor.SendScintilla(Editor::SCI_DELETERANGE, static_cast<unsigned long>(from),
                         std::min(gap, length - 1) - from);
    return editor.SendScintilla(Editor::SCI_GETLENGTH) <= 1;
}

} // namespace

struct BackgroundLoad::State
{
    bool emptied = false;                // the other document holds only its end mark
    std::size_t givenLines = 0;          // lines of the text put into the other document
    long loaded = 0;                     // bytes of UTF-8 put there
    std::vector<long> breaks;            // of the pieces in the loader's document
    std::vector<std::size_t> lineStarts; // of the text
    std::vector<bool> fresh;             // lines of the text that the editor shows new
};

BackgroundLoad::BackgroundLoad(TextPane& pane, TopLineKeeping& topLine, DisplayPieces& pieces)
    : QObject(&pane), m_pane(pane), m_topLine(topLine), m_pieces(pieces), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &BackgroundLoad::loadNextPiece);
}

BackgroundLoad::~BackgroundLoad()
{
    cancel();
}

bool BackgroundLoad::start(const std::string& text)
{
    // A focused pane is one the user works in: the caret, the selection, typing. It takes its
    // text at once.
    if (text.size() < MinBytes || !m_pane.isVisible() || m_pane.hasFocus())
        return false;
    // Lines are replaced whole: a line of megabytes would be most of the work at once anyway.
    if (HasLineOfAtLeast(text, LongLineBytes))
        return false;
    std::vector<std::size_t> starts = LineStarts(text);
    const auto lines = static_cast<std::size_t>(m_pane.SendScintilla(TextPane::SCI_GETLINECOUNT)) -
                       m_pieces.count();
    // Line against line, the lines on show can be replaced one by one.
    if (starts.size() != lines)
        return false;
    cancel();
    m_text = &text;
    m_state = std::make_unique<State>();
    m_state->lineStarts = std::move(starts);
    m_state->fresh.assign(lines, false);
    showLinesInView();
    // The pieces start once the pane has painted the lines on show: the screen goes first.
    m_pane.viewport()->update();
    return true;
}

void BackgroundLoad::showLinesInView()
{
    if (!m_state)
        return;
    State& s = *m_state;
    const long lineCount = static_cast<long>(s.lineStarts.size());
    const auto textLine = [this](long visible) {
        return m_pieces.textLineOf(m_pane.SendScintilla(TextPane::SCI_DOCLINEFROMVISIBLE,
                                                        static_cast<unsigned long>(visible)));
    };
    const long top = m_pane.firstVisibleLine();
    // A margin around the lines on show, so that a small scroll finds them new already.
    constexpr long Margin = 50;
    const long first = std::max(0L, textLine(top) - Margin);
    const long last = std::min(
        lineCount, textLine(top + m_pane.SendScintilla(TextPane::SCI_LINESONSCREEN)) + 1 + Margin);
    long from = first;
    while (from < last && s.fresh[static_cast<std::size_t>(from)])
        ++from;
    long to = last;
    while (to > from && s.fresh[static_cast<std::size_t>(to - 1)])
        --to;
    if (from >= to)
        return;

    const TopLine keep = m_topLine.top();
    const std::size_t begin = s.lineStarts[static_cast<std::size_t>(from)];
    const std::size_t end =
        to < lineCount ? s.lineStarts[static_cast<std::size_t>(to)] : m_text->size();
    std::string utf8;
    std::vector<long> breaks;
    m_pieces.cut(std::string_view(*m_text).substr(begin, end - begin), utf8, 0, breaks);
    const long eventMask = m_pane.SendScintilla(TextPane::SCI_GETMODEVENTMASK);
    m_pane.SendScintilla(TextPane::SCI_SETMODEVENTMASK, 0L);
    m_pane.SendScintilla(TextPane::SCI_SETUNDOCOLLECTION, 0L);
    const auto startOf = [this](long line) {
        return m_pane.SendScintilla(TextPane::SCI_POSITIONFROMLINE,
                                    static_cast<unsigned long>(m_pieces.firstEditorLineOf(line)));
    };
    const long targetStart = startOf(from);
    const long targetEnd =
        to < lineCount ? startOf(to) : m_pane.SendScintilla(TextPane::SCI_GETLENGTH);
    m_pane.SendScintilla(TextPane::SCI_SETTARGETRANGE, static_cast<unsigned long>(targetStart),
                         targetEnd);
    m_pane.SendScintilla(TextPane::SCI_REPLACETARGET, static_cast<unsigned long>(utf8.size()),
                         utf8.data());
    m_pieces.replaced(targetStart, targetEnd, static_cast<long>(utf8.size()), breaks);
    m_pane.SendScintilla(TextPane::SCI_SETUNDOCOLLECTION, 1L);
    m_pane.SendScintilla(TextPane::SCI_SETMODEVENTMASK, eventMask);
    for (long line = from; line < to; ++line)
        s.fresh[static_cast<std::size_t>(line)] = true;
    // The replaced lines lost their wrapping until the editor wraps them again.
    m_topLine.restore(keep);
}

void BackgroundLoad::painted()
{
    if (m_state && !m_timer->isActive())
        m_timer->start(0);
}

void BackgroundLoad::loadNextPiece()
{
    if (!m_state)
        return;
    State& s = *m_state;
    if (!m_otherEditor) {
        // The other document is filled through an editor of its own that is never shown, and
        // keeps its room from one text to the next: room made anew for each text of 200 MiB
        // took 190-470 ms, the memory system writing it whole.
        m_otherEditor = std::make_unique<Editor>(nullptr);
        const long document =
            m_otherEditor->SendScintilla(Editor::SCI_CREATEDOCUMENT, 0UL,
                                         static_cast<long>(Editor::SC_DOCUMENTOPTION_STYLES_NONE));
        m_otherEditor->SendScintilla(Editor::SCI_SETDOCPOINTER, 0UL, document);
        m_otherEditor->SendScintilla(Editor::SCI_RELEASEDOCUMENT, 0UL, document);
        m_otherEditor->SendScintilla(Editor::SCI_SETMODEVENTMASK, 0L);
        // Room for a text like the one shown, made once: a buffer grown as the text goes in
        // is made anew a sixth larger time after time, 27-101 ms each at 40-180 MiB.
        const long shown = m_pane.SendScintilla(TextPane::SCI_GETLENGTH);
        m_otherEditor->SendScintilla(Editor::SCI_ALLOCATE,
                                     static_cast<unsigned long>(shown + shown / 8 + 1));
    }
    Editor& other = *m_otherEditor;
    if (!s.emptied) {
        other.SendScintilla(Editor::SCI_SETUNDOCOLLECTION, 0L);
        other.SendScintilla(Editor::SCI_EMPTYUNDOBUFFER);
        if (!EmptyPiece(other, static_cast<long>(PieceBytes))) {
            m_timer->start(0);
            return;
        }
        // The text goes in before an end mark, which keeps the gap of the buffer where the
        // text grows.
        if (other.SendScintilla(Editor::SCI_GETLENGTH) == 0) {
            other.SendScintilla(Editor::SCI_SETTARGETRANGE, 0UL, 0L);
            other.SendScintilla(Editor::SCI_REPLACETARGET, 1UL, "\n");
        }
        s.emptied = true;
    }
    // Whole lines, about PieceBytes of them, cut into pieces as the pane cuts them.
    const std::size_t begin = s.lineStarts[s.givenLines];
    std::size_t lines = s.givenLines + 1;
    while (lines < s.lineStarts.size() && s.lineStarts[lines] - begin < PieceBytes)
        ++lines;
    const std::size_t end = lines < s.lineStarts.size() ? s.lineStarts[lines] : m_text->size();
    m_utf8.clear();
    m_pieces.cut(std::string_view(*m_text).substr(begin, end - begin), m_utf8, s.loaded, s.breaks);
    other.SendScintilla(Editor::SCI_SETTARGETRANGE, static_cast<unsigned long>(s.loaded), s.loaded);
    other.SendScintilla(Editor::SCI_REPLACETARGET, static_cast<unsigned long>(m_utf8.size()),
                        m_utf8.data());
    s.loaded += static_cast<long>(m_utf8.size());
    s.givenLines = lines;
    if (s.givenLines < s.lineStarts.size()) {
        m_timer->start(0);
        return;
    }
    other.SendScintilla(Editor::SCI_DELETERANGE, static_cast<unsigned long>(s.loaded), 1L);
    std::vector<long> breaks = std::move(s.breaks);
    m_state.reset();
    takeOtherDocument(std::move(breaks));
}

void BackgroundLoad::finish()
{
    if (!m_state)
        return;
    m_timer->stop();
    while (m_state)
        loadNextPiece();
}

void BackgroundLoad::cancel()
{
    if (!m_state)
        return;
    // The other document is emptied again by the next load.
    m_timer->stop();
    m_state.reset();
}

void BackgroundLoad::takeOtherDocument(std::vector<long> breaks)
{
    // As when a text is set: the top kept as its text line, and the display line within it
    // after the first paint; the editor wraps the new document lazily. The documents change
    // places: the one shown becomes the other editor's, to be filled next time.
    const TopLine top = m_topLine.top();
    auto* const shown = reinterpret_cast<void*>(m_pane.SendScintilla(TextPane::SCI_GETDOCPOINTER));
    auto* const filled =
        reinterpret_cast<void*>(m_otherEditor->SendScintilla(Editor::SCI_GETDOCPOINTER));
    m_pane.SendScintilla(TextPane::SCI_ADDREFDOCUMENT, 0UL, shown);
    const long eventMask = m_pane.SendScintilla(TextPane::SCI_GETMODEVENTMASK);
    m_pane.SendScintilla(TextPane::SCI_SETMODEVENTMASK, 0L);
    m_pane.SendScintilla(TextPane::SCI_SETWRAPMODE, TextPane::SC_WRAP_NONE);
    m_pane.SendScintilla(TextPane::SCI_SETDOCPOINTER, 0UL, filled);
    m_otherEditor->SendScintilla(Editor::SCI_SETDOCPOINTER, 0UL, shown);
    m_pane.SendScintilla(TextPane::SCI_RELEASEDOCUMENT, 0UL, shown);
    m_pieces.adopt(std::move(breaks));
    // The code page and the line ends belong to the document.
    m_pane.SendScintilla(TextPane::SCI_SETCODEPAGE, static_cast<long>(TextPane::SC_CP_UTF8));
    m_pane.SendScintilla(TextPane::SCI_SETEOLMODE, TextPane::SC_EOL_CRLF);
    m_pane.SendScintilla(TextPane::SCI_SETUNDOCOLLECTION, 1L);
    m_pane.SendScintilla(TextPane::SCI_EMPTYUNDOBUFFER);
    m_pane.SendScintilla(TextPane::SCI_SETEMPTYSELECTION, 0UL);
    m_topLine.restore(top);
    m_pane.SendScintilla(TextPane::SCI_SETWRAPMODE, m_pieces.wrapMode());
    m_pane.SendScintilla(TextPane::SCI_SETMODEVENTMASK, eventMask);
}
