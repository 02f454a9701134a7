#pragma once

class FilePath;
class Prompts;
class TableChanges;

// Whether the path names a charset file: it ends in ".charset", in any mix of cases.
bool IsCharsetPath(const FilePath& path);

// Whether the path names a table file: a charset file or a .tbl file (".tbl", in any case).
bool IsTablePath(const FilePath& path);

// Asks for a path and writes the table there: as a .tbl file when the name ends in .tbl,
// otherwise as a charset file. A name that ends in neither gets the extension of the filter
// the dialog showed: ".tbl" for .tbl files alone, ".charset" for charset files or both kinds.
// A table with entries a charset file cannot hold is not written as one.
// Returns whether the file was written; a cancelled dialog writes none.
bool SaveCharsetFile(TableChanges& changes, Prompts& prompts);

// Asks for a path (see FilePath::Chosen) and applies the table file's lines to the table, showing
// the entries they wrote in their cells, as one step that undo takes back: a .tbl file when the
// name ends in .tbl, otherwise a charset file. The output keeps its text until the next refresh.
void OpenCharsetFile(TableChanges& changes, Prompts& prompts);

// Applies the table file at `path` as OpenCharsetFile does, without asking for it; false
// when it could not be read (and that was reported).
bool LoadCharsetFile(TableChanges& changes, Prompts& prompts, const FilePath& path);
