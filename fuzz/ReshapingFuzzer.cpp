/*
 * Draws a line length and a text from the fuzz input and runs three reshaping functions on that
 * same text. Their results are held against slow references and against properties that can be
 * read off the text itself, such as length and letter case. The checks share no state, and the
 * first one that fails ends the process.
 */
#include "ReferenceDecoding.h"
#include "fuzz/ReferenceReshaping.h"
#include "fuzz/References.h"
#include "fuzz/Require.h"
#include "source/Reshaping.h"
#include "table/CaseConversion.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>

namespace {

constexpr std::size_t MaxLength = 160;

void CheckCapitaliseAfterPeriod(std::string_view text)
{
    const std::string result = CapitaliseAfterPeriod(text);
    Require(result == ReferenceCapitaliseAfterPeriod(text),
            "CapitaliseAfterPeriod equals its rules applied one character at a time");
    const std::string lower = ToLower1251(text);
    Require(result.size() == text.size(), "CapitaliseAfterPeriod keeps the length");
    Require(ToLower1251(result) == lower, "CapitaliseAfterPeriod changes only letter case");
    // The equal lengths required above make this position valid in the result too. An empty text,
    // or one of spaces alone, has no such character.
    const std::size_t first = text.find_first_not_of(' ');
    if (first != std::string_view::npos) {
        Require(result[first] == static_cast<char>(ToUpper1251(lower[first])),
                "CapitaliseAfterPeriod capitalises the first non-space character");
    }
}

void CheckCapitaliseAfterSpace(std::string_view text)
{
    std::string withoutSpaces(text);
    std::erase(withoutSpaces, ' ');
    const std::string result = CapitaliseAfterSpace(text);
    Require(result == ReferenceCapitaliseAfterSpace(text),
            "CapitaliseAfterSpace equals its rules applied one character at a time");
    Require(result.size() == withoutSpaces.size(),
            "CapitaliseAfterSpace removes exactly the spaces");
    Require(ToLower1251(result) == ToLower1251(withoutSpaces),
            "CapitaliseAfterSpace changes only letter case besides");
    // A text of nothing but spaces gives an empty result. The size check above ensures that
    // withoutSpaces[0] exists whenever result[0] does.
    if (!result.empty()) {
        Require(result[0] == static_cast<char>(ToUpper1251(ToLower1251(withoutSpaces[0]))),
                "CapitaliseAfterSpace capitalises the first character");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    // Starts at 1 because width 0 means no wrapping, and the pieces checked below need a real
    // length.
    const std::size_t length = input.ConsumeIntegralInRange<std::size_t>(1, MaxLength);
    const std::string text = input.ConsumeRemainingBytesAsString();

    const std::string lines = SplitIntoLines(text, length);
    Require(IsCutIntoPieces(lines, text, length),
            "SplitIntoLines cuts into full pieces, each followed by CR LF");
    Require(lines == ReferenceWrap(text, length), "SplitIntoLines equals the slow wrapping");
    CheckCapitaliseAfterPeriod(text);
    CheckCapitaliseAfterSpace(text);
    return 0;
}
