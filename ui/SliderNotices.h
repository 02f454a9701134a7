#pragma once

#include <QObject>

class QSlider;

// Every notice a slider gives of its position, as a notice that it reports: each change of
// the value, each action of the user that leaves the value as it was (a step or a page at an
// end, a key at an end), and the release of the mouse button at the end of a click or a drag.
// A change caused by the user's action gives one notice, not two.
class SliderNotices final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SliderNotices)

public:
    explicit SliderNotices(QSlider& slider);

signals:
    void notified();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
