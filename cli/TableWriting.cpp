/*
 * Loads the table in force, turns it into the bytes of one of two file formats and hands them over
 * in a single write. The path's name alone decides the format. Loading and the check for
 * unstorable entries both come before the write, so a failure in either returns with the
 * destination untouched.
 */
#include "cli/TableWriting.h"

#include "cli/ErrorMessage.h"
#include "cli/Output.h"
#include "cli/TableLoading.h"
#include "table/CharsetFile.h"
#include "table/TblFile.h"

namespace {

std::string CodeList(const std::vector<UnstorableEntry>& entries)
{
    std::string list;
    // The separator goes before each code but the first: codes 10 and 13 give "10, 13", a single
    // code gives no comma.
    for (const UnstorableEntry& entry : entries)
        list += (list.empty() ? "" : ", ") + std::to_string(entry.code);
    return list;
}

} // namespace

Result<void> RunTableWriter(const CommandLine& line)
{
    const Result<SubstitutionTable> loaded = LoadTable(line.codePage, line.charsetPath);
    if (!loaded.ok())
        return loaded.error();
    const SubstitutionTable& table = loaded.value();
    const std::optional<std::string>& path = line.writeTablePath;

    std::string bytes;
    // With no path the name is not looked at, so standard output gets a charset file.
    if (path && IsTblPath(*path)) {
        bytes = WriteTbl(table);
    } else {
        const std::vector<UnstorableEntry> unstorable = FindUnstorableEntries(table);
        if (!unstorable.empty())
            return Error{ErrorKind::InvalidArgument, 0,
                         "cannot write " + QuotedName(path, "standard output") +
                             ": a charset file cannot hold " +
                             (unstorable.size() == 1 ? "entry " : "entries ") +
                             CodeList(unstorable) +
                             " (a line break inside, or [10] in 10 and [13] in 13); a name " +
                             "ending in .tbl writes a .tbl file, which holds any table"};
        bytes = WriteCharset(table);
    }
    return WriteOutputFile(path, bytes);
}

std::string TableListText()
{
    std::string text;
    for (const CodePageInfo& info : CodePages)
        text += std::string(info.name) + "\n";
    return text;
}
