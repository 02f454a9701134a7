#include "ui/GuessRun.h"

#include <QMetaObject>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// Progress notices closer together than this are not passed on: each one is an event for the
// window to handle.
constexpr double ProgressStep = 0.005;
// How far below the window the guess runs (nice values count upwards to 19).
constexpr int GuessNiceness = 10;

} // namespace

GuessRun::GuessRun(std::string text, GuessSettings settings, QObject* parent)
    : QObject(parent), m_text(std::move(text))
{
    settings.cancel = &m_cancel;
    // The guess calls it from its threads one at a time.
    settings.progress = [this, reported = -1.0](double share) mutable {
        if (share < reported + ProgressStep && share < 1.0)
            return;
        reported = share;
        QMetaObject::invokeMethod(
            this, [this, share] { emit progressed(share); }, Qt::QueuedConnection);
    };
    m_thread = std::thread([this, settings = std::move(settings)] {
        // Below the window's thread, and so are the threads the guess starts from this one,
        // which take its priority: the window goes first when the cores are busy.
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), GuessNiceness);
        const std::string_view text = m_text;
        m_result = GuessTable({&text, 1}, settings);
        // Delivered on the window's thread, after the result is in place; dropped when the
        // run is gone by then.
        QMetaObject::invokeMethod(
            this, [this] { emit finished(); }, Qt::QueuedConnection);
    });
}

GuessRun::~GuessRun()
{
    m_cancel = true;
    m_thread.join();
}
