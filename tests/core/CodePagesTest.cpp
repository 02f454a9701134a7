#include "table/CodePages.h"
#include "table/Windows1251.h"

#include "TestTables.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdio>
#include <optional>
#include <ostream>
#include <string>

// Test names show the code page instead of its bytes.
static void PrintTo(const CodePageInfo& info, std::ostream* out)
{
    *out << info.name;
}

namespace {

// What the system's iconv makes of one byte of a code page: its Unicode character, or nothing
// when the code page leaves the byte unassigned.
std::optional<char32_t> IconvToUnicode(std::string_view codePage, unsigned char byte)
{
    const iconv_t cd = iconv_open("UTF-32LE", std::string(codePage).c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        ADD_FAILURE() << "iconv cannot convert " << codePage;
        return std::nullopt;
    }
    char in = static_cast<char>(byte);
    unsigned char out[8] = {};
    char* inPtr = &in;
    char* outPtr = reinterpret_cast<char*>(out);
    std::size_t inLeft = 1;
    std::size_t outLeft = sizeof out;
    const bool converted = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != std::size_t(-1);
    iconv_close(cd);
    if (!converted)
        return std::nullopt;
    EXPECT_EQ(sizeof out - outLeft, 4u) << codePage << " byte " << int(byte);
    return char32_t(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
}

std::string StandIn(int byte)
{
    char text[8];
    std::snprintf(text, sizeof text, "{%02X}", byte);
    return text;
}

// Through Unicode and this program's own Windows-1251 table, a route apart from the direct
// conversion the tables are built with. U+0098 has no place in Windows-1251: the program keeps
// byte 0x98 as U+0098 only so that every byte survives a trip through Unicode.
std::string ExpectedEntry(std::string_view codePage, int byte)
{
    const std::optional<char32_t> character = IconvToUnicode(codePage, byte);
    if (!character)
        return std::string(1, static_cast<char>(byte));
    const int windows1251 = *character == 0x98 ? -1 : UnicodeToWindows1251(*character);
    return windows1251 < 0 ? StandIn(byte) : std::string(1, static_cast<char>(windows1251));
}

class CodePageAgainstIconv : public testing::TestWithParam<CodePageInfo>
{
};

TEST_P(CodePageAgainstIconv, EveryByteMeansWhatIconvSays)
{
    const CodePageInfo& info = GetParam();
    const SubstitutionTable table = CodePageTable(info.codePage);
    EXPECT_EQ(table.entry(0), "{0}");
    for (int b = 1; b < 256; ++b)
        EXPECT_EQ(table.entry(b), ExpectedEntry(info.name, b)) << info.name << " byte " << b;
}

INSTANTIATE_TEST_SUITE_P(AllCodePages, CodePageAgainstIconv, testing::ValuesIn(CodePages),
                         [](const testing::TestParamInfo<CodePageInfo>& param) {
                             std::string name;
                             for (const char c : param.param.name)
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// Known characters, independent of iconv: a letter, a character Windows-1251 lacks, and the
// bytes where neighbouring code pages differ.
struct KnownByte
{
    CodePage codePage;
    int byte;
    std::string entry;
};

TEST(CodePageTable, KnownBytes)
{
    const KnownByte cases[] = {
        {CodePage::Koi8R, 0xC1, "\xE0"},       // а
        {CodePage::Koi8R, 0xFF, "\xDA"},       // Ъ
        {CodePage::Koi8R, 0xB3, "\xA8"},       // Ё
        {CodePage::Koi8R, 0x80, "{80}"},       // box drawing
        {CodePage::Koi8R, 0xA4, "{A4}"},       // box drawing, where KOI8-U has є
        {CodePage::Koi8U, 0xA4, "\xBA"},       // є
        {CodePage::Koi8U, 0xB6, "\xB2"},       // І
        {CodePage::Cp866, 0x80, "\xC0"},       // А
        {CodePage::Cp866, 0xEF, "\xFF"},       // я
        {CodePage::Cp866, 0xF0, "\xA8"},       // Ё
        {CodePage::Cp866, 0xB0, "{B0}"},       // shade
        {CodePage::Iso8859_5, 0xB0, "\xC0"},   // А
        {CodePage::Iso8859_5, 0xF0, "\xB9"},   // №
        {CodePage::Iso8859_5, 0x98, "{98}"},   // a control of the C1 set
        {CodePage::MacCyrillic, 0x80, "\xC0"}, // А
        {CodePage::MacCyrillic, 0xDF, "\xFF"}, // я
        {CodePage::MacCyrillic, 0x41, "A"},    //
        {CodePage::Windows1251, 0x98, "\x98"}, // unassigned: stays itself
        {CodePage::Windows1251, 0x0A, "\n"},   //
    };
    for (const KnownByte& c : cases) {
        EXPECT_EQ(CodePageTable(c.codePage).entry(c.byte), c.entry)
            << CodePageInfoOf(c.codePage).name << " byte " << c.byte;
    }
}

TEST(CodePageTable, Windows1251IsThePlainTable)
{
    EXPECT_EQ(CodePageTable(CodePage::Windows1251), PlainTable());
}

TEST(FindCodePage, TakesIconvNamesInAnyCase)
{
    for (const CodePageInfo& info : CodePages) {
        std::string lower;
        for (const char c : info.name)
            lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(FindCodePage(info.name), info.codePage) << info.name;
        EXPECT_EQ(FindCodePage(lower), info.codePage) << lower;
        EXPECT_EQ(CodePageInfoOf(info.codePage).name, info.name);
    }
    EXPECT_EQ(FindCodePage("Mac-Cyrillic"), CodePage::MacCyrillic);
    // iconv's other spellings of the same code pages.
    const std::pair<const char*, CodePage> aliases[] = {
        {"cp1251", CodePage::Windows1251},
        {"Windows1251", CodePage::Windows1251},
        {"koi8r", CodePage::Koi8R},
        {"csKOI8R", CodePage::Koi8R},
        {"koi8u", CodePage::Koi8U},
        {"ibm866", CodePage::Cp866},
        {"866", CodePage::Cp866},
        {"CSIBM866", CodePage::Cp866},
        {"iso88595", CodePage::Iso8859_5},
        {"ISO_8859-5", CodePage::Iso8859_5},
        {"ISO8859-5", CodePage::Iso8859_5},
        {"ISO_8859-5:1988", CodePage::Iso8859_5},
        {"8859_5", CodePage::Iso8859_5},
        {"iso-ir-144", CodePage::Iso8859_5},
        {"cyrillic", CodePage::Iso8859_5},
        {"CSISOLATINCYRILLIC", CodePage::Iso8859_5},
        {"maccyrillic", CodePage::MacCyrillic},
        {"MS-MAC-CYRILLIC", CodePage::MacCyrillic},
    };
    for (const auto& [alias, codePage] : aliases)
        EXPECT_EQ(FindCodePage(alias), codePage) << alias;
    // Names of other code pages, or none.
    EXPECT_EQ(FindCodePage("MAC-UK"), std::nullopt);
    EXPECT_EQ(FindCodePage("CP1252"), std::nullopt);
    EXPECT_EQ(FindCodePage("-"), std::nullopt);
    EXPECT_EQ(FindCodePage("koi8-r "), std::nullopt);
    EXPECT_EQ(FindCodePage("KOI8"), std::nullopt);
    EXPECT_EQ(FindCodePage("KOI8-RU"), std::nullopt);
    EXPECT_EQ(FindCodePage(""), std::nullopt);
}

} // namespace
