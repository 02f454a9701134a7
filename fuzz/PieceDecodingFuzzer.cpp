/*
 * Turns one fuzz input into settings, a table and up to three texts, then holds DecodeInPieces to
 * the slow reference. The values are drawn in a fixed order (width, output charset, threads, piece
 * size, table, number of texts), and the texts use what is left. Each text is written to a memory
 * file and also decoded into the expected output, so both sides see the same bytes.
 */
#include "ReferenceDecoding.h"
#include "cli/PieceDecoding.h"
#include "fuzz/Require.h"
#include "fuzz/TableFromInput.h"
#include "source/FileDescriptor.h"
#include "table/Utf8Table.h"

#include <cstdint>
#include <string>
#include <sys/mman.h>
#include <vector>

namespace {

constexpr std::size_t MaxWidth = 160;
constexpr std::size_t MaxThreads = 8;
constexpr std::size_t MaxPiece = 300;
constexpr std::size_t MaxInputs = 3;

// A file in memory holding `bytes`, named by its /proc/self/fd path.
class MemoryFile
{
public:
    explicit MemoryFile(std::string_view bytes) : m_fd(memfd_create("input", MFD_CLOEXEC))
    {
        Require(m_fd.get() >= 0 && WriteAll(m_fd.get(), bytes), "a memory file holds the input");
    }
    // The path names an open descriptor of this process, so it is good only while this object
    // holds m_fd.
    std::string path() const { return "/proc/self/fd/" + std::to_string(m_fd.get()); }

private:
    FileDescriptor m_fd;
};

} // namespace

// The inputs decoded in pieces on several threads give exactly what decoding them one after
// another gives: each input through the slow reference, wrapped on its own.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    PieceDecoding settings;
    settings.width = input.ConsumeIntegralInRange<std::size_t>(0, MaxWidth);
    const bool utf8 = input.ConsumeBool();
    if (utf8)
        settings.characters = Windows1251Utf8Table();
    settings.threads = input.ConsumeIntegralInRange<std::size_t>(1, MaxThreads);
    settings.pieceBytes = input.ConsumeIntegralInRange<std::size_t>(1, MaxPiece);
    const SubstitutionTable table = ConsumeTable(input);
    const std::size_t count = input.ConsumeIntegralInRange<std::size_t>(1, MaxInputs);

    // Kept in scope past DecodeInPieces, since the paths refer to these descriptors.
    std::vector<MemoryFile> files;
    std::vector<std::optional<std::string>> paths;
    std::string expected;
    for (std::size_t k = 0; k < count; ++k) {
        // The last text takes the rest of the input; once the data runs out, texts are empty, so
        // empty files are tried too.
        const std::string text = k + 1 == count ? input.ConsumeRemainingBytesAsString()
                                                : input.ConsumeRandomLengthString(4096);
        files.emplace_back(text);
        paths.emplace_back(files.back().path());
        expected += ReferenceDecodeAndWrap(text, table, settings.width);
    }
    // Converted after wrapping, so the width counts Windows-1251 bytes and not the longer UTF-8
    // sequences.
    if (utf8)
        expected = ConvertWindows1251ToUtf8(expected);

    std::string out;
    InputSequence inputs(paths);
    const Result<void> result = DecodeInPieces(inputs, table, settings, [&](std::string_view b) {
        out += b;
        return Result<void>();
    });
    Require(result.ok(), "the pieces decode without failure");
    Require(out == expected, "the pieces, on any number of threads, give the inputs decoded one "
                             "after another");
    return 0;
}
