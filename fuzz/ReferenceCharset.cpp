/*
 * Writes a table as charset text, reads such text back, and finds the entries that this round trip
 * alters by sending them through both steps one at a time. Reading leaves entries that no line
 * names as they were, and a later line for the same index replaces an earlier one.
 */
#include "fuzz/ReferenceCharset.h"

#include "fuzz/ReferenceReadNumber.h"

namespace {

std::string IndexField(int index)
{
    // 204 gives "204" and 7 gives "007"; the index must lie in 0-999.
    return {static_cast<char>('0' + index / 100), static_cast<char>('0' + index / 10 % 10),
            static_cast<char>('0' + index % 10)};
}

std::string WrittenLine(int index, const std::string& entry)
{
    std::string value = entry;
    if (value == "\n")
        value = "[10]";
    else if (value == "\r")
        value = "[13]";
    return IndexField(index) + "=" + value + "\r\n";
}

std::vector<std::string> LinesOf(std::string_view file)
{
    std::vector<std::string> lines;
    std::string line;
    // Tells an unfinished last line from a file that ended with a line end, which adds no empty
    // line.
    bool lineOpen = false;
    for (std::size_t i = 0; i < file.size(); ++i) {
        const char c = file[i];
        if (c != '\r' && c != '\n' && c != '\0') {
            line += c;
            lineOpen = true;
            continue;
        }
        lines.push_back(line);
        line.clear();
        lineOpen = false;
        if (c == '\r' && i + 1 < file.size() && file[i + 1] == '\n')
            ++i;
    }
    if (lineOpen)
        lines.push_back(line);
    return lines;
}

} // namespace

std::string ReferenceWriteCharset(const SubstitutionTable& table)
{
    std::string file;
    for (int i = 0; i < SubstitutionTable::Size; ++i)
        file += WrittenLine(i, table.entry(i));
    return file;
}

std::bitset<SubstitutionTable::Size> ReferenceReadCharset(std::string_view file,
                                                          SubstitutionTable& table)
{
    std::bitset<SubstitutionTable::Size> set;
    for (const std::string& line : LinesOf(file)) {
        // Text without digits reads as 0, so a line such as "abc" sets entry 0; "-1=" reads as -1
        // and is skipped.
        const std::int32_t index = ReferenceReadNumber(line.substr(0, 3));
        if (index < 0 || index > 255)
            continue;
        // The fourth character is not checked; a line of four or fewer gives an empty entry.
        std::string value = line.size() > 4 ? line.substr(4) : "";
        if (index == 10 && value == "[10]")
            value = "\n";
        if (index == 13 && value == "[13]")
            value = "\r";
        table.setEntry(index, value);
        set.set(index);
    }
    return set;
}

std::vector<int> ReferenceUnstorableEntries(const SubstitutionTable& table)
{
    std::vector<int> unstorable;
    // The first line of each always sets its entry, so one table serves for all.
    SubstitutionTable back;
    for (int i = 0; i < SubstitutionTable::Size; ++i) {
        ReferenceReadCharset(WrittenLine(i, table.entry(i)), back);
        // Entry 65 holding "a", LF, "b" is cut at the LF and comes back as "a"; entry 10 holding
        // the four characters "[10]" comes back as LF.
        if (back.entry(i) != table.entry(i))
            unstorable.push_back(i);
    }
    return unstorable;
}
