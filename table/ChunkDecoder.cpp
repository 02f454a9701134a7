/*
 * Decodes bytes into their entry texts chunk by chunk, wrapped when a width is set, and passes the
 * output on whenever enough has gathered. Feed splits each chunk at the codes with huge entries:
 * the runs between them go through DecodeStep in bounded steps, the huge entries to Put in pieces.
 * With a width, both ways end in Put, which goes on from m_column. The column outlives a call to
 * Feed, so chunks must come in text order, with Finish after the last.
 */
#include "table/ChunkDecoder.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace decoding {

namespace {

constexpr std::uintptr_t Page = 4096;

} // namespace

// Memory from aligned_alloc has to go back through free, not delete.
void ChunkDecoder::FreeBuffer::operator()(char* p) const
{
    std::free(p);
}

ChunkDecoder::ChunkDecoder(const SubstitutionTable& table, std::size_t width, Kernels kernels)
    : m_tables(std::make_shared<const Tables>(PrepareTables(table))),
      m_kernels(KernelsFor(kernels)), m_width(width)
{
}

// The copy shares the prepared tables, which are const, and goes on from the same column. The
// scratch block is left out, as each decoder writes into its own.
ChunkDecoder::ChunkDecoder(const ChunkDecoder& other)
    : m_tables(other.m_tables), m_kernels(other.m_kernels), m_width(other.m_width),
      m_column(other.m_column)
{
}

// Room for `size` bytes, at a page offset that keeps both the decoding from `input` and the
// wrapping to `destination` clear of 4K aliasing.
char* ChunkDecoder::Scratch(std::size_t size, const void* input, const void* destination)
{
    if (size + Page > m_scratchSize) {
        // Rounds size + Page up to whole pages. A size of 5000 gives 13191 / 4096 = 3 pages, or
        // 12288 bytes, which holds 5000 from any start offset up to 4095.
        const std::size_t block = (size + 2 * Page - 1) / Page * Page;
        m_scratchBlock.reset(static_cast<char*>(std::aligned_alloc(Page, block)));
        if (!m_scratchBlock)
            throw std::bad_alloc();
        m_scratchSize = block;
    }
    const auto inputOffset = reinterpret_cast<std::uintptr_t>(input) % Page;
    char* scratch = nullptr;
    // Each candidate lies at least a quarter page from the input's offset, counted round the page.
    // The first one also clear of the destination is taken, else the last.
    for (std::uintptr_t away : {Page / 2, Page / 4, 3 * Page / 4}) {
        scratch = m_scratchBlock.get() + (inputOffset + away) % Page;
        if (!Aliases(scratch, destination))
            break;
    }
    return scratch;
}

// Appends `text`, wrapped when there is a width.
void ChunkDecoder::Put(std::string_view text, OutputBuffer& out)
{
    if (m_width == 0) {
        out.Append(text);
        return;
    }
    // The length is counted before wrapping because the kernel writes straight into the room
    // obtained here.
    const std::size_t added = WrappedLength(text.size(), m_width, m_column);
    char* at = out.Room(added);
    [[maybe_unused]] char* end = m_kernels.wrap(text.data(), text.size(), m_width, m_column, at);
    assert(end == at + added);
    out.SetEnd(at + added);
}

// Appends the decoded and wrapped in[0..n) of codes that are not huge; the input itself where
// decoding would copy it unchanged.
void ChunkDecoder::DecodeStep(const unsigned char* in, std::size_t n, OutputBuffer& out)
{
    const Tables& t = *m_tables;
    if (t.identity && (!t.anySpecial || !m_kernels.hasSpecial(t, in, n))) {
        Put({reinterpret_cast<const char*>(in), n}, out);
        return;
    }
    // The bound is n times the longest ordinary entry; the end that the kernel returns gives the
    // true length.
    const std::size_t most = n * t.maxOrdinaryLength;
    if (m_width == 0) {
        out.SetEnd(m_kernels.decode(t, in, n, out.Room(most)));
        return;
    }
    char* scratch = Scratch(most + OverrunSlack, in, out.Room(0));
    Put({scratch, static_cast<std::size_t>(m_kernels.decode(t, in, n, scratch) - scratch)}, out);
}

bool ChunkDecoder::Feed(std::string_view chunk, OutputBuffer& out, const Sink* sink,
                        std::size_t flushBytes)
{
    const Tables& t = *m_tables;
    // Gives false only when the sink refuses. Without a sink, or below flushBytes, the output
    // stays in the buffer for the caller.
    const auto flushed = [&] {
        if (!sink || out.size() < flushBytes)
            return true;
        if (!(*sink)(out.view()))
            return false;
        out.clear();
        return true;
    };
    const auto* in = reinterpret_cast<const unsigned char*>(chunk.data());
    std::size_t n = chunk.size();
    // Keeps the text of one step within about StepBytes. The inner max avoids a division by zero
    // when the longest ordinary entry is empty; the outer one keeps the step at 1 or more, without
    // which the loop below would never advance.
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
            DecodeStep(in + done, take, out);
            done += take;
            if (!flushed())
                return false;
        }
        in += run;
        n -= run;
        if (n == 0)
            break;
        // With a sink, flushing after each piece spares the buffer from holding a huge entry
        // whole. An empty entry adds nothing.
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

std::size_t ChunkDecoder::DecodedLength(std::string_view chunk) const
{
    const Tables& t = *m_tables;
    const auto* in = reinterpret_cast<const unsigned char*>(chunk.data());
    // Without special codes each byte gives one character. The line ends that wrapping adds are
    // not counted.
    return t.anySpecial ? m_kernels.decodedLength(t, in, chunk.size()) : chunk.size();
}

void ChunkDecoder::SetColumn(std::size_t column)
{
    // A column runs from 0 to the width less 1; without a width only 0 has a meaning.
    assert(m_width == 0 ? column == 0 : column < m_width);
    m_column = column;
}

void ChunkDecoder::Finish(OutputBuffer& out)
{
    // At column 0 no line is open, so an empty text gets no CR LF. The reset lets the next text
    // start on a fresh line.
    if (m_column > 0)
        out.Append("\r\n");
    m_column = 0;
}

} // namespace decoding
