#pragma once

#include <QObject>

#include <functional>
#include <vector>

class QWidget;

// The keys the program handles for the whole window: Escape ends the program, Ctrl+A is the
// one registered shortcut, which wins over the fields' own select-all key, Ctrl+F opens the
// find bar, and Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z undo and redo changes of the table, also in the
// fields named with undoTheTableIn; in any other text field (the panes, the find bar's) they
// stay the field's own. Only keys pressed in `window` count, so
// an Escape that closes a dialog or a menu closes just that; in the windows named with
// undoAlsoIn, undo and redo count as well. The letters are the keys' Latin letters in any
// keyboard layout, a Cyrillic one alone included.
class KeyboardCommands final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KeyboardCommands)

public:
    explicit KeyboardCommands(QWidget* window);

    // Escape pressed inside `area` is the area's own and does not end the program.
    void leaveEscapeTo(QWidget* area) { m_escapeKeepers.push_back(area); }
    // Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z pressed in that window undo and redo as well.
    void undoAlsoIn(QWidget* window) { m_undoWindows.push_back(window); }
    // The text fields where those keys undo and redo the table instead of the field's text.
    void undoTheTableIn(std::function<bool(const QWidget* field)> isTableField)
    {
        m_isTableField = std::move(isTableField);
    }

signals:
    void escapePressed();
    void selectAllPressed();
    void findPressed();
    void undoPressed();
    void redoPressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    std::vector<QWidget*> m_escapeKeepers;
    std::vector<QWidget*> m_undoWindows;
    std::function<bool(const QWidget*)> m_isTableField;
};
