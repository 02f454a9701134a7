#include "ui/TextPane.h"

#include "source/LineLengths.h"
#include "ui/BusyCursor.h"
#include "ui/WidgetText.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cstddef>

namespace {

// Texts from this size on go into the editor in the background: a refresh of 10 MiB took
// 70 ms, most of it the editor taking in the text.
constexpr std::size_t BackgroundBytes = std::size_t{2} << 20;
// The size of one piece of the background work: about 5 ms.
constexpr std::size_t BackgroundPieceBytes = std::size_t{1} << 20;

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

struct TextPane::Background
{
    ILoader* loader = nullptr;
    std::size_t given = 0;               // bytes of the text handed to the loader
    std::vector<std::size_t> lineStarts; // of the text
    std::vector<bool> fresh;             // lines of the editor's text that are the new ones
};

TextPane::TextPane(QWidget* parent) : QsciScintilla(parent)
{
    // A document without style bytes: the panes show plain text, and the editor would
    // otherwise keep one byte of style beside every byte of text.
    const long document =
        SendScintilla(SCI_CREATEDOCUMENT, 0UL, static_cast<long>(SC_DOCUMENTOPTION_STYLES_NONE));
    SendScintilla(SCI_SETDOCPOINTER, 0UL, document);
    SendScintilla(SCI_RELEASEDOCUMENT, 0UL, document);
    setUtf8(true);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    for (int margin = 0; margin < 5; ++margin)
        setMarginWidth(margin, 0);
    SendScintilla(SCI_SETEOLMODE, SC_EOL_CRLF);
    SendScintilla(SCI_SETWRAPMODE, SC_WRAP_WORD);
    SendScintilla(SCI_SETHSCROLLBAR, 0L);
    // Like a plain edit field, the pane may scroll until its last line is at the top.
    SendScintilla(SCI_SETENDATLASTLINE, 0L);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_backgroundTimer = new QTimer(this);
    m_backgroundTimer->setSingleShot(true);
    connect(m_backgroundTimer, &QTimer::timeout, this, &TextPane::loadNextPiece);
    connect(this, &QsciScintilla::textChanged, this, [this] {
        m_bytes.reset();
        m_byteCounts.reset();
    });
    // The editor tells of a user's edit before it makes it. The program's own changes of the
    // editor's text go in with these notices off, and setBytes tells of them itself.
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this, [this](int, int type) {
        if (type & (SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE))
            emit textAboutToChange();
    });
}

const std::string& TextPane::bytes() const
{
    if (m_coming)
        makeComingText();
    if (!m_bytes) {
        const auto* text =
            static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
        const auto length = static_cast<std::size_t>(SendScintilla(SCI_GETLENGTH));
        m_bytes = FromUtf8(std::string_view(text, length));
    }
    return *m_bytes;
}

const ByteCounts& TextPane::byteCounts() const
{
    if (!m_byteCounts)
        m_byteCounts = CountBytes(bytes());
    return *m_byteCounts;
}

void TextPane::setBytes(std::string cp1251, bool keepTop)
{
    emit textAboutToChange();
    m_coming = nullptr;
    m_editorBehind = false;
    m_byteCounts.reset();
    // A refresh builds its next text in the buffer of the one before; other texts keep none.
    if (keepTop && m_bytes)
        m_spare = std::move(*m_bytes);
    else
        std::string().swap(m_spare);
    m_bytes = std::move(cp1251);
    showBytes(keepTop);
}

void TextPane::showBytes(bool keepTop)
{
    const std::string& text = *m_bytes;
    if (!startBackground(keepTop)) {
        cancelBackground();
        setEditorText(text, keepTop);
    }
    if (HasLineOfAtLeast(text, LongLineBytes) && isVisible() && !m_layoutDeferred) {
        // The paint that lays the line out waits until the rest of the window is painted, and
        // the wait cursor stays on until that paint is done.
        ShowWaitCursor();
        m_layoutDeferred = true;
        viewport()->update();
    }
    emit textReplaced();
}

bool TextPane::replaceBytes(std::string cp1251, bool keepTop)
{
    m_coming = nullptr; // replaced unmade
    if (bytes() == cp1251) {
        m_spare = std::move(cp1251);
        return false;
    }
    setBytes(std::move(cp1251), keepTop);
    return true;
}

void TextPane::setBytesSoon(TextMaker make)
{
    m_coming = std::move(make);
    if (hasFocus()) {
        settle();
        return;
    }
    // Posted events come after the input events that the window system has already handed
    // over: keys typed while a refresh ran are all taken in before this one runs.
    if (m_settlePosted)
        return;
    m_settlePosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_settlePosted = false;
            settle();
        },
        Qt::QueuedConnection);
}

void TextPane::makeComingText() const
{
    const TextMaker make = std::exchange(m_coming, nullptr);
    std::string text = std::move(m_spare);
    make(text);
    if (text == bytes()) {
        m_spare = std::move(text);
        return;
    }
    m_spare = std::move(*m_bytes);
    m_bytes = std::move(text);
    m_byteCounts.reset();
    m_editorBehind = true;
}

void TextPane::settle()
{
    if (m_coming)
        makeComingText();
    if (!m_editorBehind)
        return;
    m_editorBehind = false;
    const BusyCursor busy(m_bytes->size());
    showBytes(true);
}

std::string TextPane::takeSpareBuffer()
{
    return std::move(m_spare);
}

int TextPane::firstVisibleLine() const
{
    return static_cast<int>(SendScintilla(SCI_GETFIRSTVISIBLELINE));
}

void TextPane::scrollLines(int count)
{
    SendScintilla(SCI_LINESCROLL, 0UL, static_cast<long>(count));
}

std::optional<unsigned char> TextPane::characterAtSelectionStart() const
{
    const long start = SendScintilla(SCI_GETSELECTIONSTART);
    const long length = SendScintilla(SCI_GETLENGTH);
    if (start >= length)
        return std::nullopt;
    char sequence[4];
    const long count = std::min(4L, length - start);
    for (long i = 0; i < count; ++i)
        sequence[i] =
            static_cast<char>(SendScintilla(SCI_GETCHARAT, static_cast<unsigned long>(start + i)));
    return static_cast<unsigned char>(FromUtf8CharacterAt(std::string_view(sequence, count), 0));
}

// The editor holds the text as UTF-8, where a character of the text takes one to three bytes.
TextRange TextPane::selectedRange()
{
    finishBackground();
    const auto characters = [this](long position) {
        return static_cast<std::size_t>(
            SendScintilla(SCI_COUNTCHARACTERS, 0UL, static_cast<long>(position)));
    };
    return {characters(SendScintilla(SCI_GETSELECTIONSTART)),
            characters(SendScintilla(SCI_GETSELECTIONEND))};
}

void TextPane::selectRange(TextRange range)
{
    finishBackground();
    const std::size_t length = bytes().size();
    const auto position = [this, length](std::size_t character) {
        if (character >= length)
            return SendScintilla(SCI_GETLENGTH);
        return SendScintilla(SCI_POSITIONRELATIVE, 0UL, static_cast<long>(character));
    };
    SendScintilla(SCI_SETSEL, static_cast<unsigned long>(position(range.start)),
                  position(range.end));
}

bool TextPane::event(QEvent* event)
{
    // Tab and Shift+Tab move the focus like in every other field; they never type a tab.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            const bool backwards =
                key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
            QWidget::focusNextPrevChild(!backwards);
            return true;
        }
    }
    return QsciScintilla::event(event);
}

void TextPane::keyPressEvent(QKeyEvent* event)
{
    finishBackground();
    if (IsStoredAsShown(event->text())) {
        QsciScintilla::keyPressEvent(event);
        return;
    }
    QKeyEvent stored(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                     event->nativeVirtualKey(), event->nativeModifiers(), AsStored(event->text()),
                     event->isAutoRepeat(), static_cast<quint16>(event->count()));
    QsciScintilla::keyPressEvent(&stored);
    event->setAccepted(stored.isAccepted());
}

void TextPane::inputMethodEvent(QInputMethodEvent* event)
{
    finishBackground();
    if (IsStoredAsShown(event->commitString())) {
        QsciScintilla::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent stored(event->preeditString(), event->attributes());
    stored.setCommitString(AsStored(event->commitString()), event->replacementStart(),
                           event->replacementLength());
    QsciScintilla::inputMethodEvent(&stored);
}

QByteArray TextPane::fromMimeData(const QMimeData* source, bool& rectangular) const
{
    const QByteArray utf8 = QsciScintilla::fromMimeData(source, rectangular);
    return QByteArray::fromStdString(ToUtf8(FromUtf8(std::string_view(utf8.data(), utf8.size()))));
}

void TextPane::contextMenuEvent(QContextMenuEvent* event)
{
    finishBackground();
    // QScintilla ships no Russian translation, so the pane's menu is built here.
    QMenu menu(this);
    const bool hasSelection = hasSelectedText();
    menu.addAction(QStringLiteral("Отменить"), this, &QsciScintilla::undo)
        ->setEnabled(isUndoAvailable());
    menu.addAction(QStringLiteral("Повторить"), this, &QsciScintilla::redo)
        ->setEnabled(isRedoAvailable());
    menu.addSeparator();
    menu.addAction(QStringLiteral("Вырезать"), this, &QsciScintilla::cut)->setEnabled(hasSelection);
    menu.addAction(QStringLiteral("Копировать"), this, &QsciScintilla::copy)
        ->setEnabled(hasSelection);
    menu.addAction(QStringLiteral("Вставить"), this, &QsciScintilla::paste);
    menu.addAction(QStringLiteral("Удалить"), this, &QsciScintilla::removeSelectedText)
        ->setEnabled(hasSelection);
    menu.addSeparator();
    menu.addAction(QStringLiteral("Выделить всё"), this, [this] { selectAll(); });
    menu.exec(event->globalPos());
}

TextPane::TopLine TextPane::topLine() const
{
    if (m_pendingTop)
        return *m_pendingTop; // not yet shown: the line still to show
    const long top = firstVisibleLine();
    const long textLine = SendScintilla(SCI_DOCLINEFROMVISIBLE, static_cast<unsigned long>(top));
    return {textLine,
            top - SendScintilla(SCI_VISIBLEFROMDOCLINE, static_cast<unsigned long>(textLine))};
}

void TextPane::setEditorText(std::string_view cp1251, bool keepTop)
{
    // The top is kept as a text line and a display line within it. Both are known without
    // wrapping the lines above, which would take about 0.9 s per MiB at every refresh: the
    // editor wraps lazily, and while it wraps the lines above in the background it keeps the
    // top text line and the display line within it in place.
    const TopLine top = keepTop ? topLine() : TopLine{};
    // Wrapping is switched off while the text goes in, so that the editor wraps it lazily
    // instead of laying out all of it at once (about 0.5 s per MiB). Change notices are off
    // too: they would hand the whole text to listeners as a QString, twice its size.
    const long eventMask = SendScintilla(SCI_GETMODEVENTMASK);
    SendScintilla(SCI_SETMODEVENTMASK, 0L);
    SendScintilla(SCI_SETUNDOCOLLECTION, 0L);
    SendScintilla(SCI_SETWRAPMODE, SC_WRAP_NONE);
    // The UTF-8 is made in a buffer that the pane keeps, which spares the memory system the
    // work of a fresh one at every refresh of a short text.
    ToUtf8Into(cp1251, m_utf8);
    SendScintilla(SCI_CLEARALL);
    // Room for the whole text at once: in a buffer grown as the text went in, the first
    // replacement of the lines on show (a refresh) took 12 ms per 10 MiB instead of 4.
    SendScintilla(SCI_ALLOCATE, static_cast<unsigned long>(m_utf8.size()));
    SendScintilla(SCI_ADDTEXT, static_cast<uintptr_t>(m_utf8.size()), m_utf8.data());
    // A long text's next refresh goes in the background, a piece at a time: its UTF-8 whole is
    // not kept.
    if (cp1251.size() >= BackgroundBytes)
        std::string().swap(m_utf8);
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_SETUNDOCOLLECTION, 1L);
    SendScintilla(SCI_SETEMPTYSELECTION, 0UL);
    // Unwrapped, every text line is one display line.
    SendScintilla(SCI_SETFIRSTVISIBLELINE, top.textLine);
    SendScintilla(SCI_SETWRAPMODE, SC_WRAP_WORD);
    SendScintilla(SCI_SETMODEVENTMASK, eventMask);
    m_pendingTop.reset();
    if (top.subLine > 0 && top.textLine == SendScintilla(SCI_DOCLINEFROMVISIBLE,
                                                         static_cast<unsigned long>(top.textLine)))
        m_pendingTop = top;
}

TextPane::~TextPane()
{
    cancelBackground();
    if (m_layoutDeferred)
        EndWaitCursor();
}

void TextPane::paintEvent(QPaintEvent* event)
{
    settle();
    if (m_background)
        showLinesInView();
    if (m_layoutDeferred && !m_layingOut) {
        // This pass paints the rest of the window and shows it; the pane stays blank in it.
        QPainter(viewport()).fillRect(event->rect(), paper());
        m_layingOut = true;
        QTimer::singleShot(0, this, [this] {
            viewport()->repaint();
            m_layingOut = false;
            m_layoutDeferred = false;
            EndWaitCursor();
        });
        return;
    }
    QsciScintilla::paintEvent(event);
    if (m_background && !m_backgroundTimer->isActive())
        m_backgroundTimer->start(0);
    // The editor wraps the lines it shows as it paints them, the top text line among them;
    // the display line within it is set right after, once the paint is done.
    if (m_pendingTop)
        QMetaObject::invokeMethod(this, &TextPane::showPendingTop, Qt::QueuedConnection);
}

void TextPane::showPendingTop()
{
    if (!m_pendingTop)
        return;
    const TopLine top = *m_pendingTop;
    m_pendingTop.reset();
    const auto firstOf = [this](long textLine) {
        return SendScintilla(SCI_VISIBLEFROMDOCLINE, static_cast<unsigned long>(textLine));
    };
    if (firstVisibleLine() != firstOf(top.textLine))
        return; // scrolled since, or the text is shorter: the top is where the editor put it
    const long lines = SendScintilla(SCI_WRAPCOUNT, static_cast<unsigned long>(top.textLine));
    SendScintilla(SCI_SETFIRSTVISIBLELINE,
                  firstOf(top.textLine) + std::min(top.subLine, lines - 1));
}

void TextPane::focusInEvent(QFocusEvent* event)
{
    finishBackground();
    QsciScintilla::focusInEvent(event);
}

void TextPane::mousePressEvent(QMouseEvent* event)
{
    finishBackground();
    QsciScintilla::mousePressEvent(event);
}

void TextPane::dropEvent(QDropEvent* event)
{
    finishBackground();
    QsciScintilla::dropEvent(event);
}

bool TextPane::startBackground(bool keepTop)
{
    // A focused pane is one the user works in: the caret, the selection, typing. It takes its
    // text at once.
    const std::string& text = *m_bytes;
    if (!keepTop || text.size() < BackgroundBytes || !isVisible() || hasFocus())
        return false;
    // Lines are replaced whole: a line of megabytes would be most of the work at once anyway.
    if (HasLineOfAtLeast(text, LongLineBytes))
        return false;
    std::vector<std::size_t> starts = LineStarts(text);
    const auto lines = static_cast<std::size_t>(SendScintilla(SCI_GETLINECOUNT));
    // Line against line, the lines on show can be replaced one by one.
    if (starts.size() != lines)
        return false;
    cancelBackground();
    m_background = std::make_unique<Background>();
    m_background->lineStarts = std::move(starts);
    m_background->fresh.assign(lines, false);
    showLinesInView();
    // The pieces start once the pane has painted the lines on show: the screen goes first.
    viewport()->update();
    return true;
}

void TextPane::showLinesInView()
{
    Background& b = *m_background;
    const long lineCount = static_cast<long>(b.lineStarts.size());
    const auto docLine = [this](long visible) {
        return SendScintilla(SCI_DOCLINEFROMVISIBLE, static_cast<unsigned long>(visible));
    };
    const long top = firstVisibleLine();
    // A margin around the lines on show, so that a small scroll finds them new already.
    constexpr long Margin = 50;
    const long first = std::max(0L, docLine(top) - Margin);
    const long last =
        std::min(lineCount, docLine(top + SendScintilla(SCI_LINESONSCREEN)) + 1 + Margin);
    long from = first;
    while (from < last && b.fresh[static_cast<std::size_t>(from)])
        ++from;
    long to = last;
    while (to > from && b.fresh[static_cast<std::size_t>(to - 1)])
        --to;
    if (from >= to)
        return;

    const TopLine keep = topLine();
    const std::size_t begin = b.lineStarts[static_cast<std::size_t>(from)];
    const std::size_t end =
        to < lineCount ? b.lineStarts[static_cast<std::size_t>(to)] : m_bytes->size();
    std::string utf8;
    ToUtf8Into(std::string_view(*m_bytes).substr(begin, end - begin), utf8);
    const long eventMask = SendScintilla(SCI_GETMODEVENTMASK);
    SendScintilla(SCI_SETMODEVENTMASK, 0L);
    SendScintilla(SCI_SETUNDOCOLLECTION, 0L);
    const long targetEnd = to < lineCount
                               ? SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(to))
                               : SendScintilla(SCI_GETLENGTH);
    SendScintilla(SCI_SETTARGETRANGE,
                  static_cast<unsigned long>(
                      SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(from))),
                  targetEnd);
    SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(utf8.size()), utf8.data());
    SendScintilla(SCI_SETUNDOCOLLECTION, 1L);
    SendScintilla(SCI_SETMODEVENTMASK, eventMask);
    for (long line = from; line < to; ++line)
        b.fresh[static_cast<std::size_t>(line)] = true;
    // The replaced lines lost their wrapping until the editor wraps them again: the top is
    // set anew from its text line, and the display line within it after the next paint.
    SendScintilla(SCI_SETFIRSTVISIBLELINE,
                  SendScintilla(SCI_VISIBLEFROMDOCLINE, static_cast<unsigned long>(keep.textLine)));
    m_pendingTop.reset();
    if (keep.subLine > 0)
        m_pendingTop = keep;
}

void TextPane::loadNextPiece()
{
    if (!m_background)
        return;
    Background& b = *m_background;
    if (b.loader == nullptr) {
        // The editor that makes a loader starts its own line count over (its wrapping and
        // line positions with it), so the loader comes from an editor of its own that is
        // never shown. Room for the UTF-8 of Cyrillic letters, two bytes each, is made here
        // rather than with the keystroke.
        if (!m_loaderEditor)
            m_loaderEditor = std::make_unique<QsciScintillaBase>(nullptr);
        b.loader = reinterpret_cast<ILoader*>(m_loaderEditor->SendScintilla(
            SCI_CREATELOADER, static_cast<unsigned long>(m_bytes->size() * 2),
            static_cast<long>(SC_DOCUMENTOPTION_STYLES_NONE)));
        if (b.loader == nullptr) {
            m_background.reset();
            setEditorText(*m_bytes, true);
            return;
        }
    }
    const std::size_t piece = std::min(BackgroundPieceBytes, m_bytes->size() - b.given);
    ToUtf8Into(std::string_view(*m_bytes).substr(b.given, piece), m_utf8);
    b.loader->AddData(m_utf8.data(), static_cast<std::ptrdiff_t>(m_utf8.size()));
    b.given += piece;
    if (b.given < m_bytes->size()) {
        m_backgroundTimer->start(0);
        return;
    }
    ILoader* loader = std::exchange(b.loader, nullptr);
    m_background.reset();
    takeLoadedDocument(loader->ConvertToDocument());
}

void TextPane::finishBackground()
{
    settle(); // a text to come goes in first
    if (!m_background)
        return;
    m_backgroundTimer->stop();
    while (m_background)
        loadNextPiece();
}

void TextPane::cancelBackground()
{
    if (!m_background)
        return;
    m_backgroundTimer->stop();
    if (m_background->loader != nullptr)
        m_background->loader->Release();
    m_background.reset();
}

void TextPane::takeLoadedDocument(void* document)
{
    // As when a text is set: the top kept as its text line, and the display line within it
    // after the first paint; the editor wraps the new document lazily.
    const TopLine top = topLine();
    const long eventMask = SendScintilla(SCI_GETMODEVENTMASK);
    SendScintilla(SCI_SETMODEVENTMASK, 0L);
    SendScintilla(SCI_SETWRAPMODE, SC_WRAP_NONE);
    SendScintilla(SCI_SETDOCPOINTER, 0UL, document);
    SendScintilla(SCI_RELEASEDOCUMENT, 0UL, document);
    // The code page and the line ends belong to the document.
    SendScintilla(SCI_SETCODEPAGE, static_cast<long>(SC_CP_UTF8));
    SendScintilla(SCI_SETEOLMODE, SC_EOL_CRLF);
    SendScintilla(SCI_SETUNDOCOLLECTION, 1L);
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_SETEMPTYSELECTION, 0UL);
    SendScintilla(SCI_SETFIRSTVISIBLELINE, top.textLine);
    SendScintilla(SCI_SETWRAPMODE, SC_WRAP_WORD);
    SendScintilla(SCI_SETMODEVENTMASK, eventMask);
    m_pendingTop.reset();
    if (top.subLine > 0)
        m_pendingTop = top;
}
