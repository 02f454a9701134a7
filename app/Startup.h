#pragma once

class GuardedApplication;

// Loads the translations, opens the window, loads the start-up files and runs the event loop
// until the window is closed. A failure that escapes a handler is shown in a message.
void RunQuillvane(GuardedApplication& app);
