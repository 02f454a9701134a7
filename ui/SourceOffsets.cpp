/*
 * Converts between byte offsets in the pane's text and the editor's UTF-8 positions, counting one
 * character for each byte of the text. Both directions find the line through the editor's
 * character index, then count characters only within that line. Each makes sure of the index
 * first, since the look-ups by character depend on it.
 */
#include "ui/SourceOffsets.h"

#include "ui/TextPane.h"

// Scintilla counts the allocations of an index, so asking only when it is absent keeps repeated
// calls from piling them up.
void SourceOffsets::keepCharacterIndex() const
{
    // Kept for each document: a text that went in through another one comes with none.
    if ((m_pane.SendScintilla(QsciScintillaBase::SCI_GETLINECHARACTERINDEX) &
         QsciScintillaBase::SC_LINECHARACTERINDEX_UTF32) == 0)
        m_pane.SendScintilla(
            QsciScintillaBase::SCI_ALLOCATELINECHARACTERINDEX,
            static_cast<unsigned long>(QsciScintillaBase::SC_LINECHARACTERINDEX_UTF32));
}

std::size_t SourceOffsets::caretOffset() const
{
    keepCharacterIndex();
    const long position = m_pane.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
    const long line = m_pane.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                           static_cast<unsigned long>(position));
    const long lineStart = m_pane.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                                static_cast<unsigned long>(line));
    // Characters in all the lines above. If the first line is "Да" and LF, the second starts at
    // position 5 but at character 3; a caret after one Cyrillic letter there is at position 7, and
    // the result is 3 + 1 = 4.
    const long before = m_pane.SendScintilla(
        QsciScintillaBase::SCI_INDEXPOSITIONFROMLINE, static_cast<unsigned long>(line),
        static_cast<long>(QsciScintillaBase::SC_LINECHARACTERINDEX_UTF32));
    return static_cast<std::size_t>(
        before + m_pane.SendScintilla(QsciScintillaBase::SCI_COUNTCHARACTERS,
                                      static_cast<unsigned long>(lineStart), position));
}

void SourceOffsets::moveCaretTo(std::size_t offset) const
{
    keepCharacterIndex();
    const auto utf32 = static_cast<long>(QsciScintillaBase::SC_LINECHARACTERINDEX_UTF32);
    const long line = m_pane.SendScintilla(QsciScintillaBase::SCI_LINEFROMINDEXPOSITION,
                                           static_cast<unsigned long>(offset), utf32);
    const long lineStart = m_pane.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                                static_cast<unsigned long>(line));
    const long before = m_pane.SendScintilla(QsciScintillaBase::SCI_INDEXPOSITIONFROMLINE,
                                             static_cast<unsigned long>(line), utf32);
    // The same steps backwards: offset 4 in that text is one character past the line's start, so
    // position 5 moves on to 7. Offset 0 rightly gives 0, which is why the check below leaves it
    // alone.
    long position = m_pane.SendScintilla(QsciScintillaBase::SCI_POSITIONRELATIVE,
                                         static_cast<unsigned long>(lineStart),
                                         static_cast<long>(offset) - before);
    // Past the end the editor answers 0.
    if (position == 0 && offset > 0)
        position = m_pane.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    // This also drops any selection, so caretOffset then reads from the new caret.
    m_pane.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(position));
}
