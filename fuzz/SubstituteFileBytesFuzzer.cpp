/*
 * Runs the input bytes through a fuzzed table and checks that CR and LF pass through as themselves
 * while other bytes become their cells' text. The plain table, whose result is known without a
 * decoder, is checked last.
 */
#include "ReferenceDecoding.h"
#include "fuzz/References.h"
#include "fuzz/Require.h"
#include "fuzz/TableFromInput.h"
#include "source/SourceText.h"

#include <cstdint>

namespace {

std::string LineBreaksOf(std::string_view text)
{
    std::string breaks;
    for (const char c : text) {
        if (c == '\r' || c == '\n')
            breaks += c;
    }
    return breaks;
}

// A cell such as "a\n" would add a break of its own to the output. With those gone, breaks in the
// output can come just from the input.
SubstitutionTable WithoutLineBreaks(SubstitutionTable table)
{
    for (int c = 0; c < SubstitutionTable::Size; ++c) {
        std::string entry = table.entry(c);
        std::erase_if(entry, [](char e) { return e == '\r' || e == '\n'; });
        table.setEntry(c, std::move(entry));
    }
    return table;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const SubstitutionTable cells = ConsumeTable(input);
    const std::string bytes = input.ConsumeRemainingBytesAsString();

    // The reference has no special case for line breaks, so its table gets one.
    SubstitutionTable withOwnBreaks = cells;
    withOwnBreaks.setEntry('\r', "\r");
    withOwnBreaks.setEntry('\n', "\n");
    Require(SubstituteFileBytes(bytes, cells) == ReferenceDecode(bytes, withOwnBreaks),
            "every byte but CR and LF becomes its cell's text");
    Require(LineBreaksOf(SubstituteFileBytes(bytes, WithoutLineBreaks(cells))) ==
                LineBreaksOf(bytes),
            "CR and LF survive in order whatever their cells hold");
    Require(SubstituteFileBytes(bytes, PlainTable()) == ReplaceNulByMarker(bytes),
            "plain cells give the bytes back, NUL as {0}");
    return 0;
}
