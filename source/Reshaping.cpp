/*
 * The line cutter hands its work to WrapToWidth, while the two capitalisers lower the whole text
 * first and then raise single characters as a pending flag tells them.
 */
#include "source/Reshaping.h"

#include "table/CaseConversion.h"
#include "table/Decoding.h"

std::string SplitIntoLines(std::string_view text, std::size_t length)
{
    return WrapToWidth(text, length);
}

std::string CapitaliseAfterPeriod(std::string_view text)
{
    std::string result = ToLower1251(text);
    bool pendingCapital = true;
    for (char& c : result) {
        // Spaces leave the flag set, so "a. b" gives "A. B"; a digit uses it up.
        if (pendingCapital && c != ' ') {
            c = static_cast<char>(ToUpper1251(static_cast<std::uint8_t>(c)));
            pendingCapital = false;
        }
        if (c == '.' || c == '!')
            pendingCapital = true;
    }
    return result;
}

std::string CapitaliseAfterSpace(std::string_view text)
{
    const std::string lower = ToLower1251(text);
    std::string result;
    result.reserve(lower.size());
    bool pendingCapital = true;
    for (char c : lower) {
        if (pendingCapital) {
            c = static_cast<char>(ToUpper1251(static_cast<std::uint8_t>(c)));
            pendingCapital = false;
        }
        // A space met with the flag set clears it above and sets it again here.
        if (c == ' ')
            pendingCapital = true;
        else
            result += c;
    }
    return result;
}
