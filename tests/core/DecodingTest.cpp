#include "table/Decoding.h"
#include "ChunkFeeding.h"
#include "ReferenceDecoding.h"
#include "SameText.h"
#include "TestTables.h"
#include "WrapCases.h"
#include "table/ChunkDecoder.h"
#include "table/DecodingKernels.h"
#include "table/Presets.h"
#include "table/StreamDecoder.h"
#include "table/Utf8Table.h"
#include "table/Windows1251.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <numeric>
#include <random>
#include <utility>
#include <vector>

namespace {

using decoding::Kernels;

TEST(Decoding, PlainTableAtWidthZeroGivesTheSourceBackByteForByte)
{
    // Byte 0 is left out because the plain table expands it to "{0}", so a source holding it would
    // not come back unchanged. The lone CR, lone LF and CR LF show that line ends in the source
    // get no special treatment.
    const std::string source = AllNonZeroBytes() + "a\rb\nc\r\nd";
    EXPECT_TRUE(SameText(Decode(source, PlainTable()), source));
}

TEST(Decoding, EntriesExpandAndDropCharacters)
{
    // Each source character is replaced on its own, so two of them give "xyz" twice. Setting the
    // entry again replaces the old text, and an empty entry makes the character vanish from the
    // output.
    SubstitutionTable table = PlainTable();
    table.setEntry('a', "xyz");
    EXPECT_EQ(Decode("aa", table), "xyzxyz");
    table.setEntry('a', "");
    EXPECT_EQ(Decode("aa", table), "");
}

TEST(Decoding, ZeroMarkerDecodesThroughItsThreeEntries)
{
    // The source holds three ordinary characters, not a byte 0, so each goes through its own
    // entry: "<", "zero", ">". A decoder that recognised the marker as a unit would use the entry
    // of code 0 instead.
    SubstitutionTable table = PlainTable();
    table.setEntry('{', "<");
    table.setEntry('0', "zero");
    table.setEntry('}', ">");
    EXPECT_EQ(Decode("{0}", table), "<zero>");
}

// Each case goes through wrapping alone and through decoding with the plain table followed by
// wrapping. Both must give the same pieces, so the two implementations cannot drift apart in where
// they cut.
class Wrapping : public ::testing::TestWithParam<WrapCase>
{
};

TEST_P(Wrapping, CutsIntoPiecesEachFollowedByCrLf)
{
    const WrapCase& c = GetParam();
    EXPECT_EQ(WrapToWidth(c.decoded, c.width), c.expected);
    EXPECT_EQ(DecodeAndWrap(c.decoded, PlainTable(), c.width), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, Wrapping, ::testing::ValuesIn(WrapCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Decoding, WidthAppliesAfterSubstitution)
{
    // The width counts decoded bytes. "aa" becomes "xyzxyz", which is cut after four bytes into
    // "xyzx" and "yz". Counting source characters would leave one piece, since two is less than
    // four.
    SubstitutionTable table = PlainTable();
    table.setEntry('a', "xyz");
    EXPECT_EQ(DecodeAndWrap("aa", table, 4), "xyzx\r\nyz\r\n");
}

TEST(Decoding, FastPathsMatchTheReferenceOnRandomTextsAndTables)
{
    std::mt19937 random(1251);
    // Source bytes start at 1 here, so the entry of code 0 plays no part in these rounds. The
    // streaming test below draws from 0.
    std::uniform_int_distribution<int> byte(1, 255);
    for (int round = 0; round < 40; ++round) {
        SubstitutionTable table = PlainTable();
        if (round % 2 == 1) {
            // Multi-byte and empty entries on some codes; the rest stays one byte.
            for (int k = 0; k < 30; ++k) {
                const int code = byte(random);
                // Lengths run from 0 to 4, so some codes drop out and others grow. A code drawn
                // twice keeps the later text.
                table.setEntry(code,
                               std::string(static_cast<std::size_t>(random() % 5), 'A' + k % 26));
            }
        } else {
            // Even rounds give codes 1 to 255 one random byte each. Several codes may share a
            // byte, which decoding permits because it never has to be reversed.
            for (int c = 1; c < 256; ++c)
                table.setEntry(c, std::string(1, static_cast<char>(byte(random))));
        }
        std::string source;
        const std::size_t length = random() % 300;
        for (std::size_t i = 0; i < length; ++i)
            source += static_cast<char>(byte(random));
        // Width 0 means no wrapping. The other widths sit at and beside 32 and 80, where an error
        // of one in counting the bytes of a piece would move a line break.
        for (std::size_t width : {0u, 1u, 3u, 31u, 32u, 33u, 79u, 80u}) {
            EXPECT_TRUE(SameText(DecodeAndWrap(source, table, width),
                                 ReferenceDecodeAndWrap(source, table, width)))
                << "round " << round << " width " << width;
        }
    }
}

// A sink that appends what it is handed to `out`, checking that each piece is neither empty nor
// larger than the decoder's bound.
StreamDecoder::Sink AppendTo(std::string& out)
{
    // The lambda keeps a reference, so `out` must outlive the sink. Returning true tells the
    // decoder to go on. The check for empty pieces also makes a needless call fail the test.
    return [&out](std::string_view bytes) {
        EXPECT_FALSE(bytes.empty());
        EXPECT_LE(bytes.size(), decoding::ChunkDecoder::MaxFlushBytes);
        out += bytes;
        return true;
    };
}

// Feeds `source` in chunks whose sizes cycle through `sizes` (a size of 0 feeds an empty chunk).
std::string StreamInChunks(std::string_view source, const SubstitutionTable& table,
                           std::size_t width, const std::vector<std::size_t>& sizes)
{
    // One decoder serves the whole source, since the position within the current piece has to
    // carry over from chunk to chunk. The sink is built anew for each call and appends to the same
    // string.
    StreamDecoder decoder(table, width);
    std::string out;
    FeedInChunks(source, sizes,
                 [&](std::string_view chunk) { EXPECT_TRUE(decoder.Feed(chunk, AppendTo(out))); });
    // Feeding nothing after the last chunk must succeed and leave the output as it is. Finish then
    // closes a piece that is still open, which makes the result comparable with decoding in one
    // go.
    EXPECT_TRUE(decoder.Feed({}, AppendTo(out)));
    EXPECT_TRUE(decoder.Finish(AppendTo(out)));
    return out;
}

TEST(StreamDecoder, MatchesDecodeAndWrapWhateverTheChunking)
{
    // Chunk borders may fall anywhere, including inside a piece or between characters with empty
    // entries. The expected text does not depend on the chunk sizes, so any state lost at a border
    // shows as a difference.
    std::mt19937 random(866);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 60; ++round) {
        SubstitutionTable table = PlainTable();
        for (int k = 0; k < 40; ++k)
            table.setEntry(byte(random),
                           std::string(random() % 4, static_cast<char>(byte(random))));
        std::string source;
        const std::size_t length = random() % 400;
        for (std::size_t i = 0; i < length; ++i)
            source += static_cast<char>(byte(random));
        std::vector<std::size_t> sizes;
        // Every third round uses sizes of 0 to 3, which put many borders into a short text. The
        // others use 0 to 99.
        for (int k = 0; k < 5; ++k)
            sizes.push_back(random() % (round % 3 == 0 ? 4 : 100));
        // The five sizes drawn above may all be 0, and a cycle of empty chunks would never get
        // through the source. This last size makes each cycle advance by at least one byte.
        sizes.push_back(1);
        for (std::size_t width : {0u, 1u, 3u, 31u, 32u, 33u, 80u}) {
            EXPECT_TRUE(SameText(StreamInChunks(source, table, width, sizes),
                                 ReferenceDecodeAndWrap(source, table, width)))
                << "round " << round << " width " << width;
        }
    }
}

TEST(StreamDecoder, FinishClosesTheOpenPieceOnlyAndStartsOver)
{
    const SubstitutionTable table = PlainTable();
    // At width 3, "ab" is handed over at once although its piece is open. The "c" of the next
    // chunk fills the piece, so CR LF comes before "d".
    StreamDecoder decoder(table, 3);
    std::string out;
    decoder.Feed("ab", AppendTo(out));
    EXPECT_EQ(out, "ab");
    decoder.Feed("cd", AppendTo(out));
    EXPECT_EQ(out, "abc\r\nd");
    decoder.Finish(AppendTo(out));
    EXPECT_EQ(out, "abc\r\nd\r\n");
    // The first Finish closed the piece holding "d", so a second one finds nothing open and must
    // not add another line end. Afterwards the decoder starts again at the beginning of a piece,
    // as the next feed shows.
    decoder.Finish(AppendTo(out));
    EXPECT_EQ(out, "abc\r\nd\r\n");
    out.clear();
    decoder.Feed("xyz", AppendTo(out));
    decoder.Finish(AppendTo(out));
    // "xyz" fills the width exactly. It gets one CR LF, not one for being full and another from
    // Finish.
    EXPECT_EQ(out, "xyz\r\n");
}

// Entry bytes that differ from one position to the next, so that a slice copied from the wrong
// place shows.
std::string VariedText(std::size_t length, unsigned seed)
{
    std::string text(length, '\0');
    // The characters run from '!' to 'z', and the step of 7 repeats after 90 positions. Adding i /
    // 251 shifts the pattern by one every 251 bytes: with seed 1, position 251 gives 'R' where it
    // would otherwise give 'Q'.
    for (std::size_t i = 0; i < length; ++i)
        text[i] = static_cast<char>('!' + (i * 7 + seed + i / 251) % 90);
    return text;
}

TEST(StreamDecoder, HandsOverBoundedPiecesWhateverTheEntries)
{
    // A 64 KiB entry, one longer than a decoding step and a short one, in one chunk: the
    // decoder hands the result over in bounded pieces rather than building it whole.
    SubstitutionTable table = PlainTable();
    table.setEntry('x', VariedText(64 * 1024, 1));
    table.setEntry('y', VariedText(200 * 1024 + 3, 2));
    table.setEntry('z', VariedText(300, 3));
    std::string source;
    // This makes 135 times "xzab" and 15 times "y", which decodes to 11,960,175 bytes before
    // wrapping. Long, short and one-byte entries follow each other, so bounds are reached both
    // inside entries and between them.
    for (int i = 0; i < 150; ++i)
        source += i % 10 == 9 ? "y" : "xzab";
    for (std::size_t width : {0u, 1u, 80u}) {
        std::string out;
        std::size_t pieces = 0;
        StreamDecoder decoder(table, width);
        const auto sink = [&](std::string_view bytes) {
            ++pieces;
            EXPECT_LE(bytes.size(), decoding::ChunkDecoder::MaxFlushBytes);
            out += bytes;
            return true;
        };
        ASSERT_TRUE(decoder.Feed(source, sink));
        ASSERT_TRUE(decoder.Finish(sink));
        // The strings are compared inside ASSERT_TRUE, so a mismatch reports the width instead of
        // printing megabytes of text. Width 1 is the largest case, as each decoded byte is
        // followed by CR LF and so takes three bytes.
        ASSERT_TRUE(out == ReferenceDecodeAndWrap(source, table, width)) << "width " << width;
        // With no piece above the bound, a result of this size needs more pieces than the quotient
        // rounded down. This confirms that the output really came in parts.
        EXPECT_GT(pieces, out.size() / decoding::ChunkDecoder::MaxFlushBytes) << "width " << width;
    }
}

TEST(StreamDecoder, ASinkThatFailsStopsTheDecoding)
{
    SubstitutionTable table = PlainTable();
    table.setEntry('x', std::string(100 * 1024, 'y'));
    // Width 0 keeps line ends out of the way. The hundred entries come to about 10 MB, so a
    // decoder that ignored the refusal would have plenty left to hand over.
    StreamDecoder decoder(table, 0);
    int calls = 0;
    const auto failing = [&](std::string_view) {
        ++calls;
        return false;
    };
    EXPECT_FALSE(decoder.Feed(std::string(100, 'x'), failing));
    // Feed gives up at the first refusal and returns false without offering the sink more.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(decoder.Feed("ab", failing));
    // The refusal does not make later calls fail unasked: this Feed reaches the sink once more and
    // passes on its answer.
    EXPECT_EQ(calls, 2);
}

// ---- The fast paths, both kernel sets, against the reference ----

// Table shapes that take different paths through the kernels.
enum class Shape
{
    OneByteIdentity,       // every entry one byte, the code itself, code 0 included
    PlainPreset,           // identity but entry 0 is "{0}"
    UpperPermutation,      // codes below 0x80 kept, the others permuted
    FullPermutation,       // every code mapped to some byte
    PermutationFewSpecial, // a permutation with a few empty and multi-byte entries
    ManyShortEntries,      // entries of 0-7 bytes everywhere
    LongEntries,           // some entries of 8-300 bytes
    HugeEntries,           // a few entries of 257-5000 bytes, copied from the table in slices
    AllEmpty,
    Utf8,               // the UTF-8 form of the Plain preset: codes below 0x80 kept
    IdentityAndDoubles, // one-byte entries the code itself, a third of the codes two bytes
    OnesAndTwos,        // random entries of one or two bytes, a few of none or three
    LayoutPreset,       // the keyboard layout over the Plain preset: 3 rows of 16 codes change
    TwoRowsChanged,     // codes 0x40-0x4F and 0xE0-0xEF remapped, a few other codes special
    FourRowsChanged,    // codes of rows 0x0, 0x7, 0x8 and 0xF remapped
};

// The tests loop over this list, so a new shape has to be added here as well as to the enum and to
// MakeTable. Left out, it would go untested without a warning. Failure messages print the shape as
// its number, counted from 0 in the order of the enum.
const Shape AllShapes[] = {Shape::OneByteIdentity,
                           Shape::PlainPreset,
                           Shape::UpperPermutation,
                           Shape::FullPermutation,
                           Shape::PermutationFewSpecial,
                           Shape::ManyShortEntries,
                           Shape::LongEntries,
                           Shape::HugeEntries,
                           Shape::AllEmpty,
                           Shape::Utf8,
                           Shape::IdentityAndDoubles,
                           Shape::OnesAndTwos,
                           Shape::LayoutPreset,
                           Shape::TwoRowsChanged,
                           Shape::FourRowsChanged};

// Builds a table in two steps: the loop gives each code its entry, then the blocks after it
// replace the whole table or overwrite single codes. That order matters, because special entries
// set before the loop would be lost. The generator is shared with the caller, so each call draws a
// different table for the random shapes.
SubstitutionTable MakeTable(Shape shape, std::mt19937& random)
{
    SubstitutionTable table;
    std::vector<int> perm(256);
    for (int c = 0; c < 256; ++c)
        perm[c] = c;
    // Starting the shuffle at 128 leaves codes 0 to 127 mapped to themselves while the upper half
    // trades places only within itself. Each byte still appears once, so it stays a permutation.
    std::shuffle(perm.begin() + (shape == Shape::UpperPermutation ? 128 : 0), perm.end(), random);
    // Entry bytes may take any value, including 0, CR and LF, so neither a terminator nor a line
    // end may be taken for something special in an entry.
    auto text = [&](std::size_t length) {
        std::string t;
        for (std::size_t i = 0; i < length; ++i)
            t += static_cast<char>(random() % 256);
        return t;
    };
    for (int c = 0; c < 256; ++c) {
        switch (shape) {
        case Shape::OneByteIdentity:
            table.setEntry(c, std::string(1, static_cast<char>(c)));
            break;
        // Nothing is set in the loop for this shape, nor for the UTF-8 and layout shapes, because
        // a ready-made table replaces the whole of it below.
        case Shape::PlainPreset:
            break;
        case Shape::UpperPermutation:
        case Shape::FullPermutation:
        case Shape::PermutationFewSpecial:
            table.setEntry(c, std::string(1, static_cast<char>(perm[c])));
            break;
        case Shape::ManyShortEntries:
            table.setEntry(c, text(random() % 8));
            break;
        case Shape::LongEntries:
            // A quarter of the codes get 8 to 300 bytes, the rest 0 to 2, so long copies and very
            // short ones alternate within one text.
            table.setEntry(c, text(random() % 4 == 0 ? 8 + random() % 293 : random() % 3));
            break;
        case Shape::HugeEntries:
            // About four of the 256 codes get 257 to 5000 bytes. The others stay at 0 to 3, which
            // keeps the decoded text from growing out of hand.
            table.setEntry(c, text(random() % 64 == 0 ? 257 + random() % 4744 : random() % 4));
            break;
        case Shape::AllEmpty:
            table.setEntry(c, "");
            break;
        case Shape::Utf8:
        case Shape::LayoutPreset:
            break;
        case Shape::TwoRowsChanged:
        case Shape::FourRowsChanged: {
            // The row is the high half of the code: 0x4A lies in row 4 and 0xE0 in row 0xE. A
            // changed code may by chance draw its own value again.
            const int row = c >> 4;
            const bool changes = shape == Shape::TwoRowsChanged
                                     ? row == 0x4 || row == 0xE
                                     : row == 0x0 || row == 0x7 || row == 0x8 || row == 0xF;
            table.setEntry(c, std::string(1, static_cast<char>(changes ? random() % 256 : c)));
            break;
        }
        case Shape::IdentityAndDoubles:
            table.setEntry(c, random() % 3 == 0 ? static_cast<char>(c) + text(1)
                                                : std::string(1, static_cast<char>(c)));
            break;
        case Shape::OnesAndTwos:
            table.setEntry(c, text(random() % 20 == 0 ? random() % 4 : 1 + random() % 2));
            break;
        }
    }
    if (shape == Shape::PlainPreset)
        table = PlainTable();
    if (shape == Shape::Utf8)
        table = ConvertToUtf8(PlainTable());
    if (shape == Shape::LayoutPreset) {
        table = PlainTable();
        ApplyLayoutPreset(table, false);
    }
    if (shape == Shape::TwoRowsChanged) {
        // The three special codes lie in rows 2, 0xC and 9, outside the two remapped rows, so
        // those rows keep one-byte entries throughout.
        table.setEntry(0x21, "");
        // The literal is split because 'b' is also a hex digit: written in one piece, the escape
        // would take it in and no longer mean the byte 0xC5.
        table.setEntry(0xC5, "\xC5"
                             "b"); // two bytes, the first the code itself
        table.setEntry(0x99, "{153}");
    }
    if (shape == Shape::PermutationFewSpecial) {
        // The two random codes may coincide with each other or with 0xFF or 0x00. The later
        // setting wins, so the first and last codes of the table are special in any case.
        table.setEntry(random() % 256, "");
        table.setEntry(random() % 256, "{0}");
        table.setEntry(0xFF, "xy");
        table.setEntry(0x00, "");
    }
    return table;
}

// Texts over all byte values, or mostly over codes whose entries are one byte with the other
// codes sprinkled rarely, so that some vector blocks hold them and some do not.
std::string MakeText(std::size_t length, const SubstitutionTable& table, std::mt19937& random)
{
    std::vector<int> common, rare;
    // Codes are sorted by the length of their entry: one byte is common, anything else, including
    // empty, is rare.
    for (int c = 0; c < 256; ++c)
        (table.entry(c).size() == 1 ? common : rare).push_back(c);
    // Sprinkling needs both kinds, so tables such as the all-empty one always get uniform text.
    // With both present, a draw picks one of the two styles for the whole text.
    const bool sprinkle = !common.empty() && !rare.empty() && random() % 2 == 0;
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        int c = static_cast<int>(random() % 256);
        if (sprinkle)
            c = random() % 50 == 0 ? rare[random() % rare.size()]
                                   : common[random() % common.size()];
        text += static_cast<char>(c);
    }
    return text;
}

// The lengths lie at and around multiples of 32 and 64, where a loop over whole blocks hands over
// to its tail, and around 80. 0 covers empty text.
const std::size_t BoundaryLengths[] = {0,   1,   2,   31,  32,   33,   63,   64,  65,
                                       79,  80,  81,  95,  96,   97,   127,  128, 129,
                                       255, 256, 257, 500, 1000, 4095, 4096, 4097};
const std::size_t Widths[] = {0, 1, 3, 31, 32, 33, 64, 65, 79, 80, 81, 96, 97, 128, 129, 200};

// GoogleTest puts this into the test names, so it must give a different name for each kernel set,
// made of letters, digits and underscores.
std::string KernelsName(const ::testing::TestParamInfo<Kernels>& info)
{
    return decoding::KernelsName(info.param);
}

// A copy of the text in a heap block of exactly its size, so that AddressSanitizer reports any
// read past its end (a std::string has room beyond its size).
class ExactText
{
public:
    explicit ExactText(std::string_view text)
        : m_bytes(std::make_unique<char[]>(text.size())), m_size(text.size())
    {
        std::copy(text.begin(), text.end(), m_bytes.get());
    }
    // The view points into the block and is valid while the object lives. A temporary passed
    // straight into a call, as in Run, lasts until that call has returned.
    std::string_view view() const { return {m_bytes.get(), m_size}; }

private:
    std::unique_ptr<char[]> m_bytes;
    std::size_t m_size;
};

class FastPaths : public ::testing::TestWithParam<Kernels>
{
protected:
    // Skipping here keeps the test body from running, so a kernel set the CPU lacks is reported as
    // skipped and not as passed.
    void SetUp() override
    {
        if (!decoding::CpuHas(GetParam()))
            GTEST_SKIP() << "this CPU lacks the instructions of these kernels";
    }

    std::string Run(std::string_view source, const SubstitutionTable& table, std::size_t width)
    {
        // The buffer starts with old text because the function has to replace its content.
        // Appending to it, or leaving a longer old text behind a short or empty result, would fail
        // the comparison.
        std::string out = "left over from before";
        decoding::DecodeAndWrapInto(ExactText(source).view(), table, width, out, GetParam());
        return out;
    }
};

TEST_P(FastPaths, MatchTheReferenceAtBoundaryLengthsForEveryTableShape)
{
    std::mt19937 random(1251);
    for (Shape shape : AllShapes) {
        // Shapes with a random part get a new table per variant. For the fixed ones, such as the
        // plain preset, the variants differ in their texts.
        for (int variant = 0; variant < 3; ++variant) {
            const SubstitutionTable table = MakeTable(shape, random);
            for (std::size_t length : BoundaryLengths) {
                const std::string source = MakeText(length, table, random);
                for (std::size_t width : Widths) {
                    ASSERT_TRUE(SameText(Run(source, table, width),
                                         ReferenceDecodeAndWrap(source, table, width)))
                        << "shape " << static_cast<int>(shape) << " variant " << variant
                        << " length " << length << " width " << width;
                }
            }
        }
    }
}

TEST_P(FastPaths, EveryByteValueAtEveryOffsetOfAVectorBlock)
{
    std::mt19937 random(80);
    for (Shape shape : AllShapes) {
        const SubstitutionTable table = MakeTable(shape, random);
        for (std::size_t offset : {0u, 1u, 31u, 32u, 33u, 63u}) {
            for (int c = 0; c < 256; ++c) {
                // One code among 64 bytes of a code whose entry is one byte (or 'a').
                std::string source(64 + offset, 'a');
                // The offsets place the code at the edges of blocks: 31 is the last byte of the
                // first 32, and 32 is the first of the next. The text grows with the offset, so 63
                // bytes always follow the code.
                source[offset] = static_cast<char>(c);
                for (std::size_t width : {0u, 32u, 80u}) {
                    ASSERT_TRUE(SameText(Run(source, table, width),
                                         ReferenceDecodeAndWrap(source, table, width)))
                        << "shape " << static_cast<int>(shape) << " code " << c << " offset "
                        << offset << " width " << width;
                }
            }
            std::string all;
            for (int c = 0; c < 256; ++c)
                all += static_cast<char>(c);
            // The 256 codes in a row are shifted by the offset, so the same code falls on another
            // place in its block and has other neighbours on each side of a block border.
            all = std::string(offset, 'a') + all;
            EXPECT_TRUE(SameText(Run(all, table, 0), ReferenceDecodeAndWrap(all, table, 0)));
        }
    }
}

TEST_P(FastPaths, LongTextsCrossingTheStreamSteps)
{
    std::mt19937 random(1998);
    for (Shape shape : {Shape::PlainPreset, Shape::FullPermutation, Shape::PermutationFewSpecial,
                        Shape::ManyShortEntries, Shape::LongEntries, Shape::HugeEntries}) {
        const SubstitutionTable table = MakeTable(shape, random);
        // The length is one more than a multiple of 32, so a single byte is left after the last
        // full block.
        const std::string source = MakeText(300'001, table, random);
        for (std::size_t width : {0u, 1u, 80u, 97u, 5000u}) {
            ASSERT_TRUE(
                SameText(Run(source, table, width), ReferenceDecodeAndWrap(source, table, width)))
                << "shape " << static_cast<int>(shape) << " width " << width;
        }
    }
}

TEST_P(FastPaths, AnEntryLongerThanTheStreamStep)
{
    SubstitutionTable table = PlainTable();
    // The closing "z" marks where the entry ends, so a copy that stops early or repeats a slice is
    // noticed. The source has the entry between ordinary characters and twice in a row, for
    // 300,006 decoded bytes.
    table.setEntry('x', std::string(100'000, 'y') + "z");
    const std::string source = "axbxxc";
    for (std::size_t width : {0u, 3u, 80u}) {
        EXPECT_TRUE(
            SameText(Run(source, table, width), ReferenceDecodeAndWrap(source, table, width)));
        // The same source also goes straight through the chunk decoder as one chunk. Feed adds to
        // the buffer and Finish closes the last piece, so the view is compared only after both.
        decoding::ChunkDecoder decoder(table, width, GetParam());
        decoding::OutputBuffer out;
        decoder.Feed(source, out);
        decoder.Finish(out);
        EXPECT_TRUE(SameText(out.view(), ReferenceDecodeAndWrap(source, table, width)));
    }
}

TEST_P(FastPaths, StreamMatchesTheReferenceForOddChunkings)
{
    std::mt19937 random(2024);
    // Sizes repeat in a cycle, and the one with zeros mixes empty chunks between filled ones. Each
    // list begins with a different number, which is why the failure message can identify it by its
    // first size.
    const std::vector<std::vector<std::size_t>> chunkings = {
        {1}, {2, 3}, {31, 32, 33}, {0, 7, 0, 64}, {79, 80, 81}, {1000}, {4096, 1}};
    for (Shape shape : AllShapes) {
        const SubstitutionTable table = MakeTable(shape, random);
        for (std::size_t length : {0u, 1u, 33u, 81u, 700u, 5000u}) {
            const std::string source = MakeText(length, table, random);
            for (const auto& sizes : chunkings) {
                for (std::size_t width : {0u, 1u, 3u, 32u, 33u, 80u}) {
                    decoding::ChunkDecoder decoder(table, width, GetParam());
                    decoding::OutputBuffer out;
                    FeedInChunks(ExactText(source).view(), sizes,
                                 [&](std::string_view chunk) { decoder.Feed(chunk, out); });
                    decoder.Finish(out);
                    ASSERT_TRUE(SameText(out.view(), ReferenceDecodeAndWrap(source, table, width)))
                        << "shape " << static_cast<int>(shape) << " length " << length << " chunk "
                        << sizes[0] << " width " << width;
                }
            }
        }
    }
}

// ---- Every dispatch boundary of the kernels, against the reference ----

// Runs the named kernel set, or the one it falls back to on a CPU that lacks it, so that no
// boundary goes unchecked on any CPU; and holds each result against the slow reference and
// against the plain kernels, forced by name. The kernels' length count and special-code test
// are held against their definitions too.
void ExpectKernelsMatch(Kernels kernels, const SubstitutionTable& table, std::string_view source,
                        const std::string& what)
{
    const decoding::Tables tables = decoding::PrepareTables(table);
    const auto* in = reinterpret_cast<const unsigned char*>(source.data());
    std::size_t length = 0;
    bool special = false;
    for (const char c : source) {
        length += table.entry(static_cast<std::uint8_t>(c)).size();
        special |= table.entry(static_cast<std::uint8_t>(c)).size() != 1;
    }
    const decoding::KernelSet& set = decoding::KernelsFor(kernels);
    EXPECT_EQ(set.decodedLength(tables, in, source.size()), length) << what;
    EXPECT_EQ(set.hasSpecial(tables, in, source.size()), special) << what;
    for (std::size_t width : {0u, 80u}) {
        const std::string reference = ReferenceDecodeAndWrap(source, table, width);
        std::string out = "left over from before";
        decoding::DecodeAndWrapInto(ExactText(source).view(), table, width, out, kernels);
        ASSERT_TRUE(SameText(out, reference)) << what << " width " << width;
        std::string plain;
        decoding::DecodeAndWrapInto(source, table, width, plain, Kernels::Plain);
        ASSERT_TRUE(SameText(plain, reference)) << what << " width " << width << " (plain)";
    }
}

// A text over every byte value, then one mostly over codes whose entries are one byte with the
// others sprinkled in, long enough to cross the vector blocks and the two passes' pieces.
std::string TextForKernels(const SubstitutionTable& table, std::mt19937& random)
{
    std::string text;
    for (int c = 0; c < 256; ++c)
        text += static_cast<char>(c);
    for (int round = 0; round < 4; ++round)
        text += MakeText(1000 + 33 * round, table, random);
    return text;
}

class KernelBoundaries : public ::testing::TestWithParam<Kernels>
{
};

// The lookups of one-byte entries differ by how many of the 16 rows of 16 codes a table
// changes (up to 2, up to 4, all but the lower half, any), with and without special codes:
// every count of changed rows, in rows anywhere and in the upper half only.
TEST_P(KernelBoundaries, EveryCountOfChangedRows)
{
    std::mt19937 random(1616);
    for (int rows = 0; rows <= 16; ++rows) {
        for (const bool upperOnly : {false, true}) {
            if (upperOnly && rows > 8)
                continue;
            for (const bool specials : {false, true}) {
                std::vector<int> order(16);
                std::iota(order.begin(), order.end(), 0);
                std::shuffle(order.begin() + (upperOnly ? 8 : 0), order.end(), random);
                const std::vector<int> changed(order.end() - rows, order.end());
                // Codes 1-3 of the first row not changed (or of any row, when all change)
                // hold special entries, which leave the count as it is.
                const int specialRow = order[0];
                const auto isSpecial = [&](int c) {
                    return specials && c >> 4 == specialRow && (c & 15) >= 1 && (c & 15) <= 3;
                };
                SubstitutionTable table = IdentityTable();
                for (const int row : changed) {
                    // One code of the row at least changes; the others change or stay.
                    const int moved = 16 * row + 4 + static_cast<int>(random() % 12);
                    for (int c = 16 * row; c < 16 * row + 16; ++c) {
                        const int to = c == moved ? (c + 1 + static_cast<int>(random() % 255)) % 256
                                       : random() % 2 ? static_cast<int>(random() % 256)
                                                      : c;
                        table.setEntry(c, std::string(1, static_cast<char>(to)));
                    }
                }
                for (int c = 0; c < 256; ++c) {
                    if (isSpecial(c))
                        table.setEntry(c, (c & 15) == 1 ? std::string()
                                          : (c & 15) == 2
                                              ? std::string(1, static_cast<char>(c)) + "2"
                                              : std::string("long entry"));
                }
                ASSERT_EQ(decoding::PrepareTables(table).changedRowCount, rows) << "rows " << rows;
                ExpectKernelsMatch(GetParam(), table, TextForKernels(table, random),
                                   "rows " + std::to_string(rows) + (upperOnly ? " upper" : "") +
                                       (specials ? " with special codes" : ""));
            }
        }
    }
}

// The kernels with special codes differ by the longest entry: up to 2, 3, 4, 5, 6, 7 bytes
// (the vector slots), 8, longer (copied apart), 255 and more (lengths that do not fit in a
// byte), above 256 (huge, copied in slices). Every longest length of those classes, with
// entries of every length up to it, of exactly it, and of one byte but a few of it.
TEST_P(KernelBoundaries, EveryLongestEntryLength)
{
    std::mt19937 random(777);
    const std::size_t longest[] = {0, 1,  2,  3,  4,   5,   6,   7,   8,
                                   9, 15, 16, 17, 254, 255, 256, 257, 300};
    for (const std::size_t max : longest) {
        for (int variant = 0; variant < 3; ++variant) {
            SubstitutionTable table;
            for (int c = 0; c < 256; ++c) {
                const std::size_t length = variant == 0         ? random() % (max + 1)
                                           : variant == 1       ? max
                                           : random() % 16 == 0 ? max
                                                                : std::min<std::size_t>(max, 1);
                std::string entry;
                for (std::size_t i = 0; i < length; ++i)
                    entry += static_cast<char>(random() % 256);
                table.setEntry(c, entry);
            }
            table.setEntry(static_cast<std::uint8_t>(random() % 256), std::string(max, 'm'));
            ASSERT_EQ(decoding::PrepareTables(table).maxLength, max);
            ExpectKernelsMatch(GetParam(), table, TextForKernels(table, random),
                               "longest " + std::to_string(max) + " variant " +
                                   std::to_string(variant));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, KernelBoundaries,
                         ::testing::Values(Kernels::Plain, Kernels::Avx2, Kernels::Avx512),
                         KernelsName);

INSTANTIATE_TEST_SUITE_P(Kernels, FastPaths,
                         ::testing::Values(Kernels::Plain, Kernels::Avx2, Kernels::Avx512),
                         KernelsName);

// A test that names a kernel set checks that set: KernelsFor gives its own functions.
TEST(KernelChoice, EachSetTheCpuHasRunsAsItself)
{
    EXPECT_EQ(&decoding::KernelsFor(Kernels::Plain), &decoding::PlainKernels());
    if (decoding::CpuHas(Kernels::Avx2)) {
        EXPECT_EQ(&decoding::KernelsFor(Kernels::Avx2), &decoding::Avx2Kernels());
    }
    if (decoding::CpuHas(Kernels::Avx512)) {
        EXPECT_EQ(&decoding::KernelsFor(Kernels::Avx512), &decoding::Avx512Kernels());
    }
    EXPECT_EQ(&decoding::KernelsFor(Kernels::Best),
              &decoding::KernelsFor(decoding::AvailableKernels().back()));
}

TEST(KernelChoice, BestIsTheFastestSetTheCpuHasAndAMissingSetFallsBack)
{
    const std::vector<Kernels> available = decoding::AvailableKernels();
    ASSERT_FALSE(available.empty());
    EXPECT_EQ(available.front(), Kernels::Plain);
    // The list of available sets runs from the plain one to the one chosen as best, so its order
    // is part of what callers may rely on.
    EXPECT_EQ(decoding::Resolve(Kernels::Best), available.back());
    for (Kernels k : {Kernels::Plain, Kernels::Avx2, Kernels::Avx512}) {
        EXPECT_TRUE(decoding::CpuHas(decoding::Resolve(k))) << decoding::KernelsName(k);
        // A set resolves to itself exactly when the CPU has it. Otherwise the line above requires
        // the substitute to be one the CPU can run.
        EXPECT_EQ(decoding::Resolve(k) == k, decoding::CpuHas(k)) << decoding::KernelsName(k);
    }
}

// The window decodes each output into the buffer of the one before: one that must grow is
// written afresh, all of it, which costs a keystroke the kernel's work of finding its pages.
TEST(Decoding, ABufferKeptTakesAnOutputUpToAQuarterLongerInPlace)
{
    const std::string source(std::size_t{6} << 20, 'a');
    struct Case
    {
        std::size_t firstWidth;
        std::size_t grownBy; // bytes of the source given two letters next time
    };
    // The first case grows 6,291,456 bytes by a quarter. The second begins with wrapped output,
    // 6,448,744 bytes including line ends, and goes on to 7,549,747 unwrapped, about 17 percent
    // more.
    for (const Case c : {Case{0, source.size() / 4}, Case{80, source.size() / 5}}) {
        std::string out;
        DecodeAndWrapInto(source, PlainTable(), c.firstWidth, out);
        const char* const buffer = out.data();
        // Every "a" of the first part of the source made two letters.
        const std::string grown = std::string(c.grownBy, 'b') + source.substr(c.grownBy);
        SubstitutionTable table = PlainTable();
        table.setEntry('b', "ab");
        DecodeAndWrapInto(grown, table, 0, out);
        // An unchanged address means the string was not reallocated. The first output was made up
        // of "a" and line ends, so the "abab" checked below must have been written by the second
        // call.
        EXPECT_EQ(out.data(), buffer) << "width " << c.firstWidth;
        EXPECT_EQ(out.size(), source.size() + c.grownBy);
        EXPECT_EQ(out.substr(0, 4), "abab");
        EXPECT_EQ(out.substr(out.size() - 2), "aa");
    }
}

TEST(Decoding, HugeWidthsLeaveOnePiece)
{
    // Adding the two bytes of CR LF to the largest values wraps round to 1 or 0, so code that
    // computes the width plus its line end would cut at the wrong place or divide by zero.
    const std::size_t huge[] = {std::size_t{2147483647}, std::numeric_limits<std::size_t>::max(),
                                std::numeric_limits<std::size_t>::max() - 1};
    for (std::size_t width : huge) {
        EXPECT_EQ(WrapToWidth("abc", width), "abc\r\n");
        EXPECT_EQ(WrapToWidth("", width), "");
        // A CR LF within the text does not end a piece: its bytes count like others, and one line
        // end follows the whole.
        EXPECT_EQ(DecodeAndWrap("a\r\nb", PlainTable(), width), "a\r\nb\r\n");
        StreamDecoder decoder(PlainTable(), width);
        std::string out;
        decoder.Feed("ab", AppendTo(out));
        decoder.Feed("c", AppendTo(out));
        decoder.Finish(AppendTo(out));
        EXPECT_EQ(out, "abc\r\n");
    }
}

TEST(Decoding, WrapToWidthMatchesTheReference)
{
    std::mt19937 random(7);
    for (std::size_t length : BoundaryLengths) {
        const std::string text = MakeText(length, PlainTable(), random);
        for (std::size_t width : Widths)
            EXPECT_TRUE(SameText(WrapToWidth(ExactText(text).view(), width),
                                 ReferenceDecodeAndWrap(text, IdentityTable(), width)))
                << "length " << length << " width " << width;
    }
}

// ---- UTF-8 output ----

// The code point of the UTF-8 character at the start of `text`, and its byte count.
std::pair<char32_t, std::size_t> ReadUtf8(std::string_view text)
{
    // Access through at() throws when a character is cut short, so a truncated sequence fails the
    // test instead of reading past the end.
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(text.at(i)); };
    if (b(0) < 0x80)
        return {b(0), 1};
    // The lead byte tells the length, and each following byte adds six bits: D0 90 gives 0x10
    // shifted by six plus 0x10, which is 0x410. Characters of four bytes are not handled, as
    // Windows-1251 has none.
    if ((b(0) & 0xE0) == 0xC0)
        return {static_cast<char32_t>((b(0) & 0x1F) << 6 | (b(1) & 0x3F)), 2};
    return {static_cast<char32_t>((b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F)), 3};
}

TEST(Utf8Output, EveryByteBecomesItsCodePageCharacter)
{
    for (int c = 0; c < 256; ++c) {
        const std::string utf8 = ConvertWindows1251ToUtf8(std::string(1, static_cast<char>(c)));
        const auto [code, length] = ReadUtf8(utf8);
        EXPECT_EQ(code, Windows1251ToUnicode(static_cast<std::uint8_t>(c))) << "byte " << c;
        // The first character must take up the whole string, so extra bytes after a correct one
        // are caught too.
        EXPECT_EQ(length, utf8.size()) << "byte " << c;
        EXPECT_EQ(Windows1251Utf8Table().entry(c), utf8) << "byte " << c;
    }
}

TEST(Utf8Output, KnownCharacters)
{
    EXPECT_EQ(ConvertWindows1251ToUtf8("\x7F\r\n"), "\x7F\r\n");
    EXPECT_EQ(ConvertWindows1251ToUtf8("\xC0\xFF"), "\xD0\x90\xD1\x8F");         // А я
    EXPECT_EQ(ConvertWindows1251ToUtf8("\xA8\xB8"), "\xD0\x81\xD1\x91");         // Ё ё
    EXPECT_EQ(ConvertWindows1251ToUtf8("\x88\xB9"), "\xE2\x82\xAC\xE2\x84\x96"); // € №
    // Windows-1251 assigns no character to 0x98. It is passed on as the code point of the same
    // number, not dropped or replaced.
    EXPECT_EQ(ConvertWindows1251ToUtf8("\x98"), "\xC2\x98");
    EXPECT_EQ(ConvertWindows1251ToUtf8(""), "");
}

// Converting the entries first or the decoded text afterwards must give the same bytes. With
// wrapping, the order matters: the width counts bytes, so the text is wrapped while each character
// is one byte. Cutting the UTF-8 form could split a character and would place the breaks
// elsewhere.
TEST(Utf8Output, DecodingThroughTheConvertedTableGivesTheUtf8OfTheDecodedText)
{
    std::mt19937 random(65001);
    for (Shape shape : AllShapes) {
        const SubstitutionTable table = MakeTable(shape, random);
        const SubstitutionTable utf8 = ConvertToUtf8(table);
        for (std::size_t length : {0u, 1u, 33u, 1000u}) {
            const std::string source = MakeText(length, table, random);
            EXPECT_TRUE(
                SameText(Decode(source, utf8), ConvertWindows1251ToUtf8(Decode(source, table))))
                << "shape " << static_cast<int>(shape) << " length " << length;
            // Wrapped output: wrap in Windows-1251, then convert.
            EXPECT_TRUE(
                SameText(Decode(DecodeAndWrap(source, table, 80), Windows1251Utf8Table()),
                         ConvertWindows1251ToUtf8(ReferenceDecodeAndWrap(source, table, 80))));
        }
    }
}

} // namespace
