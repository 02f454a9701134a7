#pragma once

#include "ui/FilePath.h"

#include <vector>

class QWidget;
struct CommandContext;

// Shows the window with the wait cursor and, once the window is on the screen and painted,
// loads the start-up files from the event loop (LoadStartupFiles), so that a long load runs
// under a painted window. The wait cursor ends when the load has ended.
void ShowWindowAndLoad(QWidget& window, const CommandContext& context,
                       const std::vector<FilePath>& arguments);
