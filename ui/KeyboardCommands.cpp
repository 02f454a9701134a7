#include "ui/KeyboardCommands.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include <Qsci/qsciscintillabase.h>

#include <algorithm>

namespace {

bool IsTextField(const QObject* widget)
{
    return qobject_cast<const QLineEdit*>(widget) != nullptr ||
           qobject_cast<const QsciScintillaBase*>(widget) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(widget) != nullptr ||
           qobject_cast<const QTextEdit*>(widget) != nullptr ||
           qobject_cast<const QPlainTextEdit*>(widget) != nullptr;
}

} // namespace

KeyboardCommands::KeyboardCommands(QWidget* window) : QObject(window), m_window(window) {}

bool KeyboardCommands::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() ||
        static_cast<QWidget*>(watched)->window() != m_window)
        return false;

    // A key a widget leaves unhandled goes on to its parents; it counts once, for the widget
    // that has the focus (the window itself when none has).
    const QWidget* focused = QApplication::focusWidget();
    if (watched != (focused != nullptr ? focused : m_window))
        return false;

    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers();
    const bool control = modifiers == Qt::ControlModifier;
    if (key->key() == Qt::Key_Escape) {
        const bool kept = std::any_of(m_escapeKeepers.begin(), m_escapeKeepers.end(),
                                      [focused](const QWidget* area) {
                                          return focused != nullptr && area->isAncestorOf(focused);
                                      });
        // The key still reaches the control; the program ends once this event is handled.
        if (!kept)
            emit escapePressed();
        return false;
    }
    if (key->key() == Qt::Key_A && control) {
        emit selectAllPressed();
        return true;
    }
    if (key->key() == Qt::Key_F && control) {
        emit findPressed();
        return true;
    }

    if (IsTextField(focused))
        return false;
    const bool controlShift = modifiers == (Qt::ControlModifier | Qt::ShiftModifier);
    if (key->key() == Qt::Key_Z && control) {
        emit undoPressed();
        return true;
    }
    if ((key->key() == Qt::Key_Y && control) || (key->key() == Qt::Key_Z && controlShift)) {
        emit redoPressed();
        return true;
    }
    return false;
}
