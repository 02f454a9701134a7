#pragma once

#include "table/SubstitutionTable.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

namespace decoding {
class ChunkDecoder;
class OutputBuffer;
} // namespace decoding

// Decodes and wraps a text that arrives in chunks, in memory bounded by a few buffers whatever
// the size of the text, of the chunks or of the entries. Feeding the chunks of a text and then
// calling Finish hands the sink exactly DecodeAndWrap(whole text, table, width), in order,
// however the text was cut into chunks.
//
// Typical use, with chunks of 64 KiB-1 MiB read from a file:
//     StreamDecoder decoder(table, width);
//     const auto write = [&](std::string_view bytes) { return write bytes, true if it worked; };
//     while (read a chunk) { if (!decoder.Feed(chunk, write)) stop; }
//     decoder.Finish(write);
// Read into a page-aligned buffer: read() into one that starts mid-page runs several times
// slower.
class StreamDecoder
{
public:
    // Takes the decoded bytes in order; returning false stops the decoding (a write failed).
    using Sink = std::function<bool(std::string_view bytes)>;

    // The table is copied into the decoder's own lookup tables; later changes to it are not seen.
    StreamDecoder(const SubstitutionTable& table, std::size_t width);
    // A decoder that gathers up to about `heldBytes` of output before it hands any over, where
    // the other gathers 256 KiB: for a caller that holds a part's output until its turn to write.
    StreamDecoder(const SubstitutionTable& table, std::size_t width, std::size_t heldBytes);
    ~StreamDecoder();
    // A copy shares the prepared tables (they never change, so copies may run on different
    // threads) and carries on from the same point on its own.
    StreamDecoder(const StreamDecoder& other);
    StreamDecoder(StreamDecoder&&) noexcept;
    StreamDecoder& operator=(StreamDecoder&&) noexcept;

    // Decodes and wraps `chunk`, handing all of it to `sink` before returning, in pieces of at
    // most 448 KiB, never empty. The count of characters in the open piece carries over
    // to the next chunk. False when the sink gave false.
    bool Feed(std::string_view chunk, const Sink& sink);

    // Hands the sink the CR LF that ends the last piece, if one is open. The decoder then starts
    // over, ready for another text.
    bool Finish(const Sink& sink);

    // As Feed and Finish, but the output only goes to the sink while more than the held amount
    // has gathered; the rest stays in the decoder, to be taken from held() when the caller's
    // turn to write comes, and let go with ReleaseHeld() after. Held output grows over calls.
    bool FeedAndHold(std::string_view chunk, const Sink& sink);
    bool FinishAndHold(const Sink& sink);
    // Valid until the decoder decodes again.
    std::string_view held() const;
    void ReleaseHeld();

    // For a text decoded in parts side by side, each part wrapped from the column the parts
    // before it leave: the length `chunk` decodes to before wrapping, and the number of
    // characters (below the width) to count as already in the open piece.
    std::size_t DecodedLength(std::string_view chunk) const;
    void SetColumn(std::size_t column);

private:
    void Reserve();
    bool HandOver(const Sink& sink);

    std::unique_ptr<decoding::ChunkDecoder> m_decoder;
    std::unique_ptr<decoding::OutputBuffer> m_out;
    std::size_t m_heldBytes;
};
