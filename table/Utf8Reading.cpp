/*
 * Decodes UTF-8 one character at a time and judges whole texts with that decoder. The judging loop
 * steps over ASCII bytes itself, hands the other positions to the decoder and moves on by the
 * length it returns, so one refused sequence settles the answer.
 */
#include "table/Utf8Reading.h"

std::optional<Utf8Character> ReadUtf8Character(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80)
        return Utf8Character{lead, 1};

    std::size_t length = 0;
    char32_t value = 0;
    char32_t lowest = 0; // the smallest value that needs this many bytes
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, lowest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, lowest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, lowest = 0x10000;
    } else {
        return std::nullopt; // a continuation byte, or 0xF8-0xFF
    }
    // Has to come before the loop, which reads text[i] up to length - 1 without a check of its
    // own.
    if (text.size() < length)
        return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        value = value << 6 | (next & 0x3F);
    }
    // The bytes C0 AF get through the loop and give 0x2F; two bytes are only needed from 0x80, so
    // this overlong form is refused here.
    if (value < lowest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;
    return Utf8Character{value, length};
}

bool LooksLikeUtf8(std::string_view text)
{
    bool nonAscii = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            ++pos;
            continue;
        }
        const std::optional<Utf8Character> character = ReadUtf8Character(text.substr(pos));
        if (!character)
            return false;
        nonAscii = true;
        pos += character->length;
    }
    // An empty or pure ASCII text gives false.
    return nonAscii;
}
