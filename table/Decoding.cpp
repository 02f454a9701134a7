#include "table/Decoding.h"

#include "table/ChunkDecoder.h"
#include "table/DecodingKernels.h"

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

} // namespace

void decoding::DecodeAndWrapInto(std::string_view source, const SubstitutionTable& table,
                                 std::size_t width, std::string& out, Kernels kernels)
{
    ChunkDecoder decoder(table, width, kernels);
    const Tables& t = decoder.tables();
    const auto* in = reinterpret_cast<const unsigned char*>(source.data());
    const std::size_t decoded =
        t.anySpecial ? decoder.kernels().decodedLength(t, in, source.size()) : source.size();
    const std::size_t total = width == 0 ? decoded : WrappedTotal(decoded, width);
    out.clear();
    ReserveForWriting(out, total + OverrunSlack);
    decoder.Feed(source, out);
    decoder.Finish(out);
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
