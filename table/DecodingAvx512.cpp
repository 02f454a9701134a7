// The kernels with AVX-512 (F, BW, VBMI and VBMI2), chosen at run time on CPUs that have them.
// VBMI's vpermb looks up 64 bytes at once in a 128-byte half of a 256-byte table, and VBMI2's
// vpcompressb packs the bytes of variable-length entries together. As with the AVX2 kernels,
// each function carries its own target attribute.

#include "table/DecodingKernels.h"
#include "table/KernelLoops.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))

#include <immintrin.h>

#define QUILLVANE_AVX512                                                                           \
    __attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,bmi,bmi2,popcnt")))
#define QUILLVANE_AVX512_INLINE                                                                    \
    __attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,bmi,bmi2,popcnt"),              \
                   always_inline)) inline

namespace decoding {

namespace {

// A 256-byte table in four registers.
struct Table256
{
    __m512i quarter[4];
};

QUILLVANE_AVX512_INLINE Table256 LoadTable(const std::uint8_t* table)
{
    Table256 t;
    for (int k = 0; k < 4; ++k)
        t.quarter[k] = _mm512_load_si512(table + 64 * k);
    return t;
}

// table[x] for each byte x: vpermt2b looks up the low 7 bits in two quarters, the top bit picks
// the half.
QUILLVANE_AVX512_INLINE __m512i Lookup(__m512i x, const Table256& t)
{
    const __m512i low = _mm512_permutex2var_epi8(t.quarter[0], x, t.quarter[1]);
    const __m512i high = _mm512_permutex2var_epi8(t.quarter[2], x, t.quarter[3]);
    return _mm512_mask_blend_epi8(_mm512_movepi8_mask(x), low, high);
}

// The mask of the first n (< 64) bytes.
QUILLVANE_AVX512_INLINE __mmask64 FirstBytes(std::size_t n)
{
    return _bzhi_u64(~0ULL, static_cast<unsigned>(n));
}

QUILLVANE_AVX512 char* DecodeOneByte(const Tables& t, const unsigned char* in, std::size_t n,
                                     char* out)
{
    const Table256 map = LoadTable(t.map.data());
    std::size_t i = 0;
    for (; i + 64 <= n; i += 64)
        _mm512_storeu_si512(out + i, Lookup(_mm512_loadu_si512(in + i), map));
    if (i < n) {
        // Masked loads and stores touch only the bytes the mask names.
        const __mmask64 rest = FirstBytes(n - i);
        _mm512_mask_storeu_epi8(out + i, rest, Lookup(_mm512_maskz_loadu_epi8(rest, in + i), map));
    }
    return out + n;
}

// Interleaving indexes for vpermt2b/w/d: element e of the result is element first + e / 2 of
// the first source for even e, of the second (the elements from Count on) for odd e. Elements
// are bytes for Count 64, words for 32, double words for 16.
template <int Count> QUILLVANE_AVX512_INLINE __m512i Interleave(int first)
{
    alignas(64) std::uint8_t bytes[64] = {};
    constexpr int Size = 64 / Count;
    for (int e = 0; e < Count; ++e)
        bytes[e * Size] = static_cast<std::uint8_t>((e & 1 ? Count : 0) + first + e / 2);
    return _mm512_load_si512(bytes);
}

// For registers holding the slots of 64 / Slot codes each: per register, the index of the code
// each byte belongs to (for spreading the lengths), and each byte's place in its slot.
template <int Slot> struct SlotLayout
{
    __m512i code[Slot];
    __m512i place;

    QUILLVANE_AVX512_INLINE SlotLayout()
    {
        alignas(64) std::uint8_t bytes[64];
        for (int r = 0; r < Slot; ++r) {
            for (int b = 0; b < 64; ++b)
                bytes[b] = static_cast<std::uint8_t>(64 / Slot * r + b / Slot);
            code[r] = _mm512_load_si512(bytes);
        }
        for (int b = 0; b < 64; ++b)
            bytes[b] = static_cast<std::uint8_t>(b % Slot);
        place = _mm512_load_si512(bytes);
    }
};

// Stores the slots one register after another, each compressed to the first `length` bytes of
// every slot. Each store writes 64 bytes, the next one overwriting what lies past the kept ones.
template <int Slot>
QUILLVANE_AVX512_INLINE char* StoreSlots(const __m512i* slots, __m512i lengths,
                                         const SlotLayout<Slot>& layout, char* out)
{
#pragma GCC unroll 8
    for (int r = 0; r < Slot; ++r) {
        // vpermt2b rather than vpermb: GCC 12 warns about the undefined value in the latter.
        const __m512i spread = _mm512_permutex2var_epi8(lengths, layout.code[r], lengths);
        const __mmask64 keep = _mm512_cmplt_epu8_mask(layout.place, spread);
        _mm512_storeu_si512(out, _mm512_maskz_compress_epi8(keep, slots[r]));
        out += _mm_popcnt_u64(keep);
    }
    return out;
}

// The bytes of the entries of 64 codes, Slot bytes per code, in Slot registers of 64 / Slot
// codes each: from the planes (byte j of each code's entry, Planes of them, zero past those)
// interleaved bytewise into pairs, the pairs wordwise into quads (and, for Slot 8, the quads
// doublewise into eights). Where the upper half of an 8-byte slot holds one or two planes (entries
// of five or six bytes), one masked vpermt2b per register places them.
template <int Slot, int Planes> struct SlotBuilder
{
    __m512i bytesLow, bytesHigh, wordsLow, wordsHigh, dwordsLow, dwordsHigh;
    // Byte 4i of element q: code 16q + i (of the first source; of the second at 4i + 1).
    __m512i spreadUpper[4];

    QUILLVANE_AVX512_INLINE SlotBuilder()
        : bytesLow(Interleave<64>(0)), bytesHigh(Interleave<64>(32)), wordsLow(Interleave<32>(0)),
          wordsHigh(Interleave<32>(16)), dwordsLow(Interleave<16>(0)), dwordsHigh(Interleave<16>(8))
    {
        alignas(64) std::uint8_t bytes[64];
        for (int q = 0; q < 4; ++q) {
            for (int b = 0; b < 64; ++b)
                bytes[b] = static_cast<std::uint8_t>(16 * q + b / 4 + (b % 4 == 1 ? 64 : 0));
            spreadUpper[q] = _mm512_load_si512(bytes);
        }
    }

    // Bytes first and first + 1 of codes 0-31 (into pair[0]) and 32-63 (pair[1]).
    QUILLVANE_AVX512_INLINE void Pair(__m512i a, __m512i b, __m512i* pair) const
    {
        pair[0] = _mm512_permutex2var_epi8(a, bytesLow, b);
        pair[1] = _mm512_permutex2var_epi8(a, bytesHigh, b);
    }

    // Four bytes of codes 0-15, 16-31, 32-47, 48-63 from two pairs.
    QUILLVANE_AVX512_INLINE void Quad(const __m512i* low, const __m512i* high, __m512i* quad) const
    {
        for (int h = 0; h < 2; ++h) {
            quad[2 * h] = _mm512_permutex2var_epi16(low[h], wordsLow, high[h]);
            quad[2 * h + 1] = _mm512_permutex2var_epi16(low[h], wordsHigh, high[h]);
        }
    }

    QUILLVANE_AVX512_INLINE void Build(const __m512i* planes, __m512i* slots) const
    {
        const __m512i zero = _mm512_setzero_si512();
        __m512i low[2], high[2];
        Pair(planes[0], Planes > 1 ? planes[1] : zero, low);
        if constexpr (Planes > 2)
            Pair(planes[2], Planes > 3 ? planes[3] : zero, high);
        else
            high[0] = high[1] = zero;
        if constexpr (Slot == 4) {
            Quad(low, high, slots);
            return;
        } else {
            __m512i quads[4];
            Quad(low, high, quads);
            __m512i upper[4];
            if constexpr (Planes <= 6) {
                // One or two bytes per code, at the start of each double word: byte 4i of
                // upper[q] from code 16q + i of the fifth plane, byte 4i + 1 of the sixth.
                for (int q = 0; q < 4; ++q)
                    upper[q] = _mm512_maskz_permutex2var_epi8(
                        Planes == 5 ? 0x1111111111111111 : 0x3333333333333333, planes[4],
                        spreadUpper[q], Planes == 5 ? zero : planes[5]);
            } else {
                __m512i pairLow[2], pairHigh[2];
                Pair(planes[4], planes[5], pairLow);
                Pair(planes[6], Planes > 7 ? planes[7] : zero, pairHigh);
                Quad(pairLow, pairHigh, upper);
            }
            for (int q = 0; q < 4; ++q) {
                slots[2 * q] = _mm512_permutex2var_epi32(quads[q], dwordsLow, upper[q]);
                slots[2 * q + 1] = _mm512_permutex2var_epi32(quads[q], dwordsHigh, upper[q]);
            }
        }
    }
};

// Tables with special codes whose entries have at most Planes bytes (Slot the next of 4 and 8),
// except for "over" codes (with AnyOver) that go through the general loop with their block.
// Per block of 64 codes: the lengths looked up; a block without special codes is mapped and
// stored whole; otherwise the bytes of every entry are looked up plane by plane, put into
// slots and compressed to their lengths.
template <int Slot, int Planes, bool AnyOver, bool AnyLong>
QUILLVANE_AVX512 char* DecodeWithSpecials(const Tables& t, const unsigned char* in, std::size_t n,
                                          char* out)
{
    const Table256 lengthTable = LoadTable(t.lengths8.data());
    const __m512i ones = _mm512_set1_epi8(1);
    const __m512i slotBytes = _mm512_set1_epi8(Slot);
    const SlotBuilder<Slot, Planes> builder;
    const SlotLayout<Slot> layout;

    std::size_t i = 0;
    for (; i + 64 <= n; i += 64) {
        const __m512i x = _mm512_loadu_si512(in + i);
        const __m512i lengths = Lookup(x, lengthTable);
        if (_mm512_cmpneq_epi8_mask(lengths, ones) == 0) {
            _mm512_storeu_si512(out, Lookup(x, LoadTable(t.map.data())));
            out += 64;
            continue;
        }
        if (AnyOver && _mm512_cmpgt_epu8_mask(lengths, slotBytes) != 0) {
            out = ExpandSlots<AnyLong>(t, in + i, 64, out);
            continue;
        }
        __m512i planes[Planes];
#pragma GCC unroll 8
        for (int j = 0; j < Planes; ++j)
            planes[j] = Lookup(x, LoadTable(t.planes[j]));
        __m512i slots[Slot];
        builder.Build(planes, slots);
        out = StoreSlots<Slot>(slots, lengths, layout, out);
    }
    return ExpandSlots<AnyLong>(t, in + i, n - i, out);
}

QUILLVANE_AVX512 char* DecodeAvx512(const Tables& t, const unsigned char* in, std::size_t n,
                                    char* out)
{
    if (!t.anySpecial) {
        if (t.identity) {
            std::memcpy(out, in, n);
            return out + n;
        }
        return DecodeOneByte(t, in, n, out);
    }
    switch (t.maxLength) {
    case 0:
    case 1:
    case 2:
        return DecodeWithSpecials<4, 2, false, false>(t, in, n, out);
    case 3:
        return DecodeWithSpecials<4, 3, false, false>(t, in, n, out);
    case 4:
        return DecodeWithSpecials<4, 4, false, false>(t, in, n, out);
    case 5:
        return DecodeWithSpecials<8, 5, false, false>(t, in, n, out);
    case 6:
        return DecodeWithSpecials<8, 6, false, false>(t, in, n, out);
    case 7:
        return DecodeWithSpecials<8, 7, false, false>(t, in, n, out);
    case 8:
        return DecodeWithSpecials<8, 8, false, true>(t, in, n, out);
    default:
        return DecodeWithSpecials<8, 8, true, true>(t, in, n, out);
    }
}

QUILLVANE_AVX512 std::size_t DecodedLengthAvx512(const Tables& t, const unsigned char* in,
                                                 std::size_t n)
{
    if (!t.anySpecial)
        return n;
    if (t.maxLength > 255)
        return PlainKernels().decodedLength(t, in, n);
    const Table256 lengthTable = LoadTable(t.lengths8.data());
    __m512i sums = _mm512_setzero_si512();
    std::size_t i = 0;
    for (; i + 64 <= n; i += 64) {
        const __m512i lengths = Lookup(_mm512_loadu_si512(in + i), lengthTable);
        sums = _mm512_add_epi64(sums, _mm512_sad_epu8(lengths, _mm512_setzero_si512()));
    }
    alignas(64) std::uint64_t lanes[8];
    _mm512_store_si512(lanes, sums);
    std::size_t total = 0;
    for (const std::uint64_t lane : lanes)
        total += lane;
    for (; i < n; ++i)
        total += t.lengths[in[i]];
    return total;
}

QUILLVANE_AVX512 bool HasSpecialAvx512(const Tables& t, const unsigned char* in, std::size_t n)
{
    if (!t.anySpecial)
        return false;
    const Table256 lengthTable = LoadTable(t.lengths8.data());
    const __m512i ones = _mm512_set1_epi8(1);
    std::size_t i = 0;
    for (; i + 64 <= n; i += 64) {
        if (_mm512_cmpneq_epi8_mask(Lookup(_mm512_loadu_si512(in + i), lengthTable), ones) != 0)
            return true;
    }
    if (i == n)
        return false;
    const __mmask64 rest = FirstBytes(n - i);
    const __m512i lengths = Lookup(_mm512_maskz_loadu_epi8(rest, in + i), lengthTable);
    return _mm512_mask_cmpneq_epi8_mask(rest, lengths, ones) != 0;
}

QUILLVANE_AVX512 char* WrapAvx512(const char* in, std::size_t n, std::size_t width,
                                  std::size_t& column, char* out)
{
    return WrapAny(in, n, width, column, out);
}

} // namespace

const KernelSet& Avx512Kernels()
{
    static constexpr KernelSet set{DecodeAvx512, DecodedLengthAvx512, HasSpecialAvx512, WrapAvx512};
    return set;
}

} // namespace decoding

#else

namespace decoding {

const KernelSet& Avx512Kernels()
{
    return Avx2Kernels();
}

} // namespace decoding

#endif
