#include "ui/TopLineKeeping.h"

#include <Qsci/qsciscintillabase.h>

#include <algorithm>

TopLineKeeping::TopLineKeeping(QsciScintillaBase& editor) : QObject(&editor), m_editor(editor) {}

TopLine TopLineKeeping::top() const
{
    if (m_pendingTop)
        return *m_pendingTop; // not yet shown: the line still to show
    const long top = m_editor.SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
    const long textLine = m_editor.SendScintilla(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE,
                                                 static_cast<unsigned long>(top));
    return {textLine, top - m_editor.SendScintilla(QsciScintillaBase::SCI_VISIBLEFROMDOCLINE,
                                                   static_cast<unsigned long>(textLine))};
}

void TopLineKeeping::restore(TopLine top)
{
    m_editor.SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE,
                           m_editor.SendScintilla(QsciScintillaBase::SCI_VISIBLEFROMDOCLINE,
                                                  static_cast<unsigned long>(top.textLine)));
    m_pendingTop.reset();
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
