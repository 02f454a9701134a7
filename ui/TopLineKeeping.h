#pragma once

#include <QObject>

#include <optional>

class DisplayPieces;
class QsciScintillaBase;

// A display line given as its text line and the display line within that text line.
struct TopLine
{
    long textLine = 0;
    long subLine = 0;
};

// Keeps a pane's top display line while its text is replaced. The top is kept as a text line
// and a display line within it, both known without wrapping the lines above, which would take
// about 0.9 s per MiB at every refresh: the editor wraps lazily, and while it wraps the lines
// above in the background it keeps the top text line and the display line within it in place.
// The display line within a text line can be set only once the editor has wrapped that line,
// which it does when it first paints the new text: that paint shows the text line from its
// start, and the pane scrolls within it right after. A pane that wraps its lines itself
// (DisplayPieces) has its display lines as the editor's lines, and its text lines as the
// lines of the text, which the pieces know: the top is shown at once.
class TopLineKeeping final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TopLineKeeping)

public:
    TopLineKeeping(QsciScintillaBase& editor, const DisplayPieces& pieces);

    // The line at the top, or the one still to be shown there.
    TopLine top() const;
    // Brings `top`'s text line to the top now and the display line within it after the next
    // paint, as far as the text reaches.
    void restore(TopLine top);
    // To be called after each paint of the pane.
    void painted();

private:
    void showPendingTop();

    QsciScintillaBase& m_editor;
    const DisplayPieces& m_pieces;
    std::optional<TopLine> m_pendingTop;
};
