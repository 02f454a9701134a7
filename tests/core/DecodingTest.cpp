#include "table/Decoding.h"
#include "table/StreamDecoder.h"
#include "TestTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// The obvious per-character definition, to compare the fast paths against.
std::string ReferenceDecodeAndWrap(std::string_view source, const SubstitutionTable& table,
                                   std::size_t width)
{
    std::string decoded;
    for (unsigned char c : source)
        decoded += table.entry(c);
    if (width == 0)
        return decoded;
    std::string wrapped;
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        wrapped += decoded[i];
        if ((i + 1) % width == 0 || i + 1 == decoded.size())
            wrapped += "\r\n";
    }
    return wrapped;
}

TEST(Decoding, PlainTableAtWidthZeroGivesTheSourceBackByteForByte)
{
    const std::string source = AllNonZeroBytes() + "a\rb\nc\r\nd";
    EXPECT_EQ(Decode(source, PlainTable()), source);
}

TEST(Decoding, EntriesExpandAndDropCharacters)
{
    SubstitutionTable table = PlainTable();
    table.setEntry('a', "xyz");
    EXPECT_EQ(Decode("aa", table), "xyzxyz");
    table.setEntry('a', "");
    EXPECT_EQ(Decode("aa", table), "");
}

TEST(Decoding, ZeroMarkerDecodesThroughItsThreeEntries)
{
    SubstitutionTable table = PlainTable();
    table.setEntry('{', "<");
    table.setEntry('0', "zero");
    table.setEntry('}', ">");
    EXPECT_EQ(Decode("{0}", table), "<zero>");
}

struct WrapCase
{
    const char* name;
    std::string decoded;
    std::size_t width;
    std::string expected;
};

void PrintTo(const WrapCase& c, std::ostream* os)
{
    *os << c.name;
}

class Wrapping : public ::testing::TestWithParam<WrapCase>
{};

TEST_P(Wrapping, CutsIntoPiecesEachFollowedByCrLf)
{
    const WrapCase& c = GetParam();
    EXPECT_EQ(WrapToWidth(c.decoded, c.width), c.expected);
    EXPECT_EQ(DecodeAndWrap(c.decoded, PlainTable(), c.width), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Wrapping,
    ::testing::Values(
        WrapCase{"SevenByThree", "abcdefg", 3, "abc\r\ndef\r\ng\r\n"},
        WrapCase{"SixByThreeHasNoEmptyPiece", "abcdef", 3, "abc\r\ndef\r\n"},
        WrapCase{"CrLfCountsInsideAPiece", "ab\r\ncdefg", 5, "ab\r\nc\r\ndefg\r\n"},
        WrapCase{"CrLfSplitBetweenPieces", "abc\r\nd", 4, "abc\r\r\n\nd\r\n"},
        WrapCase{"EmptyTextAtAnyWidth", "", 7, ""},
        WrapCase{"WidthZeroKeepsTheText", "ab\r\ncd", 0, "ab\r\ncd"},
        WrapCase{"WidthOne", "ab", 1, "a\r\nb\r\n"},
        WrapCase{"WidthAboveLength", "ab", 80, "ab\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Decoding, WidthAppliesAfterSubstitution)
{
    SubstitutionTable table = PlainTable();
    table.setEntry('a', "xyz");
    EXPECT_EQ(DecodeAndWrap("aa", table, 4), "xyzx\r\nyz\r\n");
}

TEST(Decoding, FastPathsMatchTheReferenceOnRandomTextsAndTables)
{
    std::mt19937 random(1251);
    std::uniform_int_distribution<int> byte(1, 255);
    for (int round = 0; round < 40; ++round) {
        SubstitutionTable table = PlainTable();
        if (round % 2 == 1) {
            // Multi-byte and empty entries on some codes; the rest stays one byte.
            for (int k = 0; k < 30; ++k) {
                const int code = byte(random);
                table.setEntry(code, std::string(static_cast<std::size_t>(random() % 5), 'A' + k % 26));
            }
        } else {
            for (int c = 1; c < 256; ++c)
                table.setEntry(c, std::string(1, static_cast<char>(byte(random))));
        }
        std::string source;
        const std::size_t length = random() % 300;
        for (std::size_t i = 0; i < length; ++i)
            source += static_cast<char>(byte(random));
        for (std::size_t width : {0u, 1u, 3u, 31u, 32u, 33u, 79u, 80u}) {
            EXPECT_EQ(DecodeAndWrap(source, table, width),
                      ReferenceDecodeAndWrap(source, table, width))
                << "round " << round << " width " << width;
        }
    }
}

// Feeds `source` in chunks whose sizes cycle through `sizes` (a size of 0 feeds an empty chunk).
std::string StreamInChunks(std::string_view source, const SubstitutionTable& table,
                           std::size_t width, const std::vector<std::size_t>& sizes)
{
    StreamDecoder decoder(table, width);
    std::string out;
    std::size_t k = 0;
    while (!source.empty()) {
        const std::size_t take = std::min(sizes[k++ % sizes.size()], source.size());
        decoder.Feed(source.substr(0, take), out);
        source.remove_prefix(take);
    }
    decoder.Feed({}, out);
    decoder.Finish(out);
    return out;
}

TEST(StreamDecoder, MatchesDecodeAndWrapWhateverTheChunking)
{
    std::mt19937 random(866);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 60; ++round) {
        SubstitutionTable table = PlainTable();
        for (int k = 0; k < 40; ++k)
            table.setEntry(byte(random), std::string(random() % 4, static_cast<char>(byte(random))));
        std::string source;
        const std::size_t length = random() % 400;
        for (std::size_t i = 0; i < length; ++i)
            source += static_cast<char>(byte(random));
        std::vector<std::size_t> sizes;
        for (int k = 0; k < 5; ++k)
            sizes.push_back(random() % (round % 3 == 0 ? 4 : 100));
        sizes.push_back(1);
        for (std::size_t width : {0u, 1u, 3u, 31u, 32u, 33u, 80u}) {
            EXPECT_EQ(StreamInChunks(source, table, width, sizes),
                      ReferenceDecodeAndWrap(source, table, width))
                << "round " << round << " width " << width;
        }
    }
}

TEST(StreamDecoder, FinishClosesTheOpenPieceOnlyAndStartsOver)
{
    const SubstitutionTable table = PlainTable();
    StreamDecoder decoder(table, 3);
    std::string out;
    decoder.Feed("ab", out);
    EXPECT_EQ(out, "ab");
    decoder.Feed("cd", out);
    EXPECT_EQ(out, "abc\r\nd");
    decoder.Finish(out);
    EXPECT_EQ(out, "abc\r\nd\r\n");
    decoder.Finish(out);
    EXPECT_EQ(out, "abc\r\nd\r\n");
    out.clear();
    decoder.Feed("xyz", out);
    decoder.Finish(out);
    EXPECT_EQ(out, "xyz\r\n");
}

} // namespace
