#include "ui/SliderNotices.h"

#include <QMouseEvent>
#include <QSlider>

SliderNotices::SliderNotices(QSlider& slider) : QObject(&slider)
{
    connect(&slider, &QAbstractSlider::valueChanged, this, &SliderNotices::notified);
    // An action is announced before its value is taken; one that moves the slider is noticed
    // through the change that follows.
    connect(&slider, &QAbstractSlider::actionTriggered, this, [this, &slider] {
        if (slider.sliderPosition() == slider.value())
            emit notified();
    });
    slider.installEventFilter(this);
}

bool SliderNotices::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        emit notified();
    return QObject::eventFilter(watched, event);
}
