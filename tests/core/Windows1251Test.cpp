#include "table/Windows1251.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(Windows1251, EveryByteMapsToADistinctCharacterAndBack)
{
    std::set<char16_t> seen;
    for (int b = 0; b < 256; ++b) {
        const char16_t u = Windows1251ToUnicode(static_cast<std::uint8_t>(b));
        EXPECT_TRUE(seen.insert(u).second) << "byte " << b;
        EXPECT_EQ(UnicodeToWindows1251(u), b);
    }
}

TEST(Windows1251, KnownLetters)
{
    EXPECT_EQ(Windows1251ToUnicode(0xC0), u'\u0410'); // А
    EXPECT_EQ(Windows1251ToUnicode(0xFF), u'\u044F'); // я
    EXPECT_EQ(Windows1251ToUnicode(0xA8), u'\u0401'); // Ё
    EXPECT_EQ(Windows1251ToUnicode(0xB8), u'\u0451'); // ё
    EXPECT_EQ(Windows1251ToUnicode(0x88), u'\u20AC'); // €
    EXPECT_EQ(Windows1251ToUnicode(0xB9), u'\u2116'); // №
    EXPECT_EQ(Windows1251ToUnicode(0x98), u'\u0098');
}

TEST(Windows1251, CharactersOutsideTheCodePageHaveNoByte)
{
    // Just past the ends of the runs the code page holds, and far beyond them.
    for (const char32_t character : {U'\u00E9', U'\u0400', U'\u0450', U'\u0460', U'\u2123',
                                     U'\u4E2D', U'\uFFFD', U'\U0001F600'})
        EXPECT_EQ(UnicodeToWindows1251(character), -1) << static_cast<unsigned>(character);
    EXPECT_EQ(UnicodeToWindows1251(U'\u2122'), 0x99); // the highest character it holds
}

} // namespace
