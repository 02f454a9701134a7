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

// The key, with the Latin letter it carries whatever the layout. With Control held, Qt gives
// that letter when one of the user's layouts has it on the key; with none (a Russian layout
// alone) the key comes with its Cyrillic letter, and its X keycode tells where it lies: these
// are the keys of A, F, Y and Z on a QWERTY keyboard, in the evdev and the older keycodes.
int LatinKey(const QKeyEvent& key)
{
    // ASCII, or a key that is no character (Escape and the like, from 0x01000000 on).
    if (key.key() < 0x80 || key.key() >= Qt::Key_Escape)
        return key.key();
    switch (key.nativeScanCode()) {
    case 38:
        return Qt::Key_A;
    case 41:
        return Qt::Key_F;
    case 29:
        return Qt::Key_Y;
    case 52:
        return Qt::Key_Z;
    default:
        return key.key();
    }
}

} // namespace

KeyboardCommands::KeyboardCommands(QWidget* window) : QObject(window), m_window(window) {}

bool KeyboardCommands::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    const QWidget* window = static_cast<QWidget*>(watched)->window();
    const bool main = window == m_window;
    if (!main &&
        std::find(m_undoWindows.begin(), m_undoWindows.end(), window) == m_undoWindows.end())
        return false;

    // A key a widget leaves unhandled goes on to its parents; it counts once, for the widget
    // that has the focus (the window itself when none has).
    const QWidget* focused = QApplication::focusWidget();
    if (watched != (focused != nullptr ? focused : window))
        return false;

    const auto* key = static_cast<QKeyEvent*>(event);
    const int letter = LatinKey(*key);
    const Qt::KeyboardModifiers modifiers = key->modifiers();
    const bool control = modifiers == Qt::ControlModifier;
    if (!main) {
        // Only undo and redo come from the other windows.
    } else if (key->key() == Qt::Key_Escape) {
        const bool kept = std::any_of(m_escapeKeepers.begin(), m_escapeKeepers.end(),
                                      [focused](const QWidget* area) {
                                          return focused != nullptr && area->isAncestorOf(focused);
                                      });
        // The key still reaches the control; the program ends once this event is handled.
        if (!kept)
            emit escapePressed();
        return false;
    } else if (letter == Qt::Key_A && control) {
        emit selectAllPressed();
        return true;
    } else if (letter == Qt::Key_F && control) {
        emit findPressed();
        return true;
    }

    const bool controlShift = modifiers == (Qt::ControlModifier | Qt::ShiftModifier);
    const bool undo = letter == Qt::Key_Z && control;
    const bool redo = (letter == Qt::Key_Y && control) || (letter == Qt::Key_Z && controlShift);
    if (!undo && !redo)
        return false;
    if (IsTextField(focused) && !(m_isTableField && m_isTableField(focused)))
        return false;
    if (undo)
        emit undoPressed();
    else
        emit redoPressed();
    return true;
}
