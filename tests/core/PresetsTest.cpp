/*
 * Checks which entries the presets, the substitution string and the layout preset write, and which
 * they leave alone. Where untouched entries matter, the test starts from MarkedTable: there an
 * entry that was rewritten with its own character differs from one that was not written. The tests
 * that apply two presets in a row start from PlainTable, because they are about what the second
 * makes of the first one's result. Bytes from 0xC0 up stand for Cyrillic letters as in
 * Windows-1251.
 */
#include "table/Presets.h"
#include "TestTables.h"
#include "table/LayoutPairs.h"

#include <gtest/gtest.h>

namespace {

std::string Own(int code)
{
    return OneCharText(static_cast<std::uint8_t>(code));
}

// A table where every entry holds a marker that no command writes, to see what changed.
SubstitutionTable MarkedTable()
{
    SubstitutionTable table;
    for (int c = 0; c < 256; ++c)
        table.setEntry(c, "#" + std::to_string(c));
    return table;
}

struct PresetCase
{
    const char* name;
    PresetType type;
    // For each group of entries: "own" = its own character, "keep" = unchanged, else a text.
    std::string controls; // entries 1-8, 11, 12, 14-31
    std::string tabCrLf;  // entries 9, 10, 13
    std::string upper;    // entries 32-255
};

void PrintTo(const PresetCase& c, std::ostream* os)
{
    *os << c.name;
}

// For code 65 "own" gives "A", "keep" gives "#65" and any other group gives itself. An empty group
// is a real expectation, that the entry becomes empty, and not a value left out.
std::string Expected(const std::string& group, int code)
{
    if (group == "own")
        return Own(code);
    if (group == "keep")
        return "#" + std::to_string(code);
    return group;
}

class PresetResult : public ::testing::TestWithParam<PresetCase>
{
};

TEST_P(PresetResult, WritesTheGroupsOfEntries)
{
    const PresetCase& p = GetParam();
    SubstitutionTable table = MarkedTable();
    ApplyPreset(table, p.type);

    // Entry 0 belongs to none of the groups. It held "#0" before, so this shows that the preset
    // wrote it, even one that keeps other entries.
    EXPECT_EQ(table.entry(0), "{0}");
    for (int c = 1; c < 256; ++c) {
        // 9, 10 and 13 are taken out of the controls, while 11 and 12 stay among them.
        const std::string& group = c >= 32                          ? p.upper
                                   : (c == 9 || c == 10 || c == 13) ? p.tabCrLf
                                                                    : p.controls;
        EXPECT_EQ(table.entry(c), Expected(group, c)) << "entry " << c;
    }
}

INSTANTIATE_TEST_SUITE_P(
    AllTypes, PresetResult,
    ::testing::Values(PresetCase{"Plain", PresetType::Plain, "own", "own", "own"},
                      PresetCase{"ControlsToSpace", PresetType::ControlsToSpace, " ", " ", "keep"},
                      PresetCase{"ControlsToSpaceExceptTabCrLf",
                                 PresetType::ControlsToSpaceExceptTabCrLf, " ", "own", "keep"},
                      PresetCase{"ControlsToEmptyExceptTabCrLf",
                                 PresetType::ControlsToEmptyExceptTabCrLf, "", "keep", "keep"}),
    [](const auto& info) { return std::string(info.param.name); });

// The second preset leaves entries 9, 10 and 13 as it finds them and does not give them back their
// own characters, so the spaces from the first one remain.
TEST(Presets, EmptyControlsAfterControlsToSpaceKeepsTabCrLfAsSpaces)
{
    SubstitutionTable table = PlainTable();
    ApplyPreset(table, PresetType::ControlsToSpace);
    ApplyPreset(table, PresetType::ControlsToEmptyExceptTabCrLf);
    EXPECT_EQ(table.entry(9), " ");
    EXPECT_EQ(table.entry(10), " ");
    EXPECT_EQ(table.entry(13), " ");
    EXPECT_EQ(table.entry(1), "");
}

// The layout preset leaves "{" in entry 0 and the second preset writes "{0}" over it, but entries
// from 32 up are out of its reach.
TEST(Presets, ControlsToSpaceAfterLayoutKeepsTheCyrillicLetters)
{
    SubstitutionTable table = PlainTable();
    ApplyLayoutPreset(table, false);
    ApplyPreset(table, PresetType::ControlsToSpace);
    EXPECT_EQ(table.entry(0), "{0}");
    EXPECT_EQ(table.entry(31), " ");
    EXPECT_EQ(table.entry(0x71), "\xDF"); // Я
}

TEST(SubstitutionString, PodstWritesEntriesZeroToFive)
{
    SubstitutionTable table = MarkedTable();
    ApplySubstitutionString(table, "podst");
    // The first character goes into entry 0 and again into entry 1; from there on entry i holds
    // character i - 1.
    const char* expected[] = {"p", "p", "o", "d", "s", "t"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(table.entry(i), expected[i]) << i;
    for (int i = 6; i < 256; ++i)
        EXPECT_EQ(table.entry(i), "#" + std::to_string(i)) << i;
}

// Without a first character entry 0 is still written, as empty, but there is nothing to put into
// entry 1.
TEST(SubstitutionString, EmptyStringEmptiesEntryZeroOnly)
{
    SubstitutionTable table = MarkedTable();
    ApplySubstitutionString(table, "");
    EXPECT_EQ(table.entry(0), "");
    for (int i = 1; i < 256; ++i)
        EXPECT_EQ(table.entry(i), "#" + std::to_string(i)) << i;
}

TEST(SubstitutionString, LongStringsWriteUpToEntry255AndDropTheRest)
{
    // 255 characters fill entries 1 to 255 exactly; from 256 on the rest has no entry to go to.
    for (std::size_t length : {255u, 256u, 1000u}) {
        std::string s;
        // The characters run from '!' to 'z' and start over, so neighbours differ and an entry
        // shifted by one would be noticed.
        for (std::size_t i = 0; i < length; ++i)
            s += static_cast<char>('!' + i % 90);
        SubstitutionTable table = MarkedTable();
        ApplySubstitutionString(table, s);
        EXPECT_EQ(table.entry(0), s.substr(0, 1));
        for (int i = 1; i < 256; ++i)
            EXPECT_EQ(table.entry(i), s.substr(i - 1, 1)) << "length " << length << " entry " << i;
    }
}

TEST(LayoutPairsList, MatchesTheTableExactly)
{
    // One letter for each code from 0x60 to 0x7E, in that order. These are 31 bytes, so the index
    // i - 0x60 below stays inside the string.
    const std::string expected = "\xDE\xC0\xC1\xD6\xC4\xC5\xD4\xC3\xD5\xC8\xC9\xCA\xCB\xCC\xCD\xCE"
                                 "\xCF\xDF\xD0\xD1\xD2\xD3\xC6\xC2\xDC\xDB\xC7\xD8\xDD\xD9\xD7";
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(LayoutPairs[i].first, i);
        // Codes outside the listed ones stand for themselves. The cast to an unsigned byte is
        // needed because a plain char may be signed, which would make 0xDE negative.
        int replacement = i;
        if (i == 0)
            replacement = '{';
        else if (i >= 0x60 && i <= 0x7E)
            replacement = static_cast<std::uint8_t>(expected[i - 0x60]);
        EXPECT_EQ(LayoutPairs[i].second, replacement) << i;
    }
}

TEST(LayoutPreset, UppercaseGivesCapitalsAtTheKoi7Places)
{
    SubstitutionTable table = MarkedTable();
    ApplyLayoutPreset(table, false);
    EXPECT_EQ(table.entry(0), "{");
    EXPECT_EQ(table.entry(0x71), "\xDF"); // q -> Я
    EXPECT_EQ(table.entry(0x60), "\xDE"); // ` -> Ю
    EXPECT_EQ(table.entry(0x7E), "\xD7"); // ~ -> Ч
    // Codes without a letter are written too, with their own character; left alone, they would
    // still show the marker.
    EXPECT_EQ(table.entry(0x51), "Q");
    EXPECT_EQ(table.entry(0x7F), "\x7F");
    EXPECT_EQ(table.entry(0xC0), "\xC0");
}

TEST(LayoutPreset, LowercaseLeavesTheCapitalEntriesAlone)
{
    SubstitutionTable table = MarkedTable();
    ApplyLayoutPreset(table, true);
    EXPECT_EQ(table.entry(0), "{");
    // In this encoding a small letter is its capital plus 0x20, so 0xDF turns into 0xFF.
    EXPECT_EQ(table.entry(0x71), "\xFF"); // я
    EXPECT_EQ(table.entry(0x61), "\xE0"); // а, not a
    EXPECT_EQ(table.entry(0xE0), "\xE0");
    EXPECT_EQ(table.entry(0x7B), "\xF8"); // ш
    // These still hold their markers, so nothing was written to them. The uppercase form does
    // write 0x51 and 0xC0.
    for (int upper : {0x41, 0x51, 0x5A, 0xC0, 0xDF, 0x80, 0xA8, 0xBD})
        EXPECT_EQ(table.entry(upper), "#" + std::to_string(upper)) << upper;
    // The entries left alone are not the whole upper half: 0x90 is written, although 0x80 is not.
    EXPECT_EQ(table.entry(0x90), "\x90");
    EXPECT_EQ(table.entry('1'), "1");
}

} // namespace
