#pragma once

#include <string>
#include <vector>

class GuardedApplication;

// Loads the translations, opens the window, loads the start-up files named by the arguments
// (the ones after the program's name, as the system gave their bytes) and runs the event loop
// until the window is closed. A failure that escapes a handler is shown in a message.
void RunQuillvane(GuardedApplication& app, const std::vector<std::string>& arguments);
