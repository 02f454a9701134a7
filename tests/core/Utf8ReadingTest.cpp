/*
 * Checks the strict reading of one UTF-8 character from the start of a text, and the guess built
 * on the same encoding rules of whether a whole file is UTF-8. The first works through the edges
 * of each sequence length, the second through short files in both encodings.
 */
#include "table/Utf8Reading.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct CharacterCase
{
    std::string text;
    std::optional<char32_t> value; // none: not a well-formed sequence
    // Counts only where a value is expected, so the malformed cases leave it out.
    std::size_t length = 0;
};

TEST(ReadUtf8Character, WellFormedAndMalformedSequences)
{
    // The well-formed cases take the first and last values around each length, such as 0x80 and
    // 0x7FF for two bytes. Text after the character is ignored: D0 91 before "xyz" is U+0411 with
    // length 2. The overlong ones would give 0x7F, 0x7FF and 0xFFFF, values that fit into one byte
    // less.
    const CharacterCase cases[] = {
        {"A", U'A', 1},
        {"\x7F", 0x7F, 1},
        {"\xC2\x80", 0x80, 2},
        {"\xD0\x91xyz", U'\u0411', 2},
        {"\xDF\xBF", 0x7FF, 2},
        {"\xE0\xA0\x80", 0x800, 3},
        {"\xE2\x84\x96", U'\u2116', 3},
        {"\xEF\xBF\xBF", 0xFFFF, 3},
        {"\xF0\x90\x80\x80", 0x10000, 4},
        {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
        {"", std::nullopt},
        {"\x80", std::nullopt},             // a continuation byte first
        {"\xC1\xBF", std::nullopt},         // overlong two bytes
        {"\xE0\x9F\xBF", std::nullopt},     // overlong three bytes
        {"\xF0\x8F\xBF\xBF", std::nullopt}, // overlong four bytes
        {"\xED\xA0\x80", std::nullopt},     // a surrogate
        {"\xF4\x90\x80\x80", std::nullopt}, // past U+10FFFF
        {"\xF8\x88\x80\x80\x80", std::nullopt},
        {"\xD0", std::nullopt},     // cut short
        {"\xE2\x84", std::nullopt}, // cut short
        {"\xD0\x41", std::nullopt}, // no continuation
    };
    for (const CharacterCase& c : cases) {
        const std::optional<Utf8Character> character = ReadUtf8Character(c.text);
        ASSERT_EQ(character.has_value(), c.value.has_value()) << testing::PrintToString(c.text);
        if (character) {
            EXPECT_EQ(character->value, *c.value) << testing::PrintToString(c.text);
            EXPECT_EQ(character->length, c.length) << testing::PrintToString(c.text);
        }
    }
}

TEST(LooksLikeUtf8, OnlyWhenNonAsciiBytesAreAllUtf8)
{
    // Pure ASCII reads the same either way and so proves nothing, which is why it gives false, as
    // does an empty text. In the last case the CR after C2 is no continuation byte, and that one
    // bad line outweighs the good one.
    EXPECT_TRUE(LooksLikeUtf8("065=\xD0\x91\r\n066=\xD0\x92\r\n"));
    EXPECT_FALSE(LooksLikeUtf8("065=\xC1\r\n066=\xC2\r\n")); // Windows-1251 letters
    EXPECT_FALSE(LooksLikeUtf8("065=A\r\n066=B\r\n"));       // ASCII alone
    EXPECT_FALSE(LooksLikeUtf8(""));
    EXPECT_FALSE(LooksLikeUtf8("065=\xD0\x91\r\n066=\xC2\r\n")); // one line is not
}

} // namespace
