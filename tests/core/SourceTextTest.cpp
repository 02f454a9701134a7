/*
 * Checks SubstituteFileBytes, which replaces bytes by their table entries but passes CR and LF
 * through, and ScrollyText, which joins two texts. Each has a companion that gives the length
 * beforehand, and that length must equal the size of the text really built.
 */
#include "source/SourceText.h"
#include "SameText.h"
#include "TestTables.h"

#include <gtest/gtest.h>

namespace {

TEST(FileBytesThroughCells, PlainCellsKeepEverythingButZeroBytes)
{
    EXPECT_EQ(SubstituteFileBytes("AB\r\nC", PlainTable()), "AB\r\nC");
    // The explicit length keeps the zero byte; a string made from the bare literal would end after
    // "a".
    EXPECT_EQ(SubstituteFileBytes(std::string("a\0b", 3), PlainTable()), "a{0}b");
    const std::string all = AllNonZeroBytes();
    EXPECT_TRUE(SameText(SubstituteFileBytes(all, PlainTable()), all));
}

TEST(FileBytesThroughCells, ChangedCellsReplaceButCrAndLfStay)
{
    SubstitutionTable cells = PlainTable();
    cells.setEntry('A', "x");
    cells.setEntry('B', "");
    cells.setEntry('\r', "cr");
    cells.setEntry('\n', "");
    cells.setEntry(0, "NUL");
    EXPECT_EQ(SubstituteFileBytes(std::string("ABAB\r\n\n\r\0", 9), cells), "xx\r\n\n\rNUL");
}

TEST(FileBytesThroughCells, LengthIsCountedAsTheSubstitutionMakesIt)
{
    SubstitutionTable cells = PlainTable();
    cells.setEntry('A', "xyz");
    cells.setEntry('B', "");
    cells.setEntry('\r', "four"); // line ends stay one byte whatever their cells hold
    cells.setEntry('\n', "");
    cells.setEntry(0xFF, std::string(1000, 'w'));
    // "ABAB" comes to 6, from 3 + 0 + 3 + 0. The fourth text comes to 1009: twice 3 for "{0}", 3
    // for 'A' and 1000 for 0xFF.
    const std::string texts[] = {
        "",
        "ABAB",
        "\r\n\n\r",
        std::string("\0\0A\xFF", 4),
        AllNonZeroBytes() + std::string(1, '\0'),
    };
    for (const std::string& bytes : texts) {
        EXPECT_EQ(SubstitutedLength(bytes, cells), SubstituteFileBytes(bytes, cells).size())
            << bytes.size() << " bytes";
    }
}

TEST(Scrolly, BothTextsEachFollowedByCrLf)
{
    EXPECT_EQ(ScrollyText("", ""), "\r\n\r\n");
    // The break is added even after a text that already ends in one, which makes 3 + 5 bytes.
    EXPECT_EQ(ScrollyText("X", "Y\r\n"), "X\r\nY\r\n\r\n");
}

TEST(Scrolly, SizeIsKnownBeforeTheTextIsBuilt)
{
    for (const auto& [output, source] :
         {std::pair{"", ""}, std::pair{"X", "Y\r\n"}, std::pair{"\xC0\xFF output", ""}})
        EXPECT_EQ(ScrollyTextSize(output, source), ScrollyText(output, source).size());
}

} // namespace
