#pragma once

// The machinery behind Decoding.h and StreamDecoder.h: lookup tables prepared from a
// SubstitutionTable, and the kernels that run on them, a plain C++ set and an AVX2 set chosen at
// run time. Not for use outside the table/ folder, except by tests and benchmarks.

#include "table/Decoding.h"
#include "table/SubstitutionTable.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace decoding {

// Kernels may write up to this many bytes past the end of what they produce, so every output
// buffer has this much room beyond its contents. They never read past their input.
inline constexpr std::size_t OverrunSlack = 64;

// The bytes of one entry of up to 7 bytes, and its length, loaded and stored as one 8-byte word:
// the kernel stores all 8 bytes and advances by the length, the next store overwriting the rest.
struct Slot
{
    char bytes[7];
    std::uint8_t length; // LongEntry for entries of more than 7 bytes
};
static_assert(sizeof(Slot) == 8);
inline constexpr std::uint8_t LongEntry = 0xFF;

// A set of codes in the form of two vpshufb tables: low[l] has bit h set when code 16h+l (h 0-7)
// is in the set, high[l] bit h-8 for h 8-15.
struct CodeSet
{
    alignas(16) std::array<std::uint8_t, 16> low{};
    alignas(16) std::array<std::uint8_t, 16> high{};

    void Add(int code)
    {
        const int h = code >> 4;
        (h < 8 ? low : high)[code & 15] |= static_cast<std::uint8_t>(1u << (h & 7));
    }
};

// Everything the kernels need, prepared once per table.
struct Tables
{
    // map[c]: the byte of entry c when it is one byte long, or its first byte when it is two
    // bytes long. The 16 rows of 16 bytes are the vpshufb tables of the AVX2 lookup.
    alignas(64) std::array<std::uint8_t, 256> map{};
    // second[c]: the second byte of entry c when it is two bytes long.
    alignas(64) std::array<std::uint8_t, 256> second{};
    // lengths8[c]: the length of entry c capped at 255, for the vector length count.
    alignas(64) std::array<std::uint8_t, 256> lengths8{};
    // "Special" codes: those whose entry is not one byte long. "Odd" codes: those whose entry
    // is neither one nor two bytes long.
    CodeSet specialSet;
    CodeSet oddSet;
    std::array<bool, 256> special{};
    std::array<Slot, 256> slots{};
    std::array<std::size_t, 256> lengths{};
    std::array<std::string, 256> entries; // only the entries longer than 7 bytes are kept

    std::size_t maxLength = 0;
    bool anySpecial = false; // some entry is empty or longer than one byte
    bool anyLong = false;    // some entry is longer than 7 bytes
    bool anyDouble = false;  // some entry is two bytes long
    // Every entry c of one or two bytes starts with the byte c (below 0x80 only, for
    // asciiIdentity): the vector lookup can leave those codes as they are. (For codes whose
    // entries are neither, map[c] is c: the vector lookup does not use it.)
    bool identity = false;
    bool asciiIdentity = false;
    // The rows (codes 16h to 16h+15) in which map differs from the identity, and per row the
    // XOR of each code with its mapped byte. Tables that change a few rows (the keyboard
    // layout changes 3) look up only those.
    int changedRowCount = 0;
    std::array<std::uint8_t, 16> changedRows{};
    alignas(16) std::uint8_t rowChanges[16][16]{};
};

Tables PrepareTables(const SubstitutionTable& table);

// The kernel set to run: Best resolved to what the CPU has, Avx2 to Plain where it lacks AVX2.
DecodingKernels Resolve(DecodingKernels kernels);

// Each kernel exists in a Plain and an Avx2 version, with the same contract.
struct KernelSet
{
    // Appends the entries of in[0..n) at out; returns the new end. out needs room for
    // DecodedLength(...) + OverrunSlack bytes.
    char* (*decode)(const Tables&, const unsigned char* in, std::size_t n, char* out);
    // The number of bytes `decode` produces for in[0..n).
    std::size_t (*decodedLength)(const Tables&, const unsigned char* in, std::size_t n);
    // Whether in[0..n) holds a special code.
    bool (*hasSpecial)(const Tables&, const unsigned char* in, std::size_t n);
    // Appends in[0..n) cut into pieces of `width` (> 0) characters, each followed by CR LF, the
    // open piece already holding `column` (< width) characters; updates column; returns the new
    // end. Writes WrappedLength(n, width, column) bytes plus at most OverrunSlack.
    char* (*wrap)(const char* in, std::size_t n, std::size_t width, std::size_t& column, char* out);
};

const KernelSet& PlainKernels();
const KernelSet& Avx2Kernels(); // only on a CPU with AVX2
const KernelSet& Kernels(DecodingKernels kernels);

// The length of `n` more characters wrapped at `width` (> 0), the open piece holding `column`.
constexpr std::size_t WrappedLength(std::size_t n, std::size_t width, std::size_t column)
{
    const std::size_t room = width - column;
    const std::size_t ends = n < room ? 0 : 1 + (n - room) / width; // pieces completed
    return n + 2 * ends;
}

// Decodes chunk after chunk and wraps the result, carrying the open piece between chunks. The
// engine of StreamDecoder and of the whole-text functions.
class ChunkDecoder
{
public:
    ChunkDecoder(const SubstitutionTable& table, std::size_t width, DecodingKernels kernels);

    void Feed(std::string_view chunk, std::string& out);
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

// Entry `code` at out through its slot. The length comes from the loaded word rather than a
// second load, which measurably shortens the loop.
template <bool AnyLong>
inline __attribute__((always_inline)) char* PutSlot(const Tables& t, unsigned char code, char* out)
{
    std::uint64_t word;
    std::memcpy(&word, &t.slots[code], sizeof word);
    const unsigned length = static_cast<unsigned>(
        std::endian::native == std::endian::little ? word >> 56 : word & 0xFF);
    if (AnyLong && length == LongEntry) {
        const std::string& e = t.entries[code];
        std::memcpy(out, e.data(), e.size());
        return out + e.size();
    }
    std::memcpy(out, &word, sizeof word);
    return out + length;
}

// The entries of in[0..n) through the slots, one code at a time: the general loop, and the
// tails and special-code blocks of the vector kernels.
template <bool AnyLong>
inline __attribute__((always_inline)) char* ExpandSlots(const Tables& t, const unsigned char* in,
                                                        std::size_t n, char* out)
{
#pragma GCC unroll 8
    for (std::size_t i = 0; i < n; ++i)
        out = PutSlot<AnyLong>(t, in[i], out);
    return out;
}

// Copies one piece of `width` characters and its CR LF with `Blocks` fixed 32-byte copies when
// the input has them (the copies may run past the piece; the next piece overwrites that).
template <int Blocks>
inline __attribute__((always_inline)) char* WrapPieces(const char*& in, std::size_t& n,
                                                       std::size_t width, char* out)
{
    constexpr std::size_t span = 32 * Blocks;
    while (n >= span) {
#pragma GCC unroll 4
        for (int b = 0; b < Blocks; ++b)
            std::memcpy(out + 32 * b, in + 32 * b, 32);
        std::memcpy(out + width, "\r\n", 2);
        out += width + 2;
        in += width;
        n -= width;
    }
    return out;
}

inline __attribute__((always_inline)) char*
WrapAny(const char* in, std::size_t n, std::size_t width, std::size_t& column, char* out)
{
    if (column > 0) {
        const std::size_t take = std::min(n, width - column);
        std::memcpy(out, in, take);
        out += take;
        in += take;
        n -= take;
        column += take;
        if (column < width)
            return out;
        std::memcpy(out, "\r\n", 2);
        out += 2;
        column = 0;
    }
    if (width <= 32)
        out = WrapPieces<1>(in, n, width, out);
    else if (width <= 64)
        out = WrapPieces<2>(in, n, width, out);
    else if (width <= 96)
        out = WrapPieces<3>(in, n, width, out);
    else if (width <= 128)
        out = WrapPieces<4>(in, n, width, out);
    // Whole pieces left: those too wide for block copies, or too near the end of the input.
    while (n >= width) {
        std::memcpy(out, in, width);
        std::memcpy(out + width, "\r\n", 2);
        out += width + 2;
        in += width;
        n -= width;
    }
    std::memcpy(out, in, n);
    column = n;
    return out + n;
}

} // namespace decoding
