#include "fuzz/Require.h"
#include "table/ReadNumber.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

bool IsDigitOf(char c, int base)
{
    switch (base) {
    case 2:
        return c == '0' || c == '1';
    case 16:
        return std::isxdigit(static_cast<unsigned char>(c)) != 0;
    default:
        return c >= '0' && c <= '9';
    }
}

// The same grammar, with the arithmetic and the range check left to std::from_chars.
std::int32_t ReferenceReadNumber(std::string_view text)
{
    text.remove_prefix(std::min(text.find_first_not_of(" \t"), text.size()));
    std::string number;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        if (text[0] == '-')
            number = "-";
        text.remove_prefix(1);
    }
    int base = 10;
    if (!text.empty() && (text[0] == '$' || text[0] == '%')) {
        base = text[0] == '$' ? 16 : 2;
        text.remove_prefix(1);
    }
    const std::size_t before = number.size();
    for (std::size_t i = 0; i < text.size() && IsDigitOf(text[i], base); ++i)
        number += text[i];
    if (number.size() == before)
        return 0;

    std::int32_t value = 0;
    const auto [end, error] =
        std::from_chars(number.data(), number.data() + number.size(), value, base);
    return error == std::errc() && end == number.data() + number.size() ? value : 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Require(ReadNumber(text) == ReferenceReadNumber(text),
            "ReadNumber equals from_chars on the same digits, 0 when out of range");
    return 0;
}
