#pragma once

// The machinery behind Decoding.h and StreamDecoder.h: the kernel sets that decode and wrap on
// prepared tables, a plain C++ set, an AVX2 set and an AVX-512 set, and the choice between them
// at run time.
// Not for use outside the table/ folder, except by tests and benchmarks, which name a kernel set
// to check or measure it.

#include "table/DecodingTables.h"
#include "table/SubstitutionTable.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace decoding {

// The instruction sets the kernels can use. Best is the fastest set the CPU has; a set the CPU
// lacks runs as the best one below it. DecodingKernels.cpp lists the sets, best first, each with
// its name, the instructions it needs and its kernels.
enum class Kernels
{
    Best,
    Plain,
    Avx2,
    Avx512, // AVX-512 F, BW, VBMI and VBMI2
};

bool CpuHas(Kernels kernels);

// Plain and every other set the CPU has: what tests and fuzzers check, each against the same
// reference.
std::vector<Kernels> AvailableKernels();

const char* KernelsName(Kernels kernels); // "best", "plain", "avx2", "avx512"

// The kernel set to run: Best resolved to what the CPU has, a set it lacks to one it has.
Kernels Resolve(Kernels kernels);

// Each kernel exists in every set, with the same contract.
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
const KernelSet& Avx2Kernels();   // only on a CPU with AVX2
const KernelSet& Avx512Kernels(); // only on a CPU with the AVX-512 of Kernels::Avx512
const KernelSet& KernelsFor(Kernels kernels);

// The length of `n` more characters wrapped at `width` (> 0), the open piece holding `column`.
constexpr std::size_t WrappedLength(std::size_t n, std::size_t width, std::size_t column)
{
    const std::size_t room = width - column;
    const std::size_t ends = n < room ? 0 : 1 + (n - room) / width; // pieces completed
    return n + 2 * ends;
}

// ::DecodeAndWrapInto with the named kernel set.
void DecodeAndWrapInto(std::string_view source, const SubstitutionTable& table, std::size_t width,
                       std::string& out, Kernels kernels);

} // namespace decoding
