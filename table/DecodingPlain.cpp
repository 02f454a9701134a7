// The kernels in plain C++, for CPUs without AVX2 (and the reference the AVX2 ones are tested
// against besides the per-character definition).

#include "table/DecodingKernels.h"
#include "table/KernelLoops.h"

namespace decoding {

namespace {

char* DecodePlain(const Tables& t, const unsigned char* in, std::size_t n, char* out)
{
    // Checking groups of codes for special ones, to map the others byte by byte, was slower
    // on text where a tenth of the codes are special.
    if (t.anySpecial)
        return t.anyLong ? ExpandSlots<true>(t, in, n, out) : ExpandSlots<false>(t, in, n, out);
    if (t.identity) {
        std::memcpy(out, in, n);
        return out + n;
    }
    const std::uint8_t* map = t.map.data();
#pragma GCC unroll 8
    for (std::size_t i = 0; i < n; ++i)
        out[i] = static_cast<char>(map[in[i]]);
    return out + n;
}

std::size_t DecodedLengthPlain(const Tables& t, const unsigned char* in, std::size_t n)
{
    if (!t.anySpecial)
        return n;
    // Four sums, so that the additions do not wait on each other.
    std::size_t sum[4] = {};
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        for (int k = 0; k < 4; ++k)
            sum[k] += t.lengths[in[i + k]];
    }
    for (; i < n; ++i)
        sum[0] += t.lengths[in[i]];
    return sum[0] + sum[1] + sum[2] + sum[3];
}

bool HasSpecialPlain(const Tables& t, const unsigned char* in, std::size_t n)
{
    if (!t.anySpecial)
        return false;
    constexpr std::size_t block = 256;
    for (std::size_t start = 0; start < n; start += block) {
        const std::size_t end = std::min(n, start + block);
        bool any = false;
        for (std::size_t i = start; i < end; ++i)
            any |= t.special[in[i]];
        if (any)
            return true;
    }
    return false;
}

char* WrapPlain(const char* in, std::size_t n, std::size_t width, std::size_t& column, char* out)
{
    return WrapAny(in, n, width, column, out);
}

} // namespace

const KernelSet& PlainKernels()
{
    static constexpr KernelSet set{DecodePlain, DecodedLengthPlain, HasSpecialPlain, WrapPlain};
    return set;
}

} // namespace decoding
