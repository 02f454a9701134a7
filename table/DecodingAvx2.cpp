// The kernels with AVX2, chosen at run time on CPUs that have it. Each function carries its own
// target attribute rather than the file a -mavx2 flag, so that no inline function compiled here
// with AVX2 can stand in for its plain twin elsewhere in the program.

#include "table/DecodingKernels.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))

#include <immintrin.h>

#define QUILLVANE_AVX2 __attribute__((target("avx2")))
#define QUILLVANE_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline

namespace decoding {

namespace {

// The 16 rows of a 256-byte table, each in both 128-bit lanes, as vpshufb looks up within lanes.
struct Rows
{
    __m256i row[16];
};

QUILLVANE_AVX2_INLINE __m256i LoadBothLanes(const std::uint8_t* p)
{
    return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(p)));
}

QUILLVANE_AVX2_INLINE Rows LoadRows(const std::uint8_t* table)
{
    Rows r;
    for (int h = 0; h < 16; ++h)
        r.row[h] = LoadBothLanes(table + 16 * h);
    return r;
}

// table[x] for each byte x: the low nibble picks a byte in each of the 16 rows (or in the upper
// 8 only), then a tree of blends picks the row by bits 4, 5, 6 and 7. vpblendvb tests the top
// bit of each mask byte, so shifting x left by 3, 2, 1 and 0 brings each bit there.
struct Selectors
{
    __m256i lo, bit4, bit5, bit6;
};

QUILLVANE_AVX2_INLINE __m256i Pick8Rows(const Rows& r, int first, const Selectors& s)
{
    __m256i pairs[4];
    for (int k = 0; k < 4; ++k)
        pairs[k] = _mm256_blendv_epi8(_mm256_shuffle_epi8(r.row[first + 2 * k], s.lo),
                                      _mm256_shuffle_epi8(r.row[first + 2 * k + 1], s.lo), s.bit4);
    return _mm256_blendv_epi8(_mm256_blendv_epi8(pairs[0], pairs[1], s.bit5),
                              _mm256_blendv_epi8(pairs[2], pairs[3], s.bit5), s.bit6);
}

template <bool UpperOnly>
QUILLVANE_AVX2_INLINE __m256i Lookup(__m256i x, const Rows& r)
{
    const Selectors s{_mm256_and_si256(x, _mm256_set1_epi8(0x0F)), _mm256_slli_epi16(x, 3),
                      _mm256_slli_epi16(x, 2), _mm256_slli_epi16(x, 1)};
    if constexpr (UpperOnly)
        return _mm256_blendv_epi8(x, Pick8Rows(r, 8, s), x);
    else
        return _mm256_blendv_epi8(Pick8Rows(r, 0, s), Pick8Rows(r, 8, s), x);
}

// Nonzero (all bits of the test) where the bytes of x hold a special code.
struct SpecialTest
{
    __m256i low, high, bitOfRow;
};

QUILLVANE_AVX2_INLINE SpecialTest LoadSpecialTest(const Tables& t)
{
    return {LoadBothLanes(t.specialLow.data()), LoadBothLanes(t.specialHigh.data()),
            _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128, //
                             1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128)};
}

QUILLVANE_AVX2_INLINE __m256i SpecialBits(__m256i x, const SpecialTest& s)
{
    // vpshufb gives 0 where the index byte has its top bit set: the low set answers for codes
    // below 0x80 only, the high set (indexed by x ^ 0x80) for the others.
    const __m256i setBits =
        _mm256_or_si256(_mm256_shuffle_epi8(s.low, x),
                        _mm256_shuffle_epi8(s.high, _mm256_xor_si256(x, _mm256_set1_epi8(-128))));
    const __m256i row = _mm256_and_si256(_mm256_srli_epi16(x, 4), _mm256_set1_epi8(0x0F));
    return _mm256_and_si256(setBits, _mm256_shuffle_epi8(s.bitOfRow, row));
}

enum class Map
{
    Identity,
    UpperOnly,
    Full,
};

// 32 codes at a time through the vector lookup; a block that holds a special code, and the
// tail, go through the slots.
template <Map M, bool AnySpecial, bool AnyLong>
QUILLVANE_AVX2 char* DecodeBlocks(const Tables& t, const unsigned char* in, std::size_t n,
                                  char* out)
{
    const Rows rows = LoadRows(t.map.data());
    const SpecialTest special = LoadSpecialTest(t);
    const unsigned char* const end = in + n;
    while (end - in >= 32) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
        if (AnySpecial) {
            const __m256i bits = SpecialBits(x, special);
            if (!_mm256_testz_si256(bits, bits)) {
                out = ExpandSlots<AnyLong>(t, in, 32, out);
                in += 32;
                continue;
            }
        }
        __m256i y = x;
        if constexpr (M == Map::UpperOnly)
            y = Lookup<true>(x, rows);
        else if constexpr (M == Map::Full)
            y = Lookup<false>(x, rows);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), y);
        in += 32;
        out += 32;
    }
    return ExpandSlots<AnyLong>(t, in, static_cast<std::size_t>(end - in), out);
}

template <Map M>
QUILLVANE_AVX2 char* DecodeWithMap(const Tables& t, const unsigned char* in, std::size_t n, char* out)
{
    if (!t.anySpecial)
        return DecodeBlocks<M, false, false>(t, in, n, out);
    return t.anyLong ? DecodeBlocks<M, true, true>(t, in, n, out)
                     : DecodeBlocks<M, true, false>(t, in, n, out);
}

QUILLVANE_AVX2 char* DecodeAvx2(const Tables& t, const unsigned char* in, std::size_t n,
                                char* out)
{
    if (t.identity && !t.anySpecial) {
        std::memcpy(out, in, n);
        return out + n;
    }
    if (t.identity)
        return DecodeWithMap<Map::Identity>(t, in, n, out);
    if (t.asciiIdentity)
        return DecodeWithMap<Map::UpperOnly>(t, in, n, out);
    return DecodeWithMap<Map::Full>(t, in, n, out);
}

// Blocks without a special code count 32; the others have their lengths looked up like codes
// (while every entry is shorter than 256 bytes) and summed with vpsadbw.
QUILLVANE_AVX2 std::size_t DecodedLengthAvx2(const Tables& t, const unsigned char* in,
                                             std::size_t n)
{
    if (!t.anySpecial)
        return n;
    if (t.maxLength > 255)
        return PlainKernels().decodedLength(t, in, n);
    const Rows rows = LoadRows(t.lengths8.data());
    const SpecialTest special = LoadSpecialTest(t);
    __m256i sums = _mm256_setzero_si256();
    std::size_t plain = 0;
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        const __m256i bits = SpecialBits(x, special);
        if (_mm256_testz_si256(bits, bits)) {
            plain += 32;
            continue;
        }
        sums = _mm256_add_epi64(sums, _mm256_sad_epu8(Lookup<false>(x, rows),
                                                      _mm256_setzero_si256()));
    }
    alignas(32) std::uint64_t lanes[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), sums);
    std::size_t total = plain + lanes[0] + lanes[1] + lanes[2] + lanes[3];
    for (; i < n; ++i)
        total += t.lengths[in[i]];
    return total;
}

QUILLVANE_AVX2 bool HasSpecialAvx2(const Tables& t, const unsigned char* in, std::size_t n)
{
    if (!t.anySpecial)
        return false;
    const SpecialTest special = LoadSpecialTest(t);
    std::size_t i = 0;
    for (; i + 128 <= n; i += 128) {
        __m256i any = _mm256_setzero_si256();
        for (int k = 0; k < 4; ++k) {
            const __m256i x =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i + 32 * k));
            any = _mm256_or_si256(any, SpecialBits(x, special));
        }
        if (!_mm256_testz_si256(any, any))
            return true;
    }
    for (; i < n; ++i) {
        if (t.special[in[i]])
            return true;
    }
    return false;
}

QUILLVANE_AVX2 char* WrapAvx2(const char* in, std::size_t n, std::size_t width,
                              std::size_t& column, char* out)
{
    return WrapAny(in, n, width, column, out);
}

} // namespace

const KernelSet& Avx2Kernels()
{
    static constexpr KernelSet set{DecodeAvx2, DecodedLengthAvx2, HasSpecialAvx2, WrapAvx2};
    return set;
}

} // namespace decoding

#else

namespace decoding {

const KernelSet& Avx2Kernels()
{
    return PlainKernels();
}

} // namespace decoding

#endif
