/*
 * Feeds arbitrary bytes to ReadCharset and checks the outcome against a reference reader and
 * against rules that need no reference. The same bytes are read over an empty table, over the
 * plain one and behind lines to be skipped, and `fresh` and `written` from the first reading are
 * the measure for the others. At the end `fresh` is written out and read back.
 */
#include "fuzz/ReferenceCharset.h"
#include "fuzz/Require.h"
#include "fuzz/TableFromInput.h"
#include "table/CharsetFile.h"

#include <cstdint>

namespace {

// Lines whose index is outside 0-255, each with a line end that cannot merge with what follows.
constexpr std::string_view OutOfRangeLines("256=a\r\n-01=b\n999=c\0-$1=d\r\n", 26);

// What the escape "[10]" or "[13]" reads as under its own index.
bool IsOwnLineEnd(int code, const std::string& value)
{
    // Both the code and the value must agree: a "\n" in entry 13 gives false, so the line end
    // check still applies to it.
    return (code == '\n' || code == '\r') && value == std::string(1, static_cast<char>(code));
}

bool HasLineEnd(const std::string& value)
{
    // The length 3 makes the NUL one of the characters looked for; without it the set would end
    // before the NUL.
    return value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    SubstitutionTable fresh;
    const auto written = ReadCharset(bytes, fresh);
    SubstitutionTable expected;
    Require(ReferenceReadCharset(bytes, expected) == written && expected == fresh,
            "ReadCharset reads the lines as the format's rules do, line by line");
    for (int c = 0; c < SubstitutionTable::Size; ++c) {
        const std::string& value = fresh.entry(c);
        Require(written[c] || value.empty(), "an entry no line wrote keeps its value");
        // Such a value stands for a four-character escape: it is a line end itself, and its byte
        // need not occur in the input.
        if (IsOwnLineEnd(c, value))
            continue;
        Require(!HasLineEnd(value), "a value read holds no line end but its own escape");
        Require(bytes.find(value) != std::string_view::npos, "a value read comes from the file");
    }

    const SubstitutionTable plain = PlainTable();
    SubstitutionTable overPlain = plain;
    Require(ReadCharset(bytes, overPlain) == written,
            "the lines written do not depend on the table");
    SubstitutionTable expectedOverPlain = plain;
    ReferenceReadCharset(bytes, expectedOverPlain);
    Require(overPlain == expectedOverPlain, "ReadCharset over a filled table leaves the rest");
    for (int c = 0; c < SubstitutionTable::Size; ++c) {
        Require(overPlain.entry(c) == (written[c] ? fresh.entry(c) : plain.entry(c)),
                "reading sets exactly the entries it reports");
    }

    // The skipped lines go first, so that a reader they leave in a wrong state would misread the
    // lines after them.
    SubstitutionTable afterSkipped;
    Require(ReadCharset(std::string(OutOfRangeLines).append(bytes), afterSkipped) == written &&
                afterSkipped == fresh,
            "lines with an index outside 0-255 change nothing");

    Require(FindUnstorableEntries(fresh).empty(), "a table read from a file can be stored");
    SubstitutionTable back;
    // all() asks for a line for every entry, so an empty entry left out of the file would show,
    // although `back` would still equal `fresh`.
    Require(ReadCharset(WriteCharset(fresh), back).all() && back == fresh,
            "a table read from a file is written and read back as itself");
    return 0;
}
