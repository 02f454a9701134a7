#include "table/DecodingKernels.h"

#include <array>

namespace decoding {

namespace {

// One kernel set: its name, whether the CPU has the instructions it needs, and its kernels.
struct KernelSetEntry
{
    Kernels kernels;
    const char* name;
    bool (*cpuSupports)();
    const KernelSet& (*set)();
};

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
// __builtin_cpu_supports takes only a literal, so each set names its instructions in code.
bool SupportsAvx512()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2");
}

bool SupportsAvx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
#else
bool SupportsAvx512()
{
    return false;
}

bool SupportsAvx2()
{
    return false;
}
#endif

bool SupportsPlain()
{
    return true;
}

// The kernel sets, best first; a set the CPU lacks runs as the first one after it that it has.
// The last needs nothing.
constexpr std::array<KernelSetEntry, 3> Sets = {{
    {Kernels::Avx512, "avx512", SupportsAvx512, Avx512Kernels},
    {Kernels::Avx2, "avx2", SupportsAvx2, Avx2Kernels},
    {Kernels::Plain, "plain", SupportsPlain, PlainKernels},
}};

// Where the set stands in Sets; Best stands for the first.
std::size_t PlaceOf(Kernels kernels)
{
    if (kernels == Kernels::Best)
        return 0;
    for (std::size_t i = 0; i < Sets.size(); ++i) {
        if (Sets[i].kernels == kernels)
            return i;
    }
    return 0;
}

// Whether the CPU has each set's instructions, asked once.
bool CpuHasSet(std::size_t place)
{
    static const std::array<bool, Sets.size()> has = [] {
        std::array<bool, Sets.size()> answers{};
        for (std::size_t i = 0; i < Sets.size(); ++i)
            answers[i] = Sets[i].cpuSupports();
        return answers;
    }();
    return has[place];
}

// The place of the set that runs for `kernels`: its own, or the first after it the CPU has.
std::size_t ResolvedPlace(Kernels kernels)
{
    std::size_t place = PlaceOf(kernels);
    while (!CpuHasSet(place))
        ++place;
    return place;
}

} // namespace

bool CpuHas(Kernels kernels)
{
    return kernels == Kernels::Best || CpuHasSet(PlaceOf(kernels));
}

std::vector<Kernels> AvailableKernels()
{
    std::vector<Kernels> available;
    for (std::size_t i = Sets.size(); i-- > 0;) {
        if (CpuHasSet(i))
            available.push_back(Sets[i].kernels);
    }
    return available;
}

const char* KernelsName(Kernels kernels)
{
    return kernels == Kernels::Best ? "best" : Sets[PlaceOf(kernels)].name;
}

Kernels Resolve(Kernels kernels)
{
    return Sets[ResolvedPlace(kernels)].kernels;
}

const KernelSet& KernelsFor(Kernels kernels)
{
    return Sets[ResolvedPlace(kernels)].set();
}

} // namespace decoding
