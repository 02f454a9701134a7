#pragma once

#include <QObject>

class QWidget;

// The two keys the program handles for the whole window: Escape ends the program, and Ctrl+A
// is the one registered shortcut, which wins over the fields' own select-all key. Only keys
// pressed in `window` count, so an Escape that closes a dialog or a menu closes just that.
class KeyboardCommands final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KeyboardCommands)

public:
    explicit KeyboardCommands(QWidget* window);

signals:
    void escapePressed();
    void selectAllPressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
};
