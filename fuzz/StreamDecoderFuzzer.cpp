#include "fuzz/References.h"
#include "fuzz/Require.h"
#include "fuzz/TableFromInput.h"
#include "table/ChunkDecoder.h"
#include "table/DecodingKernels.h"
#include "table/StreamDecoder.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr std::size_t MaxWidth = 160;
constexpr std::size_t MaxChunkSizes = 8;
constexpr std::size_t MaxChunkSize = 300;

// Chunk sizes to cycle through; 0 feeds an empty chunk. The last one is never 0, so feeding
// always gets through the text.
std::vector<std::size_t> ConsumeChunkSizes(FuzzedDataProvider& input)
{
    std::vector<std::size_t> sizes(input.ConsumeIntegralInRange<std::size_t>(0, MaxChunkSizes - 1));
    for (std::size_t& s : sizes)
        s = input.ConsumeIntegralInRange<std::size_t>(0, MaxChunkSize);
    sizes.push_back(input.ConsumeIntegralInRange<std::size_t>(1, MaxChunkSize));
    return sizes;
}

template <class Decoder>
void FeedInChunks(Decoder& decoder, std::string_view text, const std::vector<std::size_t>& sizes,
                  std::string& out)
{
    for (std::size_t k = 0; !text.empty(); ++k) {
        const std::size_t take = std::min(sizes[k % sizes.size()], text.size());
        decoder.Feed(text.substr(0, take), out);
        text.remove_prefix(take);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::size_t width = input.ConsumeIntegralInRange<std::size_t>(0, MaxWidth);
    const SubstitutionTable table = ConsumeTable(input);
    const std::vector<std::size_t> sizes = ConsumeChunkSizes(input);
    const std::size_t splitSeed = input.ConsumeIntegral<std::uint16_t>();
    const std::string source = input.ConsumeRemainingBytesAsString();
    const std::string_view whole = source;
    // The slow reference rather than DecodeAndWrap, which runs on the same kernels.
    const std::string expected = ReferenceWrap(ReferenceDecode(source, table), width);

    for (const decoding::Kernels kernels : decoding::AvailableKernels()) {
        SubstitutionTable given = table;
        decoding::ChunkDecoder decoder(given, width, kernels);
        given.setEntry('a', "changed after the decoder was made");
        std::string out;
        FeedInChunks(decoder, whole, sizes, out);
        decoder.Finish(out);
        Require(out == expected,
                "the chunks fed, then Finish, give the whole text decoded and wrapped");
    }

    // The stream, on the best kernels: after Finish it starts over, and a move in the middle of
    // a text keeps its state.
    SubstitutionTable given = table;
    StreamDecoder decoder(given, width);
    given.setEntry('a', "changed after the decoder was made");
    std::string out;
    FeedInChunks(decoder, whole, sizes, out);
    decoder.Finish(out);
    Require(out == expected, "the stream gives the whole text decoded and wrapped");
    const std::size_t split = splitSeed % (source.size() + 1);
    out.clear();
    FeedInChunks(decoder, whole.substr(0, split), sizes, out);
    StreamDecoder moved = std::move(decoder);
    FeedInChunks(moved, whole.substr(split), sizes, out);
    moved.Finish(out);
    Require(out == expected, "a finished decoder, moved midway, decodes the text again alike");
    return 0;
}
