#pragma once

class MainWindow;

// Runs the command of a menu item by its number; an unknown number does nothing.
void RunMenuCommand(MainWindow& window, int item);
