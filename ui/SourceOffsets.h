#pragma once

#include <cstddef>

class TextPane;

// Byte offsets in a pane's text, against the editor's positions, which count the UTF-8 the
// editor holds. Either way costs a look-up in the editor's index of line starts and a walk
// along one line: nothing that grows with the text but the index itself, which the editor
// builds once for each document and keeps up to date as the text changes.
class SourceOffsets
{
public:
    explicit SourceOffsets(TextPane& pane) : m_pane(pane) {}

    // The offset of the byte after the caret, or of the selection's first byte, as
    // TextPane::characterAtSelectionStart reads it (the text's length at its end).
    std::size_t caretOffset() const;
    // Puts the caret before the byte at `offset` (at the end past it) and scrolls it into view.
    void moveCaretTo(std::size_t offset) const;

private:
    // Has the editor keep the index of where each line starts in characters.
    void keepCharacterIndex() const;

    TextPane& m_pane;
};
