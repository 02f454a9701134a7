#pragma once

#include "ui/MenuBar.h"

struct CommandContext;

// Runs the command of a menu item; a value that names no item does nothing.
void RunMenuCommand(const CommandContext& context, MenuItem item);
