#pragma once

#include <QEvent>
#include <QObject>
#include <QTest>
#include <QWidget>

// Counts the paint events a widget gets from the moment it is made, so that a test can wait
// for the paint itself rather than for a time it hopes is long enough.
class PaintWatch final : public QObject
{
public:
    explicit PaintWatch(QWidget& widget) : m_widget(widget) { widget.installEventFilter(this); }
    ~PaintWatch() override { m_widget.removeEventFilter(this); }
    PaintWatch(const PaintWatch&) = delete;
    PaintWatch& operator=(const PaintWatch&) = delete;

    // Waits until the widget has been painted since the watch was made; false after 5 s.
    bool waitForPaint() const
    {
        return QTest::qWaitFor([this] { return m_paints > 0; });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_widget && event->type() == QEvent::Paint)
            ++m_paints;
        return false;
    }

private:
    QWidget& m_widget;
    int m_paints = 0;
};
