#pragma once

#include <QObject>

#include <atomic>
#include <functional>
#include <thread>

// A piece of work on a thread of its own, so that the window goes on meanwhile, with a flag
// that asks it to stop. Its end comes as a signal on the thread that started it. Destroying
// it stops the work and waits for its thread. The work leaves its result where the caller
// reads it once `finished` came.
class BackgroundWork final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BackgroundWork)

public:
    // `work` is to end soon after the flag it is given is set.
    using Work = std::function<void(const std::atomic<bool>& cancel)>;

    BackgroundWork(Work work, QObject* parent);
    ~BackgroundWork() override;

    void stop() { m_cancel = true; }
    bool isStopping() const { return m_cancel; }

signals:
    void finished();

private:
    std::atomic<bool> m_cancel = false;
    std::thread m_thread;
};
