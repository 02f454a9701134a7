#include "table/Decoding.h"

#include <array>
#include <cstring>

namespace {

bool AllEntriesOneByte(const SubstitutionTable& table)
{
    for (int c = 0; c < SubstitutionTable::Size; ++c) {
        if (table.entry(c).size() != 1)
            return false;
    }
    return true;
}

std::string DecodeOneByteEntries(std::string_view source, const SubstitutionTable& table)
{
    std::array<char, 256> map;
    for (int c = 0; c < 256; ++c)
        map[c] = table.entry(c)[0];
    std::string result(source.size(), '\0');
    const auto* in = reinterpret_cast<const unsigned char*>(source.data());
    char* out = result.data();
    for (std::size_t i = 0; i < source.size(); ++i)
        out[i] = map[in[i]];
    return result;
}

std::string DecodeAnyEntries(std::string_view source, const SubstitutionTable& table)
{
    std::array<std::size_t, 256> counts{};
    for (unsigned char c : source)
        ++counts[c];
    std::size_t total = 0;
    for (int c = 0; c < 256; ++c)
        total += counts[c] * table.entry(c).size();

    std::string result(total, '\0');
    char* out = result.data();
    for (unsigned char c : source) {
        const std::string& e = table.entry(c);
        std::memcpy(out, e.data(), e.size());
        out += e.size();
    }
    return result;
}

} // namespace

std::string Decode(std::string_view source, const SubstitutionTable& table)
{
    return AllEntriesOneByte(table) ? DecodeOneByteEntries(source, table)
                                    : DecodeAnyEntries(source, table);
}

std::string WrapToWidth(std::string_view text, std::size_t width)
{
    if (width == 0)
        return std::string(text);
    const std::size_t pieces = (text.size() + width - 1) / width;
    std::string result;
    result.reserve(text.size() + 2 * pieces);
    for (std::size_t start = 0; start < text.size(); start += width) {
        result.append(text.substr(start, width));
        result.append("\r\n");
    }
    return result;
}

std::string DecodeAndWrap(std::string_view source, const SubstitutionTable& table,
                          std::size_t width)
{
    std::string decoded = Decode(source, table);
    return width == 0 ? decoded : WrapToWidth(decoded, width);
}
