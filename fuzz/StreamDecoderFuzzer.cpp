#include "ChunkFeeding.h"
#include "ReferenceDecoding.h"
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
        decoding::OutputBuffer out;
        FeedInChunks(whole, sizes, [&](std::string_view chunk) { decoder.Feed(chunk, out); });
        decoder.Finish(out);
        Require(out.view() == expected,
                "the chunks fed, then Finish, give the whole text decoded and wrapped");
    }

    // The stream, on the best kernels: it hands over pieces that are never empty; after Finish
    // it starts over, and a move in the middle of a text keeps its state.
    SubstitutionTable given = table;
    StreamDecoder decoder(given, width);
    given.setEntry('a', "changed after the decoder was made");
    std::string out;
    const StreamDecoder::Sink append = [&](std::string_view bytes) {
        Require(!bytes.empty(), "the stream hands over no empty piece");
        out += bytes;
        return true;
    };
    FeedInChunks(whole, sizes, [&](std::string_view chunk) { decoder.Feed(chunk, append); });
    decoder.Finish(append);
    Require(out == expected, "the stream gives the whole text decoded and wrapped");
    const std::size_t split = splitSeed % (source.size() + 1);
    out.clear();
    FeedInChunks(whole.substr(0, split), sizes,
                 [&](std::string_view chunk) { decoder.Feed(chunk, append); });
    StreamDecoder moved = std::move(decoder);
    FeedInChunks(whole.substr(split), sizes,
                 [&](std::string_view chunk) { moved.Feed(chunk, append); });
    moved.Finish(append);
    Require(out == expected, "a finished decoder, moved midway, decodes the text again alike");
    return 0;
}
