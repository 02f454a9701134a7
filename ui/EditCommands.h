#pragma once

struct CommandContext;

enum class EditCommand
{
    Paste,
    Cut,
    Copy,
    SelectAll,
};

// Sends the command to the control that has the keyboard focus, the find bar's text field
// included. Nothing happens when no control has it, or when it is cell 0; the button, the
// slider and the other controls of the find bar have no text to act on.
void SendEditCommand(const CommandContext& controls, EditCommand command);
