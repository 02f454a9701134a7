#pragma once

// The lookup tables the decoding kernels run on, prepared once from a SubstitutionTable.

#include "table/SubstitutionTable.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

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

// Entries longer than this are "huge": the decoder copies them straight from the table, in
// slices, rather than decoding them into its scratch buffer, so that neither the scratch buffer
// nor the decoding steps grow with them.
inline constexpr std::size_t HugeEntry = 256;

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
    // planes[j][c]: byte j of entry c, 0 past its end: the 64-byte vpermb tables from which the
    // AVX-512 kernels assemble entries of up to PlaneCount bytes.
    static constexpr std::size_t PlaneCount = 8;
    alignas(64) std::uint8_t planes[PlaneCount][256]{};
    // "Special" codes: those whose entry is not one byte long. "Odd" codes: those whose entry
    // is neither one nor two bytes long.
    CodeSet specialSet;
    CodeSet oddSet;
    std::array<bool, 256> special{};
    std::array<Slot, 256> slots{};
    std::array<std::size_t, 256> lengths{};
    std::array<std::string, 256> entries; // only the entries longer than 7 bytes are kept
    std::array<bool, 256> huge{};

    std::size_t maxLength = 0;
    std::size_t maxOrdinaryLength = 0; // the longest entry that is not huge
    bool anySpecial = false;           // some entry is empty or longer than one byte
    bool anyLong = false;              // some entry is longer than 7 bytes
    bool anyDouble = false;            // some entry is two bytes long
    bool anyHuge = false;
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

} // namespace decoding
