#include "fuzz/Require.h"
#include "fuzz/TableFromInput.h"
#include "table/TblFile.h"
#include "table/Utf8Reading.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// Bytes the writer escapes or that look like escapes once written; random bytes rarely form
// CR LF pairs or a backslash before an "x".
constexpr std::array<char, 12> TrickyBytes = {'\n',   '\r',   '\t',   '\\',   'x', 'n',
                                              '\x98', '\x7F', '\x01', '\xC0', '=', '#'};

// Any table a user can make: entries of 0 to 8 bytes, each 1-255. Or one of the shapes the
// other fuzzers use, with the code 0 that no text holds taken out.
SubstitutionTable ConsumeAnyTable(FuzzedDataProvider& input)
{
    SubstitutionTable table;
    if (input.ConsumeBool()) {
        table = ConsumeTable(input);
        for (int c = 0; c < SubstitutionTable::Size; ++c) {
            std::string entry = table.entry(c);
            std::erase(entry, '\0');
            table.setEntry(c, std::move(entry));
        }
        return table;
    }
    for (int c = 0; c < SubstitutionTable::Size; ++c) {
        std::string entry(input.ConsumeIntegralInRange(0, 8), ' ');
        for (char& b : entry) {
            b = input.ConsumeBool() ? input.PickValueInArray(TrickyBytes)
                                    : static_cast<char>(input.ConsumeIntegralInRange(1, 255));
        }
        table.setEntry(c, std::move(entry));
    }
    return table;
}

// No control byte but the CR LF that ends each line, and UTF-8 throughout.
bool StaysReadable(const std::string& file)
{
    std::string withoutLineEnds = file;
    std::erase(withoutLineEnds, '\r');
    std::erase(withoutLineEnds, '\n');
    const bool noControls = std::ranges::none_of(withoutLineEnds, [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b < 0x20 || b == 0x7F;
    });
    const bool ascii = std::ranges::all_of(file, [](char c) { return c >= 0; });
    return noControls && (ascii || LooksLikeUtf8(file)) &&
           std::ranges::count(file, '\n') == SubstitutionTable::Size;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const SubstitutionTable table = ConsumeAnyTable(input);
    const std::string file = WriteTbl(table);
    Require(StaysReadable(file), "a written .tbl holds 256 lines of UTF-8 and no control bytes");

    SubstitutionTable back = PlainTable();
    const TblReading reading = ReadTbl(file, back);
    Require(reading.problems.empty(), "a written .tbl reads without a problem");
    Require(reading.written.all(), "a written .tbl sets every entry");
    Require(back == table, "a table written to a .tbl reads back as itself");
    return 0;
}
