#include "ui/TextPane.h"

#include "source/LineLengths.h"
#include "ui/BackgroundLoad.h"
#include "ui/BusyCursor.h"
#include "ui/DisplayPieces.h"
#include "ui/TopLineKeeping.h"
#include "ui/WidgetText.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// Where a slice of about `size` bytes from `at` ends: after a line end, so that each slice is
// made of whole lines (a CR LF kept together), or at the text's end.
std::size_t SliceEnd(std::string_view text, std::size_t at, std::size_t size)
{
    if (text.size() - at <= size)
        return text.size();
    if (const void* lf = memrchr(text.data() + at, '\n', size); lf != nullptr)
        return static_cast<std::size_t>(static_cast<const char*>(lf) - text.data()) + 1;
    const std::size_t end = text.find_first_of("\r\n", at + size);
    if (end == std::string_view::npos)
        return text.size();
    return end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
}

} // namespace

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
    m_pieces = new DisplayPieces(*this);
    m_topLine = new TopLineKeeping(*this, *m_pieces);
    m_background = new BackgroundLoad(*this, *m_topLine, *m_pieces);
    connect(this, &QsciScintillaBase::SCN_ZOOM, this, &TextPane::cutAnew);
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
    if (!m_bytes)
        m_bytes = editorBytes();
    return *m_bytes;
}

std::string TextPane::editorBytes() const
{
    const auto* text = static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    const auto length = static_cast<std::size_t>(SendScintilla(SCI_GETLENGTH));
    const std::string_view utf8(text, length);
    return m_pieces->any() ? FromUtf8(m_pieces->withoutBreaks(utf8)) : FromUtf8(utf8);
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
    // Lines are replaced in the background one for one, cut as the pane's lines are now.
    if (!keepTop || DisplayPieces::ShapeFor(text.size(), columns()) != m_pieces->shape() ||
        !m_background->start(text)) {
        m_background->cancel();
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
    long start = SendScintilla(SCI_GETSELECTIONSTART);
    const long length = SendScintilla(SCI_GETLENGTH);
    if (m_pieces->isBreak(start))
        ++start; // the text goes on after the break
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
                   SendScintilla(SCI_COUNTCHARACTERS, 0UL, static_cast<long>(position))) -
               m_pieces->before(position);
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
        // Each break up to the character is one more character of the editor's: a character
        // that starts a piece lies after the break.
        std::size_t breaks = 0;
        for (;;) {
            const long at =
                SendScintilla(SCI_POSITIONRELATIVE, 0UL, static_cast<long>(character + breaks));
            const std::size_t upTo = m_pieces->before(at + 1);
            if (upTo == breaks)
                return at;
            breaks = upTo;
        }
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

QMimeData* TextPane::toMimeData(const QByteArray& text, bool rectangular) const
{
    if (!m_pieces->any() || rectangular)
        return QsciScintilla::toMimeData(text, rectangular);
    // The text copied or dragged is the selection's.
    const std::string kept = m_pieces->withoutBreaks(std::string_view(text.data(), text.size()),
                                                     SendScintilla(SCI_GETSELECTIONSTART));
    return QsciScintilla::toMimeData(QByteArray::fromStdString(kept), rectangular);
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

void TextPane::setEditorText(std::string_view cp1251, bool keepTop)
{
    const TopLine top = keepTop ? m_topLine->top() : TopLine{};
    // Wrapping is switched off while the text goes in, so that the editor wraps it lazily
    // instead of laying out all of it at once (about 0.5 s per MiB). Change notices are off
    // too: they would hand the whole text to listeners as a QString, twice its size.
    const long eventMask = SendScintilla(SCI_GETMODEVENTMASK);
    SendScintilla(SCI_SETMODEVENTMASK, 0L);
    SendScintilla(SCI_SETUNDOCOLLECTION, 0L);
    SendScintilla(SCI_SETWRAPMODE, SC_WRAP_NONE);
    SendScintilla(SCI_CLEARALL);
    m_pieces->reset(DisplayPieces::ShapeFor(cp1251.size(), columns()));
    if (cp1251.size() >= BackgroundLoad::MinBytes) {
        addLongText(cp1251);
        std::string().swap(m_utf8); // only a short text's UTF-8 is kept for the next one
    } else {
        addShortText(cp1251);
    }
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_SETUNDOCOLLECTION, 1L);
    SendScintilla(SCI_SETEMPTYSELECTION, 0UL);
    m_topLine->restore(top);
    SendScintilla(SCI_SETWRAPMODE, m_pieces->wrapMode());
    SendScintilla(SCI_SETMODEVENTMASK, eventMask);
}

void TextPane::addShortText(std::string_view cp1251)
{
    // The UTF-8 is made in a buffer that the pane keeps, which spares the memory system the
    // work of a fresh one at every refresh of a short text.
    m_utf8.clear();
    m_pieces->append(cp1251, m_utf8, 0);
    allocate(m_utf8.size());
    SendScintilla(SCI_ADDTEXT, static_cast<uintptr_t>(m_utf8.size()), m_utf8.data());
}

void TextPane::addLongText(std::string_view cp1251)
{
    // Room for a break every 32 characters too: room the editor makes is written at once, and
    // a text that needs more grows it by a sixth.
    allocate(Utf8Length(cp1251) + (m_pieces->ownWrapping() ? cp1251.size() / 32 : 0));
    // In slices of whole lines, so that the UTF-8 of the whole text is never made at once.
    constexpr std::size_t Slice = std::size_t{1} << 20;
    long length = 0;
    for (std::size_t at = 0; at < cp1251.size();) {
        const std::size_t end = SliceEnd(cp1251, at, Slice);
        m_utf8.clear();
        m_pieces->append(cp1251.substr(at, end - at), m_utf8, length);
        SendScintilla(SCI_ADDTEXT, static_cast<uintptr_t>(m_utf8.size()), m_utf8.data());
        length += static_cast<long>(m_utf8.size());
        at = end;
    }
}

void TextPane::allocate(std::size_t utf8Bytes)
{
    // Room for the whole text at once: in a buffer grown as the text went in, the first
    // replacement of the lines on show (a refresh) took 12 ms per 10 MiB instead of 4. A byte
    // more than the text: the editor makes room anew, for twice the text and a sixth, when an
    // insertion fills its room exactly (757 MiB for a text of 346 MiB).
    SendScintilla(SCI_ALLOCATE, static_cast<unsigned long>(utf8Bytes + 1));
}

std::size_t TextPane::columns() const
{
    // The pane's font is fixed-width; the editor keeps a pixel at the right for the caret.
    const long width =
        SendScintilla(SCI_TEXTWIDTH, static_cast<unsigned long>(STYLE_DEFAULT), "MMMMMMMMMM");
    const long character = std::max(1L, (width + 9) / 10);
    // The editor hides its scroll bar while its text fits, which widens the pane: counted as
    // shown, so that every text is cut alike.
    long area = viewport()->width() - 2;
    if (!verticalScrollBar()->isVisibleTo(this))
        area -= verticalScrollBar()->sizeHint().width();
    return static_cast<std::size_t>(std::max(1L, area / character));
}

void TextPane::cutAnew()
{
    // The pane's width in characters changed with the zoom.
    if (!m_pieces->ownWrapping() || m_pieces->shape().columns == columns())
        return;
    m_background->cancel();
    setEditorText(bytes(), true);
}

TextPane::~TextPane()
{
    m_background->cancel();
    if (m_layoutDeferred)
        EndWaitCursor();
}

void TextPane::paintEvent(QPaintEvent* event)
{
    settle();
    m_background->showLinesInView();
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
    m_background->painted();
    m_topLine->painted();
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

void TextPane::finishBackground()
{
    settle(); // a text to come goes in first
    m_background->finish();
}
