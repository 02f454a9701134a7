#include "ui/BusyCursor.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>

BusyCursor::BusyCursor(std::size_t textBytes) : m_shown(textBytes >= LongTextBytes)
{
    if (!m_shown)
        return;
    ShowWaitCursor();
    PaintWaitingWindows();
}

BusyCursor::~BusyCursor()
{
    if (m_shown)
        EndWaitCursor();
}

void ShowWaitCursor()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void EndWaitCursor()
{
    QGuiApplication::restoreOverrideCursor();
}

void PaintWaitingWindows()
{
    // A window asks to be painted with a posted request; handling it paints the parts that
    // changed and hands them to the screen.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}
