#include "table/Decoding.h"

#include "table/ChunkDecoder.h"
#include "table/DecodingKernels.h"
#include "table/OutputBuffer.h"

#include <cassert>
#include <cstdint>
#include <cstring>

#ifdef __linux__
#include <sys/mman.h>
#endif

using namespace decoding;

namespace {

// The length of a whole text of n decoded characters wrapped at width, last CR LF included.
std::size_t WrappedTotal(std::size_t n, std::size_t width)
{
    return WrappedLength(n, width, 0) + (n % width != 0 ? 2 : 0);
}

// Room for `size` bytes in `s`. A fresh buffer of several megabytes is asked for in huge pages
// where the kernel leaves that to the program: the first touch of each 4 KiB page otherwise
// costs more than decoding into it.
void ReserveForWriting(std::string& s, std::size_t size)
{
    const bool fresh = s.capacity() < size;
    s.reserve(size);
#ifdef __linux__
    constexpr std::uintptr_t huge = 2 * 1024 * 1024;
    if (fresh && size >= 2 * huge) {
        const auto begin = reinterpret_cast<std::uintptr_t>(s.data());
        const std::uintptr_t first = (begin + huge - 1) & ~(huge - 1);
        const std::uintptr_t last = (begin + s.capacity()) & ~(huge - 1);
        if (last > first)
            madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
#endif
}

// Appends `bytes` to `out`, clear of 4K aliasing.
void Append(std::string& out, std::string_view bytes)
{
    const std::size_t start = out.size();
    if (out.capacity() - start < bytes.size() || !Aliases(bytes.data(), out.data() + start)) {
        out.append(bytes);
        return;
    }
    out.resize(start + bytes.size());
    CopyClearOfAliasing(out.data() + start, bytes.data(), bytes.size());
}

} // namespace

void decoding::DecodeAndWrapInto(std::string_view source, const SubstitutionTable& table,
                                 std::size_t width, std::string& out, Kernels kernels)
{
    ChunkDecoder decoder(table, width, kernels);
    const std::size_t decoded = decoder.DecodedLength(source);
    const std::size_t total = width == 0 ? decoded : WrappedTotal(decoded, width);
    out.clear();
    // A buffer that must grow gets room for a quarter more, untouched until used: the window
    // decodes its next output, often a little longer, into the buffer of the one before, and
    // a buffer made anew is written whole, the kernel finding pages for all of it (for huge
    // ones compacting memory: 30-45 ms per 10 MiB on a machine whose memory the page cache
    // fills, against 3 ms of decoding).
    ReserveForWriting(out, out.capacity() < total ? total + total / 4 : total);
    // Decoded into a buffer that stays in the cache, and appended from there.
    OutputBuffer buffer;
    const Sink append = [&](std::string_view bytes) {
        Append(out, bytes);
        return true;
    };
    decoder.Feed(source, buffer, &append);
    decoder.Finish(buffer);
    Append(out, buffer.view());
    assert(out.size() == total);
}

void DecodeAndWrapInto(std::string_view source, const SubstitutionTable& table, std::size_t width,
                       std::string& out)
{
    decoding::DecodeAndWrapInto(source, table, width, out, Kernels::Best);
}

std::string Decode(std::string_view source, const SubstitutionTable& table)
{
    std::string out;
    DecodeAndWrapInto(source, table, 0, out);
    return out;
}

std::string DecodeAndWrap(std::string_view source, const SubstitutionTable& table,
                          std::size_t width)
{
    std::string out;
    DecodeAndWrapInto(source, table, width, out);
    return out;
}

std::string WrapToWidth(std::string_view text, std::size_t width)
{
    if (width == 0)
        return std::string(text);
    const std::size_t total = WrappedTotal(text.size(), width);
    std::string out;
    ReserveForWriting(out, total + OverrunSlack);
    out.resize(total + OverrunSlack);
    std::size_t column = 0;
    char* end = KernelsFor(Kernels::Best).wrap(text.data(), text.size(), width, column, out.data());
    if (column > 0)
        std::memcpy(end, "\r\n", 2);
    out.resize(total);
    return out;
}
