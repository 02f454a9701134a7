#include "table/Encoding.h"
#include "table/Decoding.h"

#include "ReferenceEncoding.h"
#include "TestTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace {

using namespace std::string_literals;

struct EncodeResult
{
    // After a stop these are the codes for the text before it, so a partial result can still be
    // decoded.
    std::string bytes;
    std::optional<std::size_t> stop;
};

// A refusal appends nothing: what the string held before stays, and only that.
EncodeResult EncodeWith(const SubstitutionTable& table, std::string_view text)
{
    EncodeResult result;
    result.bytes = "held";
    result.stop = TableEncoder(table).Encode(text, result.bytes);
    EXPECT_TRUE(result.bytes.starts_with("held"));
    result.bytes.erase(0, 4);
    if (result.stop) {
        EXPECT_EQ(result.bytes, "");
    }
    return result;
}

std::string Repeated(std::string_view piece, std::size_t times)
{
    std::string text;
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Codes not listed keep the entry of a new table. The cases that stop depend on those being empty,
// since an unlisted entry could otherwise match.
SubstitutionTable EntriesOnly(std::initializer_list<std::pair<int, std::string>> entries)
{
    SubstitutionTable table;
    for (const auto& [code, text] : entries)
        table.setEntry(code, text);
    return table;
}

struct EncodeCase
{
    const char* name;
    SubstitutionTable table;
    std::string text;
    std::string bytes;               // what comes out; nothing when it stops
    std::optional<std::size_t> stop; // none: the whole text encoded
};

TEST(TableEncoder, Cases)
{
    const std::string a40(40, 'a');
    const EncodeCase cases[] = {
        {"PlainTableGivesTheTextBack", PlainTable(), "AB\r\n\xC0\xFF", "AB\r\n\xC0\xFF", {}},
        {"FewestBytes", PlainTable(), "A{0}B", "A\0B"s, {}},
        {"FewestBytesWhereverTheyStand",
         EntriesOnly({{1, "ab"}, {2, "a"}, {3, "b"}}),
         "aabba",
         "\x02\x01\x03\x02",
         {}},
        {"LowestCodeOfEqualEntries",
         EntriesOnly({{9, "x"}, {5, "x"}, {7, "xy"}}),
         "xxy",
         "\x05\x07",
         {}},
        {"EmptyEntriesGiveNothing", EntriesOnly({{1, ""}, {2, "a"}}), "aa", "\x02\x02", {}},
        {"EmptyText", PlainTable(), "", "", {}},
        // Taking the longest entry first ("ab") leaves "c", which no entry begins.
        {"ACutWhereTheLongestFirstFails",
         EntriesOnly({{0x41, "ab"}, {0x42, "a"}, {0x43, "bc"}}),
         "abc",
         "\x42\x43",
         {}},
        // The longest first would take three bytes: "abc", "d", "e".
        {"FewestBytesOverTheLongestFirst",
         EntriesOnly({{1, "abc"}, {2, "ab"}, {3, "cde"}, {4, "d"}, {5, "e"}}),
         "abcde",
         "\x02\x03",
         {}},
        // "ab" "c" and "a" "bc" are two bytes each: the lower first byte wins.
        {"LowestByteAmongTheFewest",
         EntriesOnly({{5, "ab"}, {6, "c"}, {2, "a"}, {3, "bc"}}),
         "abc",
         "\x02\x03",
         {}},
        {"LowestByteAmongTheFewestLater",
         EntriesOnly({{1, "x"}, {5, "ab"}, {6, "c"}, {7, "a"}, {3, "bc"}}),
         "xabc",
         "\x01\x05\x06",
         {}},
        {"StopsAtACharacterNoEntryGives", EntriesOnly({{1, "a"}, {2, "b"}}), "abZab", "", 2},
        {"StopsAtTheFirstCharacter", EntriesOnly({{1, "a"}}), "Za", "", 0},
        {"StopsWhenTheRestCompletesNoEntry", EntriesOnly({{1, "abc"}, {2, "x"}}), "xab", "", 1},
        // Cuts reach 1 ("a") and 2 ("ab"); from neither does an entry go on: "bd", "d".
        {"StopsAtTheFarthestPointACutReaches",
         EntriesOnly({{0x41, "ab"}, {0x42, "a"}, {0x43, "bc"}}), "abd", "", 2},
        // "abc" reaches 3, "ab" only 2, which "cz" does not pass: the stop is 3.
        {"StopsPastWhereAShorterCutEnds", EntriesOnly({{1, "abc"}, {2, "ab"}, {3, "c"}}), "abcz",
         "", 3},
        {"ByteZeroAsAnEntry", EntriesOnly({{0, "\0"s}, {1, "a"}}), "a\0a"s, "\x01\0\x01"s, {}},
        {"ByteZeroIsTheLowestOfEqualEntries",
         EntriesOnly({{0, "o"}, {0xEE, "o"}}),
         "oo",
         "\0\0"s,
         {}},
        // Entries longer than TableEncoder::LongEntry are matched along the text.
        {"LongEntryFirstWhereItsCodeIsLower",
         EntriesOnly({{1, a40}, {2, "a"}}),
         Repeated("a", 100),
         "\x01\x01" + Repeated("\x02", 20),
         {}},
        {"ShortEntriesFirstWhereTheirCodeIsLower",
         EntriesOnly({{1, "a"}, {2, a40}}),
         Repeated("a", 100),
         Repeated("\x01", 20) + "\x02\x02",
         {}},
        {"LongEntriesOfEqualTextsLowestCode",
         EntriesOnly({{9, a40}, {4, a40}, {7, "b"}}),
         a40 + "b" + a40,
         "\x04\x07\x04",
         {}},
        {"LongEntryOverlappingItself",
         EntriesOnly({{1, Repeated("ab", 20) + "c"}, {2, "ab"}}),
         Repeated("ab", 30) + "c",
         Repeated("\x02", 10) + "\x01",
         {}},
        {"StopsInsideALongEntry", EntriesOnly({{1, a40}, {2, "b"}}),
         "b" + std::string(39, 'a') + "b", "", 1},
        {"StopsAfterALongEntry", EntriesOnly({{1, a40}, {2, "b"}}), "b" + a40 + "a", "", 41},
    };
    for (const EncodeCase& c : cases) {
        const EncodeResult result = EncodeWith(c.table, c.text);
        EXPECT_EQ(result.bytes, c.bytes) << c.name;
        EXPECT_EQ(result.stop, c.stop) << c.name;
    }
}

// A table whose 256 entries are the 256 bytes in a shuffled order.
SubstitutionTable Permutation(std::mt19937& random)
{
    std::array<int, 256> bytes;
    std::iota(bytes.begin(), bytes.end(), 0);
    std::ranges::shuffle(bytes, random);
    SubstitutionTable table;
    // Each byte is the entry of exactly one code, so decoding loses nothing and encoding has one
    // possible answer.
    for (int c = 0; c < SubstitutionTable::Size; ++c)
        table.setEntry(c, std::string(1, static_cast<char>(bytes[c])));
    return table;
}

std::string RandomBytes(std::mt19937& random, std::size_t size)
{
    std::string bytes(size, ' ');
    for (char& b : bytes)
        b = static_cast<char>(random());
    return bytes;
}

TEST(TableEncoder, OneDifferentCharacterPerEntryGivesTheBytesBack)
{
    std::mt19937 random(7);
    for (int round = 0; round < 50; ++round) {
        const SubstitutionTable table = Permutation(random);
        const std::string source = RandomBytes(random, 1000);
        const EncodeResult result = EncodeWith(table, Decode(source, table));
        // Every byte value has an entry, so the encoder can never be stuck on this text.
        ASSERT_EQ(result.stop, std::nullopt);
        ASSERT_EQ(result.bytes, source) << "round " << round;
    }
}

struct RandomTableShape
{
    const char* name;
    int entries;     // of the codes from 0 up
    int longest;     // entry, in characters
    char lastLetter; // the letters run from 'a'
};

// Random tables of few letters, whose entries overlap, and texts of those letters, some of them
// decoded from bytes (so a cut exists) and some not: the encoder gives what the reference
// gives, the cut that decodes to the text or the farthest point a cut reaches.
TEST(TableEncoder, GivesTheFewestBytesOrTheFarthestReachAsTheReferenceDoes)
{
    const RandomTableShape shapes[] = {
        {"ShortEntries", 32, 3, 'd'},
        {"LongAndShortEntries", 12, 2 * static_cast<int>(TableEncoder::LongEntry), 'b'},
        {"ManyCodesFewLetters", 256, 4, 'c'},
    };
    std::mt19937 random(11);
    for (const RandomTableShape& shape : shapes) {
        std::uniform_int_distribution<int> length(0, shape.longest);
        std::uniform_int_distribution<int> letter('a', shape.lastLetter);
        std::uniform_int_distribution<int> code(0, shape.entries - 1);
        for (int round = 0; round < 200; ++round) {
            SubstitutionTable table;
            for (int c = 0; c < shape.entries; ++c) {
                std::string entry(round % 2 == 0 ? length(random) : length(random) % 3, ' ');
                for (char& b : entry)
                    b = static_cast<char>(letter(random));
                table.setEntry(c, entry);
            }
            std::string text;
            if (round % 3 == 0) {
                for (int k = 0; k < 60; ++k)
                    text += static_cast<char>(letter(random));
            } else {
                std::string source;
                for (int k = 0; k < 30; ++k)
                    source += static_cast<char>(code(random));
                text = Decode(source, table);
            }
            const EncodeResult result = EncodeWith(table, text);
            const std::optional<std::string> reference = ReferenceEncode(text, table);
            ASSERT_EQ(result.stop.has_value(), !reference.has_value())
                << shape.name << " round " << round;
            if (reference) {
                ASSERT_EQ(result.bytes, *reference) << shape.name << " round " << round;
                ASSERT_EQ(Decode(result.bytes, table), text);
            } else {
                ASSERT_EQ(*result.stop, ReferenceFarthestReach(text, table))
                    << shape.name << " round " << round;
            }
        }
    }
}

// Whatever the table and the bytes, the text they decode to encodes to bytes that decode to it.
TEST(TableEncoder, EncodesEveryDecodedTextBackToBytesOfTheSameText)
{
    std::mt19937 random(12);
    std::uniform_int_distribution<int> length(0, 5);
    std::uniform_int_distribution<int> character(0, 255);
    for (int round = 0; round < 300; ++round) {
        SubstitutionTable table = PlainTable();
        for (int k = 0; k < 60; ++k) {
            std::string entry(length(random), ' ');
            for (char& b : entry)
                b = static_cast<char>(round % 2 == 0 ? character(random) : 'a' + random() % 3);
            table.setEntry(character(random), entry);
        }
        const std::string source = RandomBytes(random, 500);
        const std::string text = Decode(source, table);
        const EncodeResult result = EncodeWith(table, text);
        ASSERT_EQ(result.stop, std::nullopt) << "round " << round;
        ASSERT_EQ(Decode(result.bytes, table), text) << "round " << round;
        ASSERT_LE(result.bytes.size(), source.size()) << "round " << round;
    }
}

} // namespace
