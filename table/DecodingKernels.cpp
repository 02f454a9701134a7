#include "table/DecodingKernels.h"

namespace decoding {

bool CpuHas(Kernels kernels)
{
    switch (kernels) {
    case Kernels::Best:
    case Kernels::Plain:
        return true;
    case Kernels::Avx2:
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    {
        static const bool has = [] {
            __builtin_cpu_init();
            return __builtin_cpu_supports("avx2") != 0;
        }();
        return has;
    }
#else
        return false;
#endif
    }
    return false;
}

std::vector<Kernels> AvailableKernels()
{
    std::vector<Kernels> available;
    for (Kernels k : {Kernels::Plain, Kernels::Avx2}) {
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
    }
    return "?";
}

Kernels Resolve(Kernels kernels)
{
    if (kernels == Kernels::Plain)
        return kernels;
    return CpuHas(Kernels::Avx2) ? Kernels::Avx2 : Kernels::Plain;
}

const KernelSet& KernelsFor(Kernels kernels)
{
    return Resolve(kernels) == Kernels::Avx2 ? Avx2Kernels() : PlainKernels();
}

} // namespace decoding
