#include "ui/KeyboardCommands.h"

#include <QKeyEvent>
#include <QWidget>

KeyboardCommands::KeyboardCommands(QWidget* window) : QObject(window), m_window(window) {}

bool KeyboardCommands::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() ||
        static_cast<QWidget*>(watched)->window() != m_window)
        return false;

    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) {
        // The key still reaches the control; the program ends once this event is handled.
        emit escapePressed();
        return false;
    }
    if (key->key() == Qt::Key_A && key->modifiers() == Qt::ControlModifier) {
        emit selectAllPressed();
        return true;
    }
    return false;
}
