#pragma once

class QApplication;

// Loads the translations, opens the window, loads the start-up files and runs the event loop
// until the window is closed.
void RunQuillvane(QApplication& app);
