#include "source/SourceText.h"

#include "table/Decoding.h"

#include <array>
#include <cstdint>

namespace {

// CR and LF stay line ends whatever their cells hold.
SubstitutionTable WithLineEndsKept(SubstitutionTable cellTexts)
{
    cellTexts.setEntry('\n', "\n");
    cellTexts.setEntry('\r', "\r");
    return cellTexts;
}

} // namespace

std::string SubstituteFileBytes(std::string_view bytes, SubstitutionTable cellTexts)
{
    return Decode(bytes, WithLineEndsKept(std::move(cellTexts)));
}

std::size_t SubstitutedLength(std::string_view bytes, SubstitutionTable cellTexts)
{
    const SubstitutionTable texts = WithLineEndsKept(std::move(cellTexts));
    std::array<std::size_t, SubstitutionTable::Size> counts{};
    for (const char b : bytes)
        ++counts[static_cast<std::uint8_t>(b)];
    std::size_t length = 0;
    for (int code = 0; code < SubstitutionTable::Size; ++code)
        length += counts[code] * texts.entry(static_cast<std::uint8_t>(code)).size();
    return length;
}

std::string ScrollyText(std::string_view output, std::string_view source)
{
    std::string text;
    text.reserve(output.size() + source.size() + 4);
    text.append(output).append("\r\n").append(source).append("\r\n");
    return text;
}
