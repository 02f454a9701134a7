#include "table/Decoding.h"

#include "table/DecodingKernels.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace decoding {

Tables PrepareTables(const SubstitutionTable& table)
{
    Tables t;
    t.identity = true;
    t.asciiIdentity = true;
    for (int c = 0; c < SubstitutionTable::Size; ++c) {
        const std::string& e = table.entry(static_cast<std::uint8_t>(c));
        t.lengths[c] = e.size();
        t.lengths8[c] = static_cast<std::uint8_t>(std::min<std::size_t>(e.size(), 255));
        t.maxLength = std::max(t.maxLength, e.size());
        if (e.size() == 1) {
            t.map[c] = static_cast<std::uint8_t>(e[0]);
            if (t.map[c] != c) {
                t.identity = false;
                if (c < 0x80)
                    t.asciiIdentity = false;
            }
        } else {
            t.special[c] = true;
            t.anySpecial = true;
            const int h = c >> 4, l = c & 15;
            (h < 8 ? t.specialLow : t.specialHigh)[l] |= static_cast<std::uint8_t>(1u << (h & 7));
        }
        Slot& slot = t.slots[c];
        if (e.size() <= sizeof slot.bytes) {
            std::memcpy(slot.bytes, e.data(), e.size());
            slot.length = static_cast<std::uint8_t>(e.size());
        } else {
            slot.length = LongEntry;
            t.entries[c] = e;
            t.anyLong = true;
        }
    }
    return t;
}

DecodingKernels Resolve(DecodingKernels kernels)
{
    if (kernels == DecodingKernels::Plain)
        return kernels;
    return CpuHasAvx2() ? DecodingKernels::Avx2 : DecodingKernels::Plain;
}

const KernelSet& Kernels(DecodingKernels kernels)
{
    return Resolve(kernels) == DecodingKernels::Avx2 ? Avx2Kernels() : PlainKernels();
}

namespace {

// Output room per step of the unwrapped stream, and the decoded text per step of the wrapped
// one: small enough to stay in the CPU cache between the steps.
constexpr std::size_t UnwrappedStepBytes = 256 * 1024;
constexpr std::size_t WrappedStepBytes = 64 * 1024;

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

void ChunkDecoder::FreeBuffer::operator()(char* p) const
{
    std::free(p);
}

ChunkDecoder::ChunkDecoder(const SubstitutionTable& table, std::size_t width,
                           DecodingKernels kernels)
    : m_tables(std::make_unique<const Tables>(PrepareTables(table))),
      m_kernels(Kernels(kernels)), m_width(width)
{}

// A buffer that starts 2 KiB past a page boundary: loads and stores whose addresses share the
// low 12 bits stall each other, and read buffers are usually page-aligned.
char* ChunkDecoder::Scratch(std::size_t size)
{
    if (size > m_scratchSize) {
        constexpr std::size_t page = 4096, offset = 2048;
        const std::size_t block = (size + offset + page - 1) / page * page;
        m_scratchBlock.reset(static_cast<char*>(std::aligned_alloc(page, block)));
        if (!m_scratchBlock)
            throw std::bad_alloc();
        m_scratch = m_scratchBlock.get() + offset;
        m_scratchSize = block - offset;
    }
    return m_scratch;
}

void ChunkDecoder::Feed(std::string_view chunk, std::string& out)
{
    const auto* in = reinterpret_cast<const unsigned char*>(chunk.data());
    if (m_width == 0)
        FeedUnwrapped(in, chunk.size(), out);
    else
        FeedWrapped(in, chunk.size(), out);
}

void ChunkDecoder::FeedUnwrapped(const unsigned char* in, std::size_t n, std::string& out)
{
    const Tables& t = *m_tables;
    const std::size_t perCode = std::max<std::size_t>(t.maxLength, 1);
    const std::size_t step = std::max<std::size_t>(UnwrappedStepBytes / perCode, 1);
    while (n > 0) {
        const std::size_t take = std::min(n, step);
        const std::size_t start = out.size();
        out.resize(start + take * t.maxLength + OverrunSlack);
        char* end = m_kernels.decode(t, in, take, out.data() + start);
        out.resize(static_cast<std::size_t>(end - out.data()));
        in += take;
        n -= take;
    }
}

void ChunkDecoder::FeedWrapped(const unsigned char* in, std::size_t n, std::string& out)
{
    const Tables& t = *m_tables;
    const std::size_t perCode = std::max<std::size_t>(t.maxLength, 1);
    const std::size_t step = std::max<std::size_t>(WrappedStepBytes / perCode, 1);
    char* scratch = Scratch(step * perCode + OverrunSlack);
    while (n > 0) {
        const std::size_t take = std::min(n, step);
        const char* text;
        std::size_t length;
        if (t.identity && (!t.anySpecial || !m_kernels.hasSpecial(t, in, take))) {
            // Decoding would copy the text as it is: wrap it straight from the input.
            text = reinterpret_cast<const char*>(in);
            length = take;
        } else {
            text = scratch;
            length = static_cast<std::size_t>(m_kernels.decode(t, in, take, scratch) - scratch);
        }
        const std::size_t start = out.size();
        const std::size_t added = WrappedLength(length, m_width, m_column);
        out.resize(start + added + OverrunSlack);
        [[maybe_unused]] char* end =
            m_kernels.wrap(text, length, m_width, m_column, out.data() + start);
        assert(end == out.data() + start + added);
        out.resize(start + added);
        in += take;
        n -= take;
    }
}

void ChunkDecoder::Finish(std::string& out)
{
    if (m_column > 0)
        out += "\r\n";
    m_column = 0;
}

} // namespace decoding

using namespace decoding;

bool CpuHasAvx2()
{
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
#else
    return false;
#endif
}

void DecodeAndWrapInto(std::string_view source, const SubstitutionTable& table,
                       std::size_t width, std::string& out, DecodingKernels kernels)
{
    ChunkDecoder decoder(table, width, kernels);
    const Tables& t = decoder.tables();
    const auto* in = reinterpret_cast<const unsigned char*>(source.data());
    const std::size_t decoded =
        t.anySpecial ? decoder.kernels().decodedLength(t, in, source.size()) : source.size();
    const std::size_t total = width == 0 ? decoded : WrappedTotal(decoded, width);
    out.clear();
    ReserveForWriting(out, total + OverrunSlack);
    if (width == 0) {
        // One kernel call into the final string; the stream's worst-case room per step could
        // outgrow the exact reservation.
        out.resize(decoded + OverrunSlack);
        [[maybe_unused]] char* end = decoder.kernels().decode(t, in, source.size(), out.data());
        assert(end == out.data() + decoded);
        out.resize(decoded);
    } else {
        decoder.Feed(source, out);
        decoder.Finish(out);
    }
    assert(out.size() == total);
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
    char* end = Kernels(DecodingKernels::Best).wrap(text.data(), text.size(), width, column,
                                                    out.data());
    if (column > 0)
        std::memcpy(end, "\r\n", 2);
    out.resize(total);
    return out;
}
