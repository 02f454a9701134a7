#include "ui/WrapPacing.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

bool IsInput(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        return true;
    case QEvent::MouseMove: // a drag, of the scroll bar's thumb for one
        return static_cast<const QMouseEvent&>(event).buttons() != Qt::NoButton;
    default:
        return false;
    }
}

// QScintilla runs an editor's idle work on a QTimer of the editor's inner object.
bool IsSliceTimer(const QObject& object)
{
    return qobject_cast<const QTimer*>(&object) != nullptr && object.parent() != nullptr &&
           object.parent()->inherits("QsciScintillaQt");
}

} // namespace

WrapPacing::WrapPacing(QObject* parent) : QObject(parent), m_resume(new QTimer(this))
{
    m_resume->setSingleShot(true);
    connect(m_resume, &QTimer::timeout, this, &WrapPacing::resume);
    qApp->installEventFilter(this);
}

bool WrapPacing::eventFilter(QObject* watched, QEvent* event)
{
    if (IsInput(*event)) {
        m_quietFrom = Clock::now() + Quiet;
        return false;
    }
    if (event->type() != QEvent::Timer || !IsSliceTimer(*watched))
        return false;
    if (m_sliceRan || Clock::now() < m_quietFrom) {
        hold(*static_cast<QTimer*>(watched));
        return true;
    }
    m_sliceRan = true;
    // Posted events come after the input that arrived during the slice.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_sliceRan = false;
            resume();
        },
        Qt::QueuedConnection);
    return false;
}

void WrapPacing::hold(QTimer& slices)
{
    // Stopped rather than its ticks dropped, which would keep the loop from ever waiting.
    slices.stop();
    if (std::find(m_held.begin(), m_held.end(), &slices) == m_held.end())
        m_held.emplace_back(&slices);
    resume();
}

void WrapPacing::resume()
{
    if (m_sliceRan)
        return; // the end of the turn comes back here
    const auto wait = m_quietFrom - Clock::now();
    if (wait > Clock::duration::zero()) {
        m_resume->start(std::chrono::ceil<std::chrono::milliseconds>(wait));
        return;
    }
    for (const QPointer<QTimer>& slices : std::exchange(m_held, {})) {
        if (slices)
            slices->start(0);
    }
}
