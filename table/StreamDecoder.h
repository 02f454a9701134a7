#pragma once

#include "table/SubstitutionTable.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace decoding {
class ChunkDecoder;
}

// Decodes and wraps a text that arrives in chunks, in memory bounded by the chunk size rather
// than the text size. Feeding the chunks of a text and then calling Finish appends exactly
// DecodeAndWrap(whole text, table, width), however the text was cut into chunks.
//
// Typical use, with chunks of 64-256 KiB read from a file:
//     StreamDecoder decoder(table, width);
//     std::string out;
//     while (read a chunk) { decoder.Feed(chunk, out); write out; out.clear(); }
//     decoder.Finish(out); write out;
// Clearing `out` keeps its buffer, so the loop allocates nothing after the first chunk. Read
// into a page-aligned buffer: read() into one that starts mid-page runs several times slower.
// Any chunk size works; the decoder steps through large chunks in cache-sized pieces.
class StreamDecoder
{
public:
    // The table is copied into the decoder's own lookup tables; later changes to it are not seen.
    StreamDecoder(const SubstitutionTable& table, std::size_t width);
    ~StreamDecoder();
    StreamDecoder(StreamDecoder&&) noexcept;
    StreamDecoder& operator=(StreamDecoder&&) noexcept;

    // Appends the decoded and wrapped bytes of `chunk` to `out`. The count of characters in the
    // current piece carries over to the next chunk.
    void Feed(std::string_view chunk, std::string& out);

    // Appends the CR LF that ends the last piece, if one is open. The decoder then starts over,
    // ready for another text.
    void Finish(std::string& out);

private:
    std::unique_ptr<decoding::ChunkDecoder> m_decoder;
};
