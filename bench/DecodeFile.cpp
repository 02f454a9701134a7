// decode-file: streams standard input through the stream decoder to standard output, the way a
// command-line decoder would, for timing against tr and iconv on the same file.
//
//   decode-file TABLE WIDTH [best|plain|avx2|avx512] < in > out   TABLE: see BenchTables()
//   decode-file --generate BYTES > file                    the benchmark text
//   decode-file --generate-random BYTES > file             random bytes
//   decode-file --tr-sets TABLE                            the two sets of the equivalent tr
//   decode-file --charset TABLE > file                     the table as a charset file

#include "BenchTexts.h"

#include "table/CharsetFile.h"
#include "table/ChunkDecoder.h"
#include "table/DecodingKernels.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

constexpr std::size_t ChunkBytes = 128 * 1024;

// Loops because write() may accept only part of the data. Any failure but an interruption ends the
// process here, so callers have no result to check.
void WriteAll(const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, data, size);
        if (n < 0) {
            // Nothing was written, so the same bytes are tried again.
            if (errno == EINTR)
                continue;
            std::perror("decode-file: write");
            std::exit(1);
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

// Holds one chunk at a time, so the input may be of any length. Returns the exit code: 1 when the
// buffer or a read fails, otherwise 0.
int Stream(const SubstitutionTable& table, std::size_t width, decoding::Kernels kernels)
{
    // Page-aligned: read() into a buffer that starts mid-page runs several times slower.
    void* block = nullptr;
    if (posix_memalign(&block, 4096, ChunkBytes) != 0)
        return 1;
    // Memory from posix_memalign() must go back through free(), not delete.
    std::unique_ptr<char, decltype(&std::free)> buffer(static_cast<char*>(block), &std::free);
    decoding::ChunkDecoder decoder(table, width, kernels);
    decoding::OutputBuffer out;
    // Can return true every time, because WriteAll() does not come back from a failed write.
    const decoding::Sink write = [](std::string_view bytes) {
        WriteAll(bytes.data(), bytes.size());
        return true;
    };
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buffer.get(), ChunkBytes);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            std::perror("decode-file: read");
            return 1;
        }
        // Zero means the end of input. A short read, as from a pipe, is simply a smaller chunk.
        if (n == 0)
            break;
        out.clear();
        decoder.Feed({buffer.get(), static_cast<std::size_t>(n)}, out, &write);
        // Bytes left in `out` follow those the sink has written, which keeps the output in order;
        // `out` is cleared before the next chunk so that they are not written twice.
        WriteAll(out.view().data(), out.size());
    }
    out.clear();
    // Called once, after the last chunk. It gets no sink, so its output is all in `out`.
    decoder.Finish(out);
    WriteAll(out.view().data(), out.size());
    return 0;
}

// Matches only the kernel sets available on this machine; any other name selects Best.
decoding::Kernels KernelsNamed(const char* name)
{
    for (decoding::Kernels k : decoding::AvailableKernels()) {
        if (std::strcmp(name, decoding::KernelsName(k)) == 0)
            return k;
    }
    return decoding::Kernels::Best;
}

} // namespace

int main(int argc, char** argv)
{
    // An unknown table name, or a table that tr cannot express, arrives here as an exception and
    // ends with exit code 1; wrong usage ends with 2.
    try {
        if (argc == 3 && std::strcmp(argv[1], "--generate") == 0) {
            const std::string text = GenerateBenchText(std::strtoull(argv[2], nullptr, 10));
            WriteAll(text.data(), text.size());
            return 0;
        }
        if (argc == 3 && std::strcmp(argv[1], "--generate-random") == 0) {
            const std::string bytes = GenerateRandomBytes(std::strtoull(argv[2], nullptr, 10));
            WriteAll(bytes.data(), bytes.size());
            return 0;
        }
        if (argc == 3 && std::strcmp(argv[1], "--charset") == 0) {
            const SubstitutionTable table = BenchTableNamed(argv[2]);
            // Checked before anything is written, so a refused table leaves standard output empty.
            if (!FindUnstorableEntries(table).empty()) {
                std::fprintf(stderr, "decode-file: table %s cannot be stored\n", argv[2]);
                return 1;
            }
            const std::string charset = WriteCharset(table);
            WriteAll(charset.data(), charset.size());
            return 0;
        }
        if (argc == 3 && std::strcmp(argv[1], "--tr-sets") == 0) {
            const auto [from, to] = TrSets(BenchTableNamed(argv[2]));
            // The sets are plain ASCII escapes, 1024 characters each, so %s cannot stop early at a
            // NUL byte.
            std::printf("%s\n%s\n", from.c_str(), to.c_str());
            return 0;
        }
        // Must come after the options: they too have three arguments, and "--tr-sets plain" would
        // otherwise be read as a table and a width.
        if (argc == 3 || argc == 4) {
            return Stream(BenchTableNamed(argv[1]), std::strtoull(argv[2], nullptr, 10),
                          argc == 4 ? KernelsNamed(argv[3]) : decoding::Kernels::Best);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "decode-file: %s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "usage: decode-file TABLE WIDTH [best|plain|avx2|avx512] < in > out\n"
                         "       decode-file --generate BYTES > file\n"
                         "       decode-file --generate-random BYTES > file\n"
                         "       decode-file --tr-sets TABLE\n"
                         "       decode-file --charset TABLE > file\n");
    return 2;
}
