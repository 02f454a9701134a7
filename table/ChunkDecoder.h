#pragma once

#include "table/DecodingKernels.h"
#include "table/DecodingTables.h"
#include "table/SubstitutionTable.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace decoding {

// Decodes chunk after chunk and wraps the result, carrying the open piece between chunks: the
// engine of StreamDecoder and of the whole-text functions. It steps through a chunk in pieces
// whose decoded bytes stay in the CPU cache, and places its scratch buffer where neither the
// decoding nor the copy out of it runs into 4K aliasing.
class ChunkDecoder
{
public:
    ChunkDecoder(const SubstitutionTable& table, std::size_t width, Kernels kernels);

    // Appends the decoded and wrapped bytes of `chunk` to `out`.
    void Feed(std::string_view chunk, std::string& out);
    // Appends the CR LF that ends the open piece, if there is one, and starts over.
    void Finish(std::string& out);

    const Tables& tables() const { return *m_tables; }
    const KernelSet& kernels() const { return m_kernels; }

private:
    struct FreeBuffer
    {
        void operator()(char* p) const;
    };
    std::string_view DecodePiece(const unsigned char* in, std::size_t n, const void* destination);
    char* Scratch(std::size_t size, const void* input, const void* destination);

    std::unique_ptr<const Tables> m_tables;
    const KernelSet& m_kernels;
    std::size_t m_width;
    std::size_t m_column = 0;
    std::unique_ptr<char[], FreeBuffer> m_scratchBlock;
    std::size_t m_scratchSize = 0;
};

} // namespace decoding
