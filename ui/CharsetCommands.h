#pragma once

class MainWindow;

// Asks for a path and writes the table there as a charset file, adding ".charset" to a name
// that does not end in it. A table with entries the file format cannot hold is not written.
void SaveCharsetFile(MainWindow& window);

// Asks for a path and applies the charset file's lines to the table, showing the entries they
// wrote in their cells. The output keeps its text until the next refresh.
void OpenCharsetFile(MainWindow& window);
