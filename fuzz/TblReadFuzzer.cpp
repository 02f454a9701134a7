/*
 * Reads the raw fuzz input as a .tbl file and compares the entries set and the problems reported
 * with a slow reference reader. It then checks properties of the reading itself: line numbers,
 * untouched entries and the absence of code 0. The same bytes are read again over a plain table,
 * and the first table is written out and read back, so the later checks build on the first
 * reading.
 */
#include "fuzz/ReferenceTbl.h"
#include "fuzz/Require.h"
#include "fuzz/TableFromInput.h"
#include "table/TblFile.h"

#include <algorithm>
#include <cstdint>

namespace {

// The loop over fault counts goes by this list, so a fault left out of it would not have its own
// count checked.
constexpr TblFault AllFaults[] = {
    TblFault::Unreadable,       TblFault::SeveralBytes, TblFault::UnknownEscape,
    TblFault::BadHexEscape,     TblFault::ZeroByte,     TblFault::NotUtf8,
    TblFault::MissingCharacter,
};

// Lines end at CR LF, LF or CR; a file has one more line than line ends unless it ends with one.
int CountLines(std::string_view bytes)
{
    // "a\r\nb" has one line end, as the CR before LF is skipped, and its last line adds one to
    // give 2. "a\r\n" gives 1 and an empty file 0.
    int lines = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n' ||
            (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')))
            ++lines;
    }
    return lines + (bytes.empty() || bytes.back() == '\n' || bytes.back() == '\r' ? 0 : 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    SubstitutionTable fresh;
    const TblReading reading = ReadTbl(bytes, fresh);
    SubstitutionTable byReference;
    const ReferenceTblReading expected = ReferenceReadTbl(bytes, byReference);
    Require(fresh == byReference && reading.written == expected.written,
            "reading sets the entries the rules give, line by line");
    const std::vector<TblProblem>& kept = reading.problems.kept();
    // The kept problems are capped per fault, so the total and the counts are compared separately
    // with the reference's full list.
    Require(kept == ReferenceKeptTblProblems(expected.problems, TblProblems::KeptPerFault),
            "reading reports the first lines of each fault the rules do not take");
    Require(reading.problems.total() == expected.problems.size(),
            "reading counts every line the rules do not take");
    for (const TblFault fault : AllFaults) {
        Require(reading.problems.count(fault) == static_cast<std::size_t>(std::ranges::count(
                                                     expected.problems, fault, &TblProblem::fault)),
                "reading counts the lines of each fault");
    }
    const int lines = CountLines(bytes);
    // Finding no neighbours with a.line >= b.line means the line numbers strictly increase.
    Require(std::ranges::adjacent_find(
                kept, [](const auto& a, const auto& b) { return a.line >= b.line; }) == kept.end(),
            "problems come in line order, at most one per line");
    Require(std::ranges::all_of(
                kept, [&](const TblProblem& p) { return p.line >= 1 && p.line <= lines; }),
            "a problem names a line of the file");
    for (int c = 0; c < SubstitutionTable::Size; ++c) {
        const std::string& entry = fresh.entry(c);
        Require(reading.written[c] || entry.empty(), "an entry no line wrote keeps its value");
        Require(entry.find('\0') == std::string::npos, "no entry read holds code 0");
    }

    // Plain entries have text to lose, so this shows an entry wrongly cleared, which a table that
    // starts out empty would hide.
    const SubstitutionTable plain = PlainTable();
    SubstitutionTable overPlain = plain;
    const TblReading again = ReadTbl(bytes, overPlain);
    Require(again.written == reading.written && again.problems == reading.problems,
            "what a file sets and reports does not depend on the table");
    for (int c = 0; c < SubstitutionTable::Size; ++c) {
        Require(overPlain.entry(c) == (reading.written[c] ? fresh.entry(c) : plain.entry(c)),
                "reading sets exactly the entries it reports");
    }

    SubstitutionTable back;
    const TblReading backReading = ReadTbl(WriteTbl(fresh), back);
    Require(backReading.problems.empty() && back == fresh,
            "a table read from a .tbl is written and read back as itself");
    return 0;
}
