#include "ui/GuardedApplication.h"

#include <exception>
#include <new>

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

void GuardedApplication::setReport(std::function<void(const QString&)> report)
{
    m_report = std::move(report);
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
        // This handler must come before the one for std::exception, the base class, which would
        // otherwise take it.
        report(QStringLiteral("Не хватило памяти, и действие прервано. Таблица и тексты остались "
                              "такими, какими были в этот миг."));
    } catch (const std::exception& e) {
        report(QStringLiteral("Действие прервано из-за внутренней ошибки: %1. Таблица и тексты "
                              "остались такими, какими были в этот миг.")
                   .arg(QString::fromLocal8Bit(e.what())));
    } catch (...) {
        report(QStringLiteral("Действие прервано из-за внутренней ошибки. Таблица и тексты "
                              "остались такими, какими были в этот миг."));
    }
    return false;
}

void GuardedApplication::report(const QString& text)
{
    // A report that opens its box at once runs events of its own; a failure among them is not
    // stacked on it. The program's report only queues the message (DeferredMessages).
    if (m_reporting || !m_report) {
        qWarning("%s", qUtf8Printable(text));
        return;
    }
    m_reporting = true;
    // An exception let out here would leave m_reporting set, and later messages would only be
    // logged.
    try {
        m_report(text);
    } catch (...) {
        qWarning("%s", qUtf8Printable(text));
    }
    m_reporting = false;
}
