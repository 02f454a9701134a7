/*
 * Checks TableEncoder against a reference encoder and against Decode. The input picks the table, a
 * source string and the text to encode: either the decoded source, which must always encode, or
 * the source itself, which may not.
 */
#include "ReferenceEncoding.h"
#include "fuzz/Require.h"
#include "fuzz/TableFromInput.h"
#include "table/Decoding.h"
#include "table/Encoding.h"

#include <cstdint>
#include <numeric>

namespace {

// The 256 bytes as one-character entries in an order the input picks.
SubstitutionTable ConsumePermutation(FuzzedDataProvider& input)
{
    std::array<int, 256> bytes;
    std::iota(bytes.begin(), bytes.end(), 0);
    // Each place, from the top down, is swapped with one at or below it, so the array stays a
    // permutation whatever numbers the input yields.
    for (int i = 255; i > 0; --i)
        std::swap(bytes[i], bytes[input.ConsumeIntegralInRange(0, i)]);
    SubstitutionTable table;
    for (int c = 0; c < SubstitutionTable::Size; ++c)
        table.setEntry(c, std::string(1, static_cast<char>(bytes[c])));
    return table;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const bool permutation = input.ConsumeBool();
    const SubstitutionTable table = permutation ? ConsumePermutation(input) : ConsumeTable(input);
    const std::string source = input.ConsumeRandomLengthString(1024);
    // The decoded source, or any text: encoding can stop in both.
    const std::string decoded = Decode(source, table);
    const bool fromSource = input.ConsumeBool();
    const std::string& text = fromSource ? decoded : source;

    // The string starts with a marker, so that overwriting it would show. The marker is then
    // removed, leaving only what was appended for the comparisons below.
    std::string bytes = "held";
    const std::optional<std::size_t> stop = TableEncoder(table).Encode(text, bytes);
    Require(bytes.starts_with("held"), "encoding appends to what the string holds");
    bytes.erase(0, 4);
    const std::optional<std::string> reference = ReferenceEncode(text, table);
    if (reference) {
        Require(!stop && bytes == *reference,
                "encoding finds the cut with the fewest bytes, the lowest byte first");
    } else {
        Require(stop == ReferenceFarthestReach(text, table) && bytes.empty(),
                "a text without a cut is refused at the farthest point a cut reaches, and nothing "
                "is appended");
    }
    if (fromSource) {
        // The bytes may differ from the source: if entries 5 and 9 are both "a", source byte 9
        // encodes back as 5, yet decodes to the same text.
        Require(!stop && Decode(bytes, table) == text,
                "every decoded text encodes to bytes that decode to it");
    }
    if (permutation && fromSource) {
        Require(bytes == source,
                "through one different character per entry, encoding gives the bytes back");
    }
    return 0;
}
