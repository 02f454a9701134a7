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
        // The vector lookup maps one-byte entries and the first bytes of two-byte ones.
        t.map[c] = static_cast<std::uint8_t>(e.size() == 1 || e.size() == 2 ? e[0] : c);
        if (t.map[c] != c) {
            t.identity = false;
            if (c < 0x80)
                t.asciiIdentity = false;
        }
        if (e.size() != 1) {
            t.special[c] = true;
            t.anySpecial = true;
            t.specialSet.Add(c);
            if (e.size() == 2) {
                t.second[c] = static_cast<std::uint8_t>(e[1]);
                t.anyDouble = true;
            } else {
                t.oddSet.Add(c);
            }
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
    for (int h = 0; h < 16; ++h) {
        bool changed = false;
        for (int l = 0; l < 16; ++l) {
            const int c = 16 * h + l;
            t.rowChanges[t.changedRowCount][l] = static_cast<std::uint8_t>(t.map[c] ^ c);
            changed |= t.map[c] != c;
        }
        if (changed)
            t.changedRows[t.changedRowCount++] = static_cast<std::uint8_t>(h);
    }
    // Rows past the count change nothing, whatever row they name.
    for (int k = t.changedRowCount; k < 16; ++k)
        std::fill(std::begin(t.rowChanges[k]), std::end(t.rowChanges[k]), 0);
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

// Input per decoding step, times the longest entry: the decoded piece stays in the CPU cache
// until it is appended or wrapped.
constexpr std::size_t StepBytes = 64 * 1024;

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
    : m_tables(std::make_unique<const Tables>(PrepareTables(table))), m_kernels(Kernels(kernels)),
      m_width(width)
{
}

namespace {

constexpr std::uintptr_t Page = 4096;

// A load waits on an earlier store whose address has the same low 12 bits ("4K aliasing"). A
// forward copy whose destination lies less than this far ahead of its source in those bits
// keeps running into its own stores: glibc's memcpy then ran 3 times slower.
constexpr std::uintptr_t AliasingReach = 512;

bool Aliases(const void* source, const void* destination)
{
    const auto from = reinterpret_cast<std::uintptr_t>(source);
    const auto to = reinterpret_cast<std::uintptr_t>(destination);
    return (to - from) % Page < AliasingReach;
}

// A copy from the end backwards: its loads never follow a store to their page offset when the
// destination lies a little ahead of the source.
void CopyBackwards(char* destination, const char* source, std::size_t n)
{
    while (n >= 32) {
        n -= 32;
        std::memcpy(destination + n, source + n, 32);
        // Keeps the compiler from turning the loop back into a call of memcpy or memmove.
        asm volatile("" ::: "memory");
    }
    std::memcpy(destination, source, n);
}

void Append(std::string& out, std::string_view text)
{
    const std::size_t start = out.size();
    if (out.capacity() - start < text.size() || !Aliases(text.data(), out.data() + start)) {
        out.append(text);
        return;
    }
    out.resize(start + text.size());
    CopyBackwards(out.data() + start, text.data(), text.size());
}

} // namespace

// Room for `size` bytes, at a page offset that keeps both the decoding from `input` and the
// copy to `destination` clear of 4K aliasing.
char* ChunkDecoder::Scratch(std::size_t size, const void* input, const void* destination)
{
    if (size + Page > m_scratchSize) {
        const std::size_t block = (size + 2 * Page - 1) / Page * Page;
        m_scratchBlock.reset(static_cast<char*>(std::aligned_alloc(Page, block)));
        if (!m_scratchBlock)
            throw std::bad_alloc();
        m_scratchSize = block;
    }
    const auto inputOffset = reinterpret_cast<std::uintptr_t>(input) % Page;
    char* scratch = nullptr;
    for (std::uintptr_t away : {Page / 2, Page / 4, 3 * Page / 4}) {
        scratch = m_scratchBlock.get() + (inputOffset + away) % Page;
        if (!Aliases(scratch, destination))
            break;
    }
    return scratch;
}

// The decoded text of in[0..n): the input itself where decoding would copy it unchanged.
std::string_view ChunkDecoder::DecodePiece(const unsigned char* in, std::size_t n,
                                           const void* destination)
{
    const Tables& t = *m_tables;
    if (t.identity && (!t.anySpecial || !m_kernels.hasSpecial(t, in, n)))
        return {reinterpret_cast<const char*>(in), n};
    char* scratch = Scratch(n * t.maxLength + OverrunSlack, in, destination);
    return {scratch, static_cast<std::size_t>(m_kernels.decode(t, in, n, scratch) - scratch)};
}

void ChunkDecoder::Feed(std::string_view chunk, std::string& out)
{
    const auto* in = reinterpret_cast<const unsigned char*>(chunk.data());
    std::size_t n = chunk.size();
    const std::size_t step =
        std::max<std::size_t>(StepBytes / std::max<std::size_t>(m_tables->maxLength, 1), 1);
    while (n > 0) {
        const std::size_t take = std::min(n, step);
        const std::string_view text = DecodePiece(in, take, out.data() + out.size());
        if (m_width == 0) {
            Append(out, text);
        } else {
            const std::size_t start = out.size();
            const std::size_t added = WrappedLength(text.size(), m_width, m_column);
            out.resize(start + added + OverrunSlack);
            [[maybe_unused]] char* end =
                m_kernels.wrap(text.data(), text.size(), m_width, m_column, out.data() + start);
            assert(end == out.data() + start + added);
            out.resize(start + added);
        }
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

void DecodeAndWrapInto(std::string_view source, const SubstitutionTable& table, std::size_t width,
                       std::string& out, DecodingKernels kernels)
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
    char* end =
        Kernels(DecodingKernels::Best).wrap(text.data(), text.size(), width, column, out.data());
    if (column > 0)
        std::memcpy(end, "\r\n", 2);
    out.resize(total);
    return out;
}
