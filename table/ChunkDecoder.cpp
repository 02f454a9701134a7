#include "table/ChunkDecoder.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace decoding {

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

void ChunkDecoder::FreeBuffer::operator()(char* p) const
{
    std::free(p);
}

ChunkDecoder::ChunkDecoder(const SubstitutionTable& table, std::size_t width, Kernels kernels)
    : m_tables(std::make_unique<const Tables>(PrepareTables(table))),
      m_kernels(KernelsFor(kernels)), m_width(width)
{
}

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
    char* scratch = Scratch(n * t.maxOrdinaryLength + OverrunSlack, in, destination);
    return {scratch, static_cast<std::size_t>(m_kernels.decode(t, in, n, scratch) - scratch)};
}

// Appends `text`, wrapped when there is a width.
void ChunkDecoder::Put(std::string_view text, std::string& out)
{
    if (m_width == 0) {
        Append(out, text);
        return;
    }
    const std::size_t start = out.size();
    const std::size_t added = WrappedLength(text.size(), m_width, m_column);
    out.resize(start + added + OverrunSlack);
    [[maybe_unused]] char* end =
        m_kernels.wrap(text.data(), text.size(), m_width, m_column, out.data() + start);
    assert(end == out.data() + start + added);
    out.resize(start + added);
}

bool ChunkDecoder::Decode(std::string_view chunk, std::string& out, const Sink* sink)
{
    const Tables& t = *m_tables;
    const auto flushed = [&] {
        if (!sink || out.size() < FlushBytes)
            return true;
        if (!(*sink)(out))
            return false;
        out.clear();
        return true;
    };
    const auto* in = reinterpret_cast<const unsigned char*>(chunk.data());
    std::size_t n = chunk.size();
    const std::size_t step =
        std::max<std::size_t>(StepBytes / std::max<std::size_t>(t.maxOrdinaryLength, 1), 1);
    while (n > 0) {
        // The codes up to the next huge one go through the kernels, a step at a time.
        std::size_t run = 0;
        if (t.anyHuge) {
            while (run < n && !t.huge[in[run]])
                ++run;
        } else {
            run = n;
        }
        for (std::size_t done = 0; done < run;) {
            const std::size_t take = std::min(run - done, step);
            Put(DecodePiece(in + done, take, out.data() + out.size()), out);
            done += take;
            if (!flushed())
                return false;
        }
        in += run;
        n -= run;
        if (n == 0)
            break;
        for (std::string_view entry = t.entries[*in]; !entry.empty();) {
            const std::size_t take = std::min(entry.size(), StepBytes);
            Put(entry.substr(0, take), out);
            entry.remove_prefix(take);
            if (!flushed())
                return false;
        }
        ++in;
        --n;
    }
    return true;
}

void ChunkDecoder::Feed(std::string_view chunk, std::string& out)
{
    Decode(chunk, out, nullptr);
}

bool ChunkDecoder::Feed(std::string_view chunk, std::string& out, const Sink& sink)
{
    return Decode(chunk, out, &sink);
}

void ChunkDecoder::Finish(std::string& out)
{
    if (m_column > 0)
        out += "\r\n";
    m_column = 0;
}

} // namespace decoding
