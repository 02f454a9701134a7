#pragma once

#include "analysis/TableGuesser.h"

#include <QObject>

#include <atomic>
#include <string>
#include <thread>

// One guess of the table, on a thread of its own, so that the window goes on meanwhile. Its
// progress and its end come as signals on the thread that started it. Destroying the run
// stops it and waits for its thread.
class GuessRun final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GuessRun)

public:
    // `settings` without its cancel flag and progress, which the run sets.
    GuessRun(std::string text, GuessSettings settings, QObject* parent);
    ~GuessRun() override;

    // Asks the guess to stop; it ends soon after, its result marked cancelled.
    void stop() { m_cancel = true; }
    bool isStopping() const { return m_cancel; }
    // Only once `finished` came.
    const GuessResult& result() const { return m_result; }

signals:
    // The share of the work done, 0 to 1, now and then.
    void progressed(double share);
    void finished();

private:
    std::string m_text;
    std::atomic<bool> m_cancel = false;
    GuessResult m_result;
    std::thread m_thread;
};
