/*
 * Draws a width, a table and a source text from the input and compares decoding and wrapping with
 * reference versions. Decoding is checked first, since the wrapping checks start from `decoded`.
 * The reference's wrapped text, `expected`, then judges DecodeAndWrap and each available set of
 * kernels.
 */
#include "ReferenceDecoding.h"
#include "fuzz/References.h"
#include "fuzz/Require.h"
#include "fuzz/TableFromInput.h"
#include "table/Decoding.h"
#include "table/DecodingKernels.h"

#include <cstdint>

namespace {

// The program offers widths up to 80; a little beyond covers pieces longer than two vectors.
constexpr std::size_t MaxWidth = 160;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::size_t width = input.ConsumeIntegralInRange<std::size_t>(0, MaxWidth);
    const SubstitutionTable table = ConsumeTable(input);
    const std::size_t cutSeed = input.ConsumeIntegral<std::uint16_t>();
    std::string out = input.ConsumeRandomLengthString(MaxWidth); // what DecodeAndWrapInto replaces
    // Drawn last, because it takes whatever bytes the draws before it left.
    const std::string source = input.ConsumeRemainingBytesAsString();

    Require(Decode(source, PlainTable()) == ReplaceNulByMarker(source),
            "the plain table gives the source back, NUL as {0}");
    Require(Decode(source, IdentityTable()) == source, "the identity table gives the source back");

    const std::string decoded = Decode(source, table);
    Require(decoded == ReferenceDecode(source, table), "Decode gives each byte's entry in order");
    const std::string_view whole = source;
    // The + 1 lets the cut fall at the end as well and keeps the divisor above zero for an empty
    // source: with 3 bytes, a seed of 7 gives 7 % 4 = 3, so the second part is empty.
    const std::size_t cut = cutSeed % (source.size() + 1);
    Require(Decode(whole.substr(0, cut), table) + Decode(whole.substr(cut), table) == decoded,
            "decoding two parts gives the parts of the decoded whole");

    Require(IsCutIntoPieces(WrapToWidth(decoded, width), decoded, width),
            "WrapToWidth cuts into full pieces, each followed by CR LF");
    const std::string expected = ReferenceWrap(decoded, width);
    Require(DecodeAndWrap(source, table, width) == expected,
            "DecodeAndWrap equals wrapping the decoded text");
    // `out` is not cleared between rounds: the first kernels find the drawn bytes in it, later
    // ones the previous result, so anything left over would show in the comparison.
    for (const decoding::Kernels kernels : decoding::AvailableKernels()) {
        decoding::DecodeAndWrapInto(source, table, width, out, kernels);
        Require(out == expected, "DecodeAndWrapInto replaces the buffer by DecodeAndWrap");
    }
    return 0;
}
