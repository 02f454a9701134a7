/*
 * Passes an edit command to the focused widget if the context numbers it above 0; one that is
 * neither a TextPane nor a QLineEdit ignores it.
 */
#include "ui/EditCommands.h"

#include "ui/CommandContext.h"
#include "ui/TextPane.h"

#include <QApplication>
#include <QLineEdit>

namespace {

// A template because it relies on the four method names alone, so one switch serves both kinds of
// field.
template <typename Field> void Send(Field& field, EditCommand command)
{
    switch (command) {
    case EditCommand::Paste:
        field.paste();
        break;
    case EditCommand::Cut:
        field.cut();
        break;
    case EditCommand::Copy:
        field.copy();
        break;
    case EditCommand::SelectAll:
        field.selectAll();
        break;
    }
}

} // namespace

void SendEditCommand(const CommandContext& controls, EditCommand command)
{
    QWidget* focused = QApplication::focusWidget();
    // The numbered controls above 0, and the text field of the find bar.
    if (focused == nullptr || controls.controlNumber(focused) == 0)
        return;
    if (auto* pane = qobject_cast<TextPane*>(focused))
        Send(*pane, command);
    else if (auto* field = qobject_cast<QLineEdit*>(focused))
        Send(*field, command);
}
