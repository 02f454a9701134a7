#include "ui/BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QTimer>

BusyCursor::BusyCursor(std::size_t textBytes) : m_shown(textBytes >= LongTextBytes)
{
    if (m_shown)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor()
{
    if (m_shown)
        QGuiApplication::restoreOverrideCursor();
}

void ShowBusyUntilRepainted()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // A zero timer fires once the waiting events, the repaint among them, have been handled.
    QTimer::singleShot(0, [] { QGuiApplication::restoreOverrideCursor(); });
}
