#include "ui/TopLineKeeping.h"

#include "ui/DisplayPieces.h"

#include <Qsci/qsciscintillabase.h>

#include <algorithm>

TopLineKeeping::TopLineKeeping(QsciScintillaBase& editor, const DisplayPieces& pieces)
    : QObject(&editor), m_editor(editor), m_pieces(pieces)
{
}

TopLine TopLineKeeping::top() const
{
    if (m_pendingTop)
        return *m_pendingTop; // not yet shown: the line still to show
    const long top = m_editor.SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
    if (m_pieces.ownWrapping()) {
        const long textLine = m_pieces.textLineOf(top);
        return {textLine, top - m_pieces.firstEditorLineOf(textLine)};
    }
    const long textLine = m_editor.SendScintilla(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE,
                                                 static_cast<unsigned long>(top));
    return {textLine, top - m_editor.SendScintilla(QsciScintillaBase::SCI_VISIBLEFROMDOCLINE,
                                                   static_cast<unsigned long>(textLine))};
}

void TopLineKeeping::restore(TopLine top)
{
    m_pendingTop.reset();
    if (m_pieces.ownWrapping()) {
        // As far as the text reaches, and within the line as far as its pieces do.
        const long first = m_pieces.firstEditorLineOf(top.textLine);
        const long next = m_pieces.firstEditorLineOf(top.textLine + 1);
        m_editor.SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE,
                               first + std::max(0L, std::min(top.subLine, next - first - 1)));
        return;
    }
    m_editor.SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE,
                           m_editor.SendScintilla(QsciScintillaBase::SCI_VISIBLEFROMDOCLINE,
                                                  static_cast<unsigned long>(top.textLine)));
    if (top.subLine > 0 &&
        top.textLine < m_editor.SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT))
        m_pendingTop = top;
}

void TopLineKeeping::painted()
{
    // The editor wraps the lines it shows as it paints them, the top text line among them.
    if (m_pendingTop)
        QMetaObject::invokeMethod(this, &TopLineKeeping::showPendingTop, Qt::QueuedConnection);
}

void TopLineKeeping::showPendingTop()
{
    if (!m_pendingTop)
        return;
    const TopLine top = *m_pendingTop;
    m_pendingTop.reset();
    const auto firstOf = [this](long textLine) {
        return m_editor.SendScintilla(QsciScintillaBase::SCI_VISIBLEFROMDOCLINE,
                                      static_cast<unsigned long>(textLine));
    };
    if (m_editor.SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE) != firstOf(top.textLine))
        return; // scrolled since, or the text is shorter: the top is where the editor put it
    const long lines = m_editor.SendScintilla(QsciScintillaBase::SCI_WRAPCOUNT,
                                              static_cast<unsigned long>(top.textLine));
    m_editor.SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE,
                           firstOf(top.textLine) + std::min(top.subLine, lines - 1));
}
