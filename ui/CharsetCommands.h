#pragma once

class Prompts;
class QString;
class TableChanges;

// Whether the path names a charset file: it ends in ".charset", in any mix of cases.
bool IsCharsetPath(const QString& path);

// Asks for a path and writes the table there as a charset file, adding ".charset" to a name
// that does not end in it. A table with entries the file format cannot hold is not written.
// Returns whether the file was written; a cancelled dialog writes none.
bool SaveCharsetFile(TableChanges& changes, Prompts& prompts);

// Asks for a path and applies the charset file's lines to the table, showing the entries they
// wrote in their cells, as one step that undo takes back. The output keeps its text until the
// next refresh.
void OpenCharsetFile(TableChanges& changes, Prompts& prompts);

// Applies the charset file at `path` as OpenCharsetFile does, without asking for it; false
// when it could not be read (and that was reported).
bool LoadCharsetFile(TableChanges& changes, Prompts& prompts, const QString& path);
