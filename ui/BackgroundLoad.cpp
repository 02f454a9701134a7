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

} // namespace

// The editor's interface for filling a new document of its own while it shows another, as
// Scintilla declares it (ILoader.h, which QScintilla does not install): the same class, so
// that calls through it are calls on the editor's own type. It is not in the unnamed
// namespace, where the compiler, seeing no implementation, would send every call to a pure
// virtual function.
class ILoader
{
public:
    virtual int Release() = 0;
    virtual int AddData(const char* data, std::ptrdiff_t length) = 0;
    virtual void* ConvertToDocument() = 0;
};

struct BackgroundLoad::State
{
    ILoader* loader = nullptr;
    std::size_t givenLines = 0;          // lines of the text handed to the loader
    long loaded = 0;                     // bytes of UTF-8 the loader holds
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
    if (s.loader == nullptr) {
        // The editor that makes a loader starts its own line count over (its wrapping and
        // line positions with it), so the loader comes from an editor of its own that is
        // never shown. Room for the UTF-8 of Cyrillic letters, two bytes each, is made here
        // rather than with the keystroke.
        if (!m_loaderEditor)
            m_loaderEditor = std::make_unique<QsciScintillaBase>(nullptr);
        s.loader = reinterpret_cast<ILoader*>(m_loaderEditor->SendScintilla(
            TextPane::SCI_CREATELOADER, static_cast<unsigned long>(m_text->size() * 2),
            static_cast<long>(TextPane::SC_DOCUMENTOPTION_STYLES_NONE)));
        if (s.loader == nullptr) {
            m_state.reset();
            emit failed();
            return;
        }
    }
    // Whole lines, about PieceBytes of them, cut into pieces as the pane cuts them.
    const std::size_t begin = s.lineStarts[s.givenLines];
    std::size_t lines = s.givenLines + 1;
    while (lines < s.lineStarts.size() && s.lineStarts[lines] - begin < PieceBytes)
        ++lines;
    const std::size_t end = lines < s.lineStarts.size() ? s.lineStarts[lines] : m_text->size();
    m_utf8.clear();
    m_pieces.cut(std::string_view(*m_text).substr(begin, end - begin), m_utf8, s.loaded, s.breaks);
    s.loader->AddData(m_utf8.data(), static_cast<std::ptrdiff_t>(m_utf8.size()));
    s.loaded += static_cast<long>(m_utf8.size());
    s.givenLines = lines;
    if (s.givenLines < s.lineStarts.size()) {
        m_timer->start(0);
        return;
    }
    ILoader* loader = std::exchange(s.loader, nullptr);
    std::vector<long> breaks = std::move(s.breaks);
    m_state.reset();
    takeLoadedDocument(loader->ConvertToDocument(), std::move(breaks));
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
    m_timer->stop();
    if (m_state->loader != nullptr)
        m_state->loader->Release();
    m_state.reset();
}

void BackgroundLoad::takeLoadedDocument(void* document, std::vector<long> breaks)
{
    // As when a text is set: the top kept as its text line, and the display line within it
    // after the first paint; the editor wraps the new document lazily.
    const TopLine top = m_topLine.top();
    const long eventMask = m_pane.SendScintilla(TextPane::SCI_GETMODEVENTMASK);
    m_pane.SendScintilla(TextPane::SCI_SETMODEVENTMASK, 0L);
    m_pane.SendScintilla(TextPane::SCI_SETWRAPMODE, TextPane::SC_WRAP_NONE);
    m_pane.SendScintilla(TextPane::SCI_SETDOCPOINTER, 0UL, document);
    m_pane.SendScintilla(TextPane::SCI_RELEASEDOCUMENT, 0UL, document);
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
