#include "fuzz/ReferenceCharset.h"
#include "fuzz/Require.h"
#include "fuzz/TableFromInput.h"
#include "table/CharsetFile.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>

namespace {

using namespace std::string_view_literals;

// Entries next to the escapes and line ends, which random bytes rarely form.
constexpr std::array TrickyEntries = {
    "\n"sv, "\r"sv, "\r\n"sv, "[10]"sv, "[13]"sv, "\0"sv, "a\r\n065=b"sv, "x\n"sv, "[10]\r"sv,
};

SubstitutionTable ConsumeTableWithTrickyEntries(FuzzedDataProvider& input)
{
    SubstitutionTable table = ConsumeTable(input);
    const int edits = input.ConsumeIntegralInRange(0, 4);
    for (int i = 0; i < edits; ++i) {
        const std::uint8_t code = input.ConsumeIntegral<std::uint8_t>();
        table.setEntry(code, std::string(input.PickValueInArray(TrickyEntries)));
    }
    return table;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const SubstitutionTable table = ConsumeTableWithTrickyEntries(input);
    const std::string file = WriteCharset(table);
    Require(file == ReferenceWriteCharset(table), "WriteCharset writes the lines of the format");
    const std::vector<UnstorableEntry> unstorable = FindUnstorableEntries(table);
    Require(std::ranges::adjacent_find(unstorable, std::greater_equal<>(),
                                       &UnstorableEntry::code) == unstorable.end(),
            "unstorable entries come in ascending order, each once");
    std::vector<int> unstorableCodes;
    for (const UnstorableEntry& e : unstorable)
        unstorableCodes.push_back(e.code);
    Require(unstorableCodes == ReferenceUnstorableEntries(table),
            "FindUnstorableEntries names exactly the entries whose own line reads back otherwise");

    SubstitutionTable storable = table;
    for (const UnstorableEntry& e : unstorable)
        storable.setEntry(e.code, "");
    SubstitutionTable back;
    Require(ReadCharset(WriteCharset(storable), back).all() && back == storable,
            "without its unstorable entries a table reads back as itself");

    // A value read back never holds a line end other than its own escape's, so whatever the
    // other entries spill, an unstorable entry cannot come back as itself.
    // The lines that unstorable entries spill read as the format's rules read them.
    SubstitutionTable backWithAll;
    SubstitutionTable expectedWithAll;
    Require(ReadCharset(file, backWithAll) == ReferenceReadCharset(file, expectedWithAll) &&
                backWithAll == expectedWithAll,
            "a file with spilled lines reads as the format's rules read it");
    for (const UnstorableEntry& e : unstorable) {
        Require(backWithAll.entry(e.code) != table.entry(e.code),
                "an entry reported unstorable does not read back as itself");
    }
    return 0;
}
