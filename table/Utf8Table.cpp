/*
 * Turns Windows-1251 text into UTF-8 and builds substitution tables from that conversion. Both
 * table builders pass one string per code through the text conversion, so the encoding of a
 * character is decided in one place.
 */
#include "table/Utf8Table.h"

#include "table/Windows1251.h"

std::string ConvertWindows1251ToUtf8(std::string_view text)
{
    std::string utf8;
    utf8.reserve(text.size());
    for (unsigned char byte : text) {
        const char32_t c = Windows1251ToUnicode(byte);
        // Byte 0xC0 is U+0410: 0x410 >> 6 is 0x10 and the low six bits are 0x10, which gives D0
        // 90. Byte 0x88 is U+20AC and takes the three-byte branch, giving E2 82 AC.
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            // The code page holds no character beyond U+FFFF.
            utf8 += static_cast<char>(0xE0 | (c >> 12));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

SubstitutionTable ConvertToUtf8(const SubstitutionTable& table)
{
    SubstitutionTable utf8;
    for (int c = 0; c < SubstitutionTable::Size; ++c)
        utf8.setEntry(c, ConvertWindows1251ToUtf8(table.entry(c)));
    return utf8;
}

SubstitutionTable Windows1251Utf8Table()
{
    SubstitutionTable utf8;
    for (int c = 0; c < SubstitutionTable::Size; ++c)
        utf8.setEntry(c, ConvertWindows1251ToUtf8(std::string(1, static_cast<char>(c))));
    return utf8;
}
