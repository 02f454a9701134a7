/*
 * Checks conversion from Windows-1251 to UTF-8 against iconv, then checks two ways of getting the
 * same UTF-8 by decoding: through a ready-made table and through a fuzzed table whose entries were
 * converted beforehand.
 */
#include "fuzz/Require.h"
#include "fuzz/TableFromInput.h"
#include "table/Decoding.h"
#include "table/Utf8Table.h"

#include <array>
#include <cstdint>
#include <iconv.h>

namespace {

// The UTF-8 of every byte as glibc's own CP1251 converter gives it, an implementation apart
// from ours. It has no character for 0x98, which we map to U+0098.
std::array<std::string, 256> BuildIconvUtf8()
{
    std::array<std::string, 256> utf8;
    const iconv_t converter = iconv_open("UTF-8", "CP1251");
    Require(converter != reinterpret_cast<iconv_t>(-1), "glibc converts from CP1251");
    for (int c = 0; c < 256; ++c) {
        char in = static_cast<char>(c);
        char out[8];
        // iconv advances both pointers and lowers both counts, so they are set afresh for each
        // byte.
        char* inPointer = &in;
        char* outPointer = out;
        std::size_t inLeft = 1;
        std::size_t outLeft = sizeof out;
        // On success outPointer stands just past the bytes written: 0xC0 gives D0 90, so two bytes
        // are taken. A byte that fails leaves its string empty.
        if (iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) == 0)
            utf8[c].assign(out, outPointer);
    }
    iconv_close(converter);
    utf8[0x98] = "\xC2\x98";
    return utf8;
}

std::string IconvUtf8(std::string_view text)
{
    // Built on the first call and kept for later inputs, which saves 256 conversions per run.
    static const std::array<std::string, 256> utf8 = BuildIconvUtf8();
    std::string converted;
    for (const char c : text)
        converted += utf8[static_cast<std::uint8_t>(c)];
    return converted;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const SubstitutionTable table = ConsumeTable(input);
    const std::string source = input.ConsumeRemainingBytesAsString();

    const std::string utf8 = ConvertWindows1251ToUtf8(source);
    Require(utf8 == IconvUtf8(source), "ConvertWindows1251ToUtf8 agrees with iconv");
    Require(Decode(source, Windows1251Utf8Table()) == utf8,
            "decoding through Windows1251Utf8Table converts to UTF-8");
    // Conversion works byte by byte, so converting entries and then joining them must equal
    // joining first and converting after.
    Require(Decode(source, ConvertToUtf8(table)) == ConvertWindows1251ToUtf8(Decode(source, table)),
            "decoding through the converted table gives the UTF-8 of decoding through the table");
    return 0;
}
