#include "ui/TextPane.h"

#include "source/LineLengths.h"
#include "ui/BusyCursor.h"
#include "ui/WidgetText.h"

#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QTimer>

#include <algorithm>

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
    connect(this, &QsciScintilla::textChanged, this, [this] {
        m_bytes.reset();
        m_byteCounts.reset();
    });
}

const std::string& TextPane::bytes() const
{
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
    m_byteCounts.reset();
    if (m_bytes)
        m_spare = std::move(*m_bytes);
    m_bytes.reset();
    setEditorText(cp1251, keepTop);
    if (HasLineOfAtLeast(cp1251, LongLineBytes) && isVisible() && !m_layoutDeferred) {
        // The paint that lays the line out waits until the rest of the window is painted, and
        // the wait cursor stays on until that paint is done.
        ShowWaitCursor();
        m_layoutDeferred = true;
        viewport()->update();
    }
    m_bytes = std::move(cp1251);
    emit textReplaced();
}

bool TextPane::replaceBytes(std::string cp1251, bool keepTop)
{
    if (bytes() == cp1251) {
        m_spare = std::move(cp1251);
        return false;
    }
    setBytes(std::move(cp1251), keepTop);
    return true;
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
TextRange TextPane::selectedRange() const
{
    const auto characters = [this](long position) {
        return static_cast<std::size_t>(
            SendScintilla(SCI_COUNTCHARACTERS, 0UL, static_cast<long>(position)));
    };
    return {characters(SendScintilla(SCI_GETSELECTIONSTART)),
            characters(SendScintilla(SCI_GETSELECTIONEND))};
}

void TextPane::selectRange(TextRange range)
{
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
    // work of a fresh one at every refresh.
    ToUtf8Into(cp1251, m_utf8);
    SendScintilla(SCI_CLEARALL);
    SendScintilla(SCI_ADDTEXT, static_cast<uintptr_t>(m_utf8.size()), m_utf8.data());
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
    if (m_layoutDeferred)
        EndWaitCursor();
}

void TextPane::paintEvent(QPaintEvent* event)
{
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
