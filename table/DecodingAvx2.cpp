// The kernels with AVX2, chosen at run time on CPUs that have it. Each function carries its own
// target attribute rather than the file a -mavx2 flag, so that no inline function compiled here
// with AVX2 can stand in for its plain twin elsewhere in the program.

#include "table/DecodingKernels.h"
#include "table/KernelLoops.h"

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

template <bool UpperOnly> QUILLVANE_AVX2_INLINE __m256i Lookup(__m256i x, const Rows& r)
{
    const Selectors s{_mm256_and_si256(x, _mm256_set1_epi8(0x0F)), _mm256_slli_epi16(x, 3),
                      _mm256_slli_epi16(x, 2), _mm256_slli_epi16(x, 1)};
    if constexpr (UpperOnly)
        return _mm256_blendv_epi8(x, Pick8Rows(r, 8, s), x);
    else
        return _mm256_blendv_epi8(Pick8Rows(r, 0, s), Pick8Rows(r, 8, s), x);
}

// Nonzero where the bytes of x hold a code of the set.
struct SetTest
{
    __m256i low, high, bitOfRow;
};

QUILLVANE_AVX2_INLINE SetTest LoadSetTest(const CodeSet& set)
{
    return {LoadBothLanes(set.low.data()), LoadBothLanes(set.high.data()),
            _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128, //
                             1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128)};
}

QUILLVANE_AVX2_INLINE __m256i InSet(__m256i x, const SetTest& s)
{
    // vpshufb gives 0 where the index byte has its top bit set: the low set answers for codes
    // below 0x80 only, the high set (indexed by x ^ 0x80) for the others.
    const __m256i setBits =
        _mm256_or_si256(_mm256_shuffle_epi8(s.low, x),
                        _mm256_shuffle_epi8(s.high, _mm256_xor_si256(x, _mm256_set1_epi8(-128))));
    const __m256i row = _mm256_and_si256(_mm256_srli_epi16(x, 4), _mm256_set1_epi8(0x0F));
    return _mm256_and_si256(setBits, _mm256_shuffle_epi8(s.bitOfRow, row));
}

// One bit per byte of x: set where the byte holds a code of the set.
QUILLVANE_AVX2_INLINE std::uint32_t InSetMask(__m256i x, const SetTest& s)
{
    const __m256i outside = _mm256_cmpeq_epi8(InSet(x, s), _mm256_setzero_si256());
    return ~static_cast<std::uint32_t>(_mm256_movemask_epi8(outside));
}

enum class Map
{
    Identity,
    TwoRows,  // up to 2 rows changed
    FourRows, // up to 4 rows changed
    UpperOnly,
    Full,
};

// The rows a table changes, each with its XOR changes, for the TwoRows and FourRows lookups.
struct ChangedRows
{
    __m256i rowBits[4];
    __m256i changes[4];
};

QUILLVANE_AVX2_INLINE ChangedRows LoadChangedRows(const Tables& t)
{
    ChangedRows r;
    for (int k = 0; k < 4; ++k) {
        r.rowBits[k] = _mm256_set1_epi8(static_cast<char>(t.changedRows[k] << 4));
        r.changes[k] = LoadBothLanes(t.rowChanges[k]);
    }
    return r;
}

// x with the changes of the named rows applied. Bytes of row h become 0-15 when XORed with
// h << 4; adding 0x70 with saturation sets the top bit of all other bytes, for which vpshufb
// gives 0, so each row changes its own codes only.
template <int RowCount> QUILLVANE_AVX2_INLINE __m256i PatchRows(__m256i x, const ChangedRows& r)
{
    __m256i y = x;
    for (int k = 0; k < RowCount; ++k) {
        const __m256i index =
            _mm256_adds_epu8(_mm256_xor_si256(x, r.rowBits[k]), _mm256_set1_epi8(0x70));
        y = _mm256_xor_si256(y, _mm256_shuffle_epi8(r.changes[k], index));
    }
    return y;
}

template <Map M>
QUILLVANE_AVX2_INLINE __m256i MapBlock(__m256i x, const Rows& rows, const ChangedRows& changed)
{
    if constexpr (M == Map::TwoRows)
        return PatchRows<2>(x, changed);
    else if constexpr (M == Map::FourRows)
        return PatchRows<4>(x, changed);
    else if constexpr (M == Map::UpperOnly)
        return Lookup<true>(x, rows);
    else if constexpr (M == Map::Full)
        return Lookup<false>(x, rows);
    else
        return x;
}

// Tables of one-byte entries only: 32 codes per step through the vector lookup.
template <Map M>
QUILLVANE_AVX2 char* DecodeOneByte(const Tables& t, const unsigned char* in, std::size_t n,
                                   char* out)
{
    const Rows rows = LoadRows(t.map.data());
    const ChangedRows changed = LoadChangedRows(t);
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), MapBlock<M>(x, rows, changed));
    }
    return ExpandSlots<false>(t, in + i, n - i, out + i);
}

// Shuffles that keep, of 8 first bytes interleaved with 8 second bytes, the first bytes and the
// second bytes whose bit is set in the index: the left-packed entries of 8 codes of one or two
// bytes each.
struct PackShuffles
{
    alignas(16) std::uint8_t shuffle[256][16];
};

constexpr PackShuffles MakePackShuffles()
{
    PackShuffles p{};
    for (int mask = 0; mask < 256; ++mask) {
        int j = 0;
        for (int k = 0; k < 8; ++k) {
            p.shuffle[mask][j++] = static_cast<std::uint8_t>(2 * k);
            if (mask & (1 << k))
                p.shuffle[mask][j++] = static_cast<std::uint8_t>(2 * k + 1);
        }
        for (; j < 16; ++j)
            p.shuffle[mask][j] = 0x80;
    }
    return p;
}

constexpr PackShuffles Packs = MakePackShuffles();

QUILLVANE_AVX2_INLINE char* PutPacked(__m128i interleaved, unsigned mask, char* out)
{
    const __m128i shuffle = _mm_load_si128(reinterpret_cast<const __m128i*>(Packs.shuffle[mask]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(interleaved, shuffle));
    return out + 8 + __builtin_popcount(mask);
}

// 32 codes whose entries are all one or two bytes long; `doubles` marks the two-byte ones.
QUILLVANE_AVX2_INLINE char* PutOnesAndTwos(__m256i first, __m256i second, std::uint32_t doubles,
                                           char* out)
{
    const __m256i lo = _mm256_unpacklo_epi8(first, second); // codes 0-7 | 16-23
    const __m256i hi = _mm256_unpackhi_epi8(first, second); // codes 8-15 | 24-31
    out = PutPacked(_mm256_castsi256_si128(lo), doubles & 0xFF, out);
    out = PutPacked(_mm256_castsi256_si128(hi), (doubles >> 8) & 0xFF, out);
    out = PutPacked(_mm256_extracti128_si256(lo, 1), (doubles >> 16) & 0xFF, out);
    return PutPacked(_mm256_extracti128_si256(hi, 1), doubles >> 24, out);
}

// Blocks with more special codes than this have their runs of one-byte entries copied no more;
// they go through the two planes when their entries are one or two bytes long, or else through
// the slots code by code.
constexpr int SparseSpecials = 6;
// Codes per piece of the two passes: the mapped bytes stay in the L1 cache between them.
constexpr std::size_t PieceBlocks = 64;

// Copies `count` (at most 32) bytes from `from`, with one 32-byte copy when 32 bytes can be read.
QUILLVANE_AVX2_INLINE void CopyRun(char* out, const unsigned char* from, std::size_t count,
                                   bool whole)
{
    if (whole)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from)));
    else
        std::memcpy(out, from, count);
}

// Tables with special codes, in two passes over pieces of 2 KiB. The first maps every code
// through the vector lookup and notes where the special (and odd) codes are, one bit per code.
// The second copies each block: whole when it holds no special code; as runs of mapped bytes
// with 32-byte copies and the entries of the few special codes between them; through a second
// lookup (the second bytes) and a pack when every entry in it is one or two bytes long; else
// code by code through the slots. Storing the mapped bytes a pass ahead lets the second pass
// load them at any offset: a load from a store still in flight would stall. Where the lookup
// leaves every code as it is, the second pass copies from the input instead.
template <Map M, bool AnyLong, bool AnyDouble>
QUILLVANE_AVX2 char* DecodeWithSpecials(const Tables& t, const unsigned char* in, std::size_t n,
                                        char* out)
{
    constexpr bool FromInput = M == Map::Identity;
    const Rows rows = LoadRows(t.map.data());
    const SetTest special = LoadSetTest(t.specialSet);
    const SetTest odd = LoadSetTest(t.oddSet);
    const Rows seconds = LoadRows(t.second.data());
    const ChangedRows changed = LoadChangedRows(t);
    // The mapped bytes, and 32 more read by the copy after a special code at a piece's end.
    alignas(32) unsigned char mapped[FromInput ? 1 : PieceBlocks * 32 + 32];
    std::uint32_t specials[PieceBlocks];
    std::uint32_t odds[PieceBlocks];
    if (!FromInput)
        std::memset(mapped + PieceBlocks * 32, 0, 32);
    const unsigned char* const end = in + n;
    while (n >= 32) {
        const std::size_t blocks = std::min(n / 32, PieceBlocks);
        for (std::size_t b = 0; b < blocks; ++b) {
            const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 32 * b));
            specials[b] = InSetMask(x, special);
            if (AnyDouble)
                odds[b] = InSetMask(x, odd);
            if (!FromInput)
                _mm256_store_si256(reinterpret_cast<__m256i*>(mapped + 32 * b),
                                   MapBlock<M>(x, rows, changed));
        }
        for (std::size_t b = 0; b < blocks; ++b) {
            std::uint32_t m = specials[b];
            const unsigned char* src = FromInput ? in + 32 * b : mapped + 32 * b;
            if (m == 0) {
                CopyRun(out, src, 32, true);
                out += 32;
                continue;
            }
            if (__builtin_popcount(m) > SparseSpecials) {
                if (AnyDouble && odds[b] == 0) {
                    const __m256i x =
                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 32 * b));
                    const __m256i first =
                        FromInput ? x : _mm256_load_si256(reinterpret_cast<const __m256i*>(src));
                    out = PutOnesAndTwos(first, Lookup<false>(x, seconds), m, out);
                } else {
                    out = ExpandSlots<AnyLong>(t, in + 32 * b, 32, out);
                }
                continue;
            }
            // Copies of 32 bytes from the input may not run past its end.
            const bool whole = !FromInput || end - src >= 64;
            unsigned pos = 0;
            do {
                const unsigned k = static_cast<unsigned>(__builtin_ctz(m));
                CopyRun(out, src + pos, k - pos, whole);
                out += k - pos;
                out = PutSlot<AnyLong>(t, in[32 * b + k], out);
                pos = k + 1;
                m &= m - 1;
            } while (m != 0);
            CopyRun(out, src + pos, 32 - pos, whole);
            out += 32 - pos;
        }
        in += 32 * blocks;
        n -= 32 * blocks;
    }
    return ExpandSlots<AnyLong>(t, in, n, out);
}

template <Map M>
QUILLVANE_AVX2 char* DecodeWithMap(const Tables& t, const unsigned char* in, std::size_t n,
                                   char* out)
{
    if (!t.anySpecial)
        return DecodeOneByte<M>(t, in, n, out);
    if (t.anyLong)
        return t.anyDouble ? DecodeWithSpecials<M, true, true>(t, in, n, out)
                           : DecodeWithSpecials<M, true, false>(t, in, n, out);
    return t.anyDouble ? DecodeWithSpecials<M, false, true>(t, in, n, out)
                       : DecodeWithSpecials<M, false, false>(t, in, n, out);
}

QUILLVANE_AVX2 char* DecodeAvx2(const Tables& t, const unsigned char* in, std::size_t n, char* out)
{
    if (t.identity && !t.anySpecial) {
        std::memcpy(out, in, n);
        return out + n;
    }
    if (t.identity)
        return DecodeWithMap<Map::Identity>(t, in, n, out);
    if (t.changedRowCount <= 2)
        return DecodeWithMap<Map::TwoRows>(t, in, n, out);
    if (t.changedRowCount <= 4)
        return DecodeWithMap<Map::FourRows>(t, in, n, out);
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
    const SetTest special = LoadSetTest(t.specialSet);
    __m256i sums = _mm256_setzero_si256();
    std::size_t plain = 0;
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        const __m256i bits = InSet(x, special);
        if (_mm256_testz_si256(bits, bits)) {
            plain += 32;
            continue;
        }
        sums =
            _mm256_add_epi64(sums, _mm256_sad_epu8(Lookup<false>(x, rows), _mm256_setzero_si256()));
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
    const SetTest special = LoadSetTest(t.specialSet);
    std::size_t i = 0;
    for (; i + 128 <= n; i += 128) {
        __m256i any = _mm256_setzero_si256();
        for (int k = 0; k < 4; ++k) {
            const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i + 32 * k));
            any = _mm256_or_si256(any, InSet(x, special));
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

QUILLVANE_AVX2 char* WrapAvx2(const char* in, std::size_t n, std::size_t width, std::size_t& column,
                              char* out)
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
