#pragma once

#include <QObject>
#include <QPointer>

#include <chrono>
#include <vector>

class QTimer;

// Paces the editors' wrapping of long lines in the background. An editor wraps the lines it
// does not show in slices of about 10 ms on a zero timer of its own (QScintilla's idle work),
// about 1 s of work per MiB of text after every new text; a key, a click or a turn of the
// wheel that comes during a slice waits for it, and the two panes' slices run back to back.
// So the slices wait while the user works, until Quiet has passed since the last key, mouse
// button, wheel turn or drag, and then one runs per turn of the event loop, so that input
// waits for one at most. The lines on show are wrapped as they are painted, whatever waits.
class WrapPacing final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WrapPacing)

public:
    static constexpr std::chrono::milliseconds Quiet{500};

    // Watches every event of the application from now on.
    explicit WrapPacing(QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Clock = std::chrono::steady_clock;

    void hold(QTimer& slices);
    // Starts the held slices again once the user has been quiet long enough.
    void resume();

    Clock::time_point m_quietFrom;
    // A slice ran in this turn of the loop: the others wait for the next.
    bool m_sliceRan = false;
    std::vector<QPointer<QTimer>> m_held;
    QTimer* m_resume = nullptr;
};
