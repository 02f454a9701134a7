#pragma once

#include "table/DecodingKernels.h"
#include "table/DecodingTables.h"
#include "table/OutputBuffer.h"
#include "table/SubstitutionTable.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

namespace decoding {

// Takes decoded bytes in order; false stops the decoding (a write failed).
using Sink = std::function<bool(std::string_view bytes)>;

// Decodes chunk after chunk and wraps the result, carrying the open piece between chunks: the
// engine of StreamDecoder and of the whole-text functions. It steps through a chunk in pieces
// that stay in the CPU cache: without a width it decodes straight into the output, with one
// through a scratch buffer placed where neither the decoding nor the wrapping runs into 4K
// aliasing. Huge entries are copied from the table in slices.
class ChunkDecoder
{
public:
    // Decoded bytes per step at most: the step's input times the longest entry that is not
    // huge, or a slice of a huge entry.
    static constexpr std::size_t StepBytes = 64 * 1024;
    // Output handed to a sink at a time: at least the flush size, and at most that plus one
    // step's bytes with the CR LFs of wrapping at width 1.
    static constexpr std::size_t FlushBytes = 256 * 1024;
    static constexpr std::size_t MostPastTheFlush = 3 * StepBytes;
    static constexpr std::size_t MaxFlushBytes = FlushBytes + MostPastTheFlush;

    ChunkDecoder(const SubstitutionTable& table, std::size_t width, Kernels kernels);
    // A decoder that shares the other's prepared tables, which never change, and carries on
    // from where it stands on its own.
    ChunkDecoder(const ChunkDecoder& other);
    ChunkDecoder& operator=(const ChunkDecoder&) = delete;

    // Appends the decoded and wrapped bytes of `chunk` to `out`. With a sink, whenever `out`
    // holds `flushBytes` or more it is handed over and emptied, so that it stays bounded
    // whatever the entries. False when the sink gave false; the decoder is then somewhere in
    // the chunk.
    bool Feed(std::string_view chunk, OutputBuffer& out, const Sink* sink = nullptr,
              std::size_t flushBytes = FlushBytes);
    // Appends the CR LF that ends the open piece, if there is one, and starts over.
    void Finish(OutputBuffer& out);

    // The number of bytes `chunk` decodes to, before wrapping.
    std::size_t DecodedLength(std::string_view chunk) const;
    // The characters taken to be in the open piece already (below the width; 0 without one).
    void SetColumn(std::size_t column);

    const Tables& tables() const { return *m_tables; }
    const KernelSet& kernels() const { return m_kernels; }

private:
    struct FreeBuffer
    {
        void operator()(char* p) const;
    };
    void DecodeStep(const unsigned char* in, std::size_t n, OutputBuffer& out);
    void Put(std::string_view text, OutputBuffer& out);
    char* Scratch(std::size_t size, const void* input, const void* destination);

    std::shared_ptr<const Tables> m_tables;
    const KernelSet& m_kernels;
    std::size_t m_width;
    std::size_t m_column = 0;
    std::unique_ptr<char[], FreeBuffer> m_scratchBlock;
    std::size_t m_scratchSize = 0;
};

} // namespace decoding
