#pragma once

#include <QWidget>

class QTimer;
class TextPane;

// A pane's caret drawn as a solid block, Width pixels wide and one line high, blinking every
// BlinkPeriodMs while the pane has the keyboard focus. The editor cannot draw its own caret like
// that (its line caret stops at 3 pixels, its block caret takes the width of the character under
// it), so the pane's own caret is hidden and this widget, laid over the text, inverts what lies
// beneath it. Only this pane's caret changes.
class BlockCaret final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BlockCaret)

public:
    static constexpr int Width = 8;
    static constexpr int BlinkPeriodMs = 500;

    explicit BlockCaret(TextPane& pane);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRect caretPlace() const;
    void followCaret();
    void restartBlink();

    TextPane& m_pane;
    QTimer* m_blinkTimer = nullptr;
};
