#pragma once

// The loops every kernel set shares: entries stored through their slots, and the block copies of
// width wrapping. Inlined into each set, so that each is compiled for its own instructions.

#include "table/DecodingTables.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace decoding {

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
