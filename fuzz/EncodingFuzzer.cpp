/*
 * Checks the table encoder against a plain search written here. The input picks a substitution
 * table, a source string and whether the text to encode is that string or its decoding. Both
 * encoders must agree on the bytes and on the place where they stop, and decoding those bytes must
 * give back the text up to that place. When the table is a permutation and the text was decoded
 * from the source, the bytes must equal the source.
 */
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
    // A shuffle from the top down. Swaps alone move the values, so each of the 256 stays present
    // once whatever the input holds.
    for (int i = 255; i > 0; --i)
        std::swap(bytes[i], bytes[input.ConsumeIntegralInRange(0, i)]);
    SubstitutionTable table;
    for (int c = 0; c < SubstitutionTable::Size; ++c)
        table.setEntry(c, std::string(1, static_cast<char>(bytes[c])));
    return table;
}

struct Encoded
{
    std::string bytes;
    // Position in the text where no entry fits; empty when the text was used up.
    std::optional<std::size_t> stop;
};

// At each point every entry is tried: the longest that the text goes on with, the lowest code
// among equal ones.
Encoded ReferenceEncode(std::string_view text, const SubstitutionTable& table)
{
    Encoded result;
    std::size_t pos = 0;
    while (pos < text.size()) {
        int best = -1;
        for (int c = 0; c < SubstitutionTable::Size; ++c) {
            const std::string& entry = table.entry(c);
            // An empty entry fits everywhere but would leave `pos` in place for ever; the strict
            // `>` keeps the lowest code on a tie.
            if (!entry.empty() && text.substr(pos).starts_with(entry) &&
                (best < 0 || entry.size() > table.entry(best).size()))
                best = c;
        }
        if (best < 0) {
            result.stop = pos;
            return result;
        }
        result.bytes += static_cast<char>(best);
        pos += table.entry(best).size();
    }
    return result;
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

    Encoded encoded;
    encoded.stop = TableEncoder(table).Encode(text, encoded.bytes);
    const Encoded reference = ReferenceEncode(text, table);
    Require(encoded.bytes == reference.bytes && encoded.stop == reference.stop,
            "encoding takes the longest entry, the lowest code of equal ones");
    Require(Decode(encoded.bytes, table) == text.substr(0, encoded.stop.value_or(text.size())),
            "what is encoded decodes to the text up to where encoding stopped");
    // Without `fromSource` the text is the source itself, and its encoding is in general other
    // bytes.
    if (permutation && fromSource) {
        Require(!encoded.stop && encoded.bytes == source,
                "through one different character per entry, encoding gives the bytes back");
    }
    return 0;
}
