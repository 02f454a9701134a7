#pragma once

#include <QApplication>

#include <functional>

// The application, with a last guard around the delivery of every event: an exception that a
// handler lets out (memory running out, most likely) becomes a message, and the program goes
// on with the table and the texts as they stand.
class GuardedApplication final : public QApplication
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GuardedApplication)

public:
    GuardedApplication(int& argc, char** argv);

    // Shows the text of a message to the user; it is called inside the failed event's
    // delivery, which may be a paint or a focus event, so the program's report only queues the
    // message (DeferredMessages). Until one is set, messages go to standard error.
    void setReport(std::function<void(const QString& text)> report);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    void report(const QString& text);

    std::function<void(const QString&)> m_report;
    bool m_reporting = false;
};
