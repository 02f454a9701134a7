/*
 * Finds out which instruction sets the CPU offers and turns a requested kernel set into one that
 * can run. KernelsFor passes each request through Resolve, which steps down by asking CpuHas, and
 * then returns the matching set, so callers may name a set the CPU lacks.
 */
#include "table/DecodingKernels.h"

namespace decoding {

namespace {

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
bool CpuSupports(Kernels kernels)
{
    // Fills in the CPU data read below, which matters when a static initializer gets here before
    // the runtime has done so.
    __builtin_cpu_init();
    if (kernels == Kernels::Avx2)
        return __builtin_cpu_supports("avx2");
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2");
}
#else
bool CpuSupports(Kernels)
{
    return false;
}
#endif

} // namespace

bool CpuHas(Kernels kernels)
{
    // Function-local statics: the CPU is probed on the first call and later calls reuse the
    // answers.
    static const bool avx2 = CpuSupports(Kernels::Avx2);
    static const bool avx512 = CpuSupports(Kernels::Avx512);
    switch (kernels) {
    case Kernels::Best:
    case Kernels::Plain:
        return true;
    case Kernels::Avx2:
        return avx2;
    case Kernels::Avx512:
        return avx512;
    }
    return false;
}

std::vector<Kernels> AvailableKernels()
{
    std::vector<Kernels> available;
    for (Kernels k : {Kernels::Plain, Kernels::Avx2, Kernels::Avx512}) {
        if (CpuHas(k))
            available.push_back(k);
    }
    return available;
}

const char* KernelsName(Kernels kernels)
{
    switch (kernels) {
    case Kernels::Best:
        return "best";
    case Kernels::Plain:
        return "plain";
    case Kernels::Avx2:
        return "avx2";
    case Kernels::Avx512:
        return "avx512";
    }
    return "?";
}

Kernels Resolve(Kernels kernels)
{
    // The tests run from the highest set down, each seeing the result of the one before. With AVX2
    // but no AVX-512, Best becomes Avx512, then Avx2, and stays there.
    if (kernels == Kernels::Best)
        kernels = Kernels::Avx512;
    if (kernels == Kernels::Avx512 && !CpuHas(Kernels::Avx512))
        kernels = Kernels::Avx2;
    if (kernels == Kernels::Avx2 && !CpuHas(Kernels::Avx2))
        kernels = Kernels::Plain;
    return kernels;
}

const KernelSet& KernelsFor(Kernels kernels)
{
    switch (Resolve(kernels)) {
    case Kernels::Avx512:
        return Avx512Kernels();
    case Kernels::Avx2:
        return Avx2Kernels();
    default:
        return PlainKernels();
    }
}

} // namespace decoding
