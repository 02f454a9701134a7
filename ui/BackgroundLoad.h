#pragma once

#include <QObject>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class DisplayPieces;
class QTimer;
class QsciScintillaBase;
class TextPane;
class TopLineKeeping;

// Puts a long text into a pane in the background, when the new text has as many lines as the
// pane holds: the lines on show are replaced at once, in place, and the whole text goes into
// the editor's other document in pieces between events, which then takes the shown one's place
// (and the shown one becomes the other, to be emptied and filled at the next load).
// Until then each line is replaced as it comes into view. The top line is kept throughout, and
// the lines are cut into display pieces as the pane's are now.
class BackgroundLoad final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BackgroundLoad)

public:
    // Texts from this size on go in the background: a refresh of 10 MiB took 70 ms, most of
    // it the editor taking in the text.
    static constexpr std::size_t MinBytes = std::size_t{2} << 20;

    BackgroundLoad(TextPane& pane, TopLineKeeping& topLine, DisplayPieces& pieces);
    ~BackgroundLoad() override;

    // Starts putting `text` (which must live unchanged until the load ends or is cancelled)
    // into the pane; false, with nothing started, when it must go in whole at once.
    bool start(const std::string& text);
    bool running() const { return m_state != nullptr; }
    // Replaces the lines on show with the new ones; to be called before each paint.
    void showLinesInView();
    // To be called after each paint: the pieces start once the lines on show are painted.
    void painted();
    // Puts the rest of the text in now.
    void finish();
    void cancel();

private:
    struct State;

    void loadNextPiece();
    void takeOtherDocument(std::vector<long> breaks);

    TextPane& m_pane;
    TopLineKeeping& m_topLine;
    DisplayPieces& m_pieces;
    const std::string* m_text = nullptr;
    std::unique_ptr<State> m_state;
    std::string m_utf8; // the piece being handed over
    QTimer* m_timer = nullptr;
    std::unique_ptr<QsciScintillaBase> m_otherEditor; // never shown
};
