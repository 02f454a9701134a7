#include "source/SourceText.h"
#include "TestTexts.h"

#include <gtest/gtest.h>

namespace {

TEST(FileBytesThroughCells, PlainCellsKeepEverythingButZeroBytes)
{
    EXPECT_EQ(SubstituteFileBytes("AB\r\nC", PlainTable()), "AB\r\nC");
    EXPECT_EQ(SubstituteFileBytes(std::string("a\0b", 3), PlainTable()), "a{0}b");
    const std::string all = AllNonZeroBytes();
    EXPECT_EQ(SubstituteFileBytes(all, PlainTable()), all);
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

TEST(Scrolly, BothTextsEachFollowedByCrLf)
{
    EXPECT_EQ(ScrollyText("", ""), "\r\n\r\n");
    EXPECT_EQ(ScrollyText("X", "Y\r\n"), "X\r\nY\r\n\r\n");
}

} // namespace
