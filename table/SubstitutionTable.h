#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The 256 replacement texts, one per character code. Texts are Windows-1251 bytes.
class SubstitutionTable
{
public:
    static constexpr int Size = 256;

    const std::string& entry(std::uint8_t code) const { return m_entries[code]; }
    void setEntry(std::uint8_t code, std::string text) { m_entries[code] = std::move(text); }

    bool operator==(const SubstitutionTable&) const = default;

private:
    std::array<std::string, Size> m_entries;
};

// The one-character text of a code: the character itself, or the empty text for code 0,
// since a text never contains code 0.
std::string OneCharText(std::uint8_t code);
