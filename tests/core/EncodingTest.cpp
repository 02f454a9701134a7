/*
 * Checks the reverse of decoding: turning text into the codes whose entries spell it. The encoder
 * takes the longest entry that fits at each position and stops where none does, reporting that
 * position beside the bytes found so far. A list of small cases fixes these rules. Two random
 * tests then tie encoding to decoding, from bytes to text and back, and from text to bytes and
 * back.
 */
#include "table/Encoding.h"
#include "table/Decoding.h"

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

EncodeResult EncodeWith(const SubstitutionTable& table, std::string_view text)
{
    EncodeResult result;
    result.stop = TableEncoder(table).Encode(text, result.bytes);
    return result;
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
    std::string bytes;               // what comes out, up to the stop
    std::optional<std::size_t> stop; // none: the whole text encoded
};

TEST(TableEncoder, Cases)
{
    // For "aabba" the second character is "a" again, so "a" gives 2, then "ab" gives 1, "b" gives
    // 3 and "a" gives 2. In "xxy" the first "x" takes code 5 rather than 9, and "xy" takes 7.
    // Expected values holding a byte 0 carry the s suffix, without which the string would end
    // there.
    const EncodeCase cases[] = {
        {"PlainTableGivesTheTextBack", PlainTable(), "AB\r\n\xC0\xFF", "AB\r\n\xC0\xFF", {}},
        {"LongestEntryWins", PlainTable(), "A{0}B", "A\0B"s, {}},
        {"LongestWinsWhereverItStands",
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
        {"StopsAtACharacterNoEntryGives", EntriesOnly({{1, "a"}, {2, "b"}}), "abZab", "\x01\x02",
         2},
        {"StopsAtTheFirstCharacter", EntriesOnly({{1, "a"}}), "Za", "", 0},
        {"StopsWhenTheRestCompletesNoEntry", EntriesOnly({{1, "abc"}, {2, "x"}}), "xab", "\x02", 1},
        // Taking the longest entry first can leave a rest no entry begins, though another
        // reading exists ("a" then "bc").
        {"GreedyLeavesARestNoEntryBegins", EntriesOnly({{1, "ab"}, {2, "a"}, {3, "bc"}}), "abc",
         "\x01", 2},
        {"ByteZeroAsAnEntry", EntriesOnly({{0, "\0"s}, {1, "a"}}), "a\0a"s, "\x01\0\x01"s, {}},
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

TEST(TableEncoder, WhatItEncodesDecodesToTheText)
{
    std::mt19937 random(11);
    // Short entries over four letters produce many duplicates, empty entries and overlaps. The
    // bytes are therefore not unique, and the test compares the decoded text instead. A letter
    // without an entry of its own can make the encoder stop.
    std::uniform_int_distribution<int> length(0, 3);
    std::uniform_int_distribution<int> letter('a', 'd');
    for (int round = 0; round < 200; ++round) {
        SubstitutionTable table;
        for (int c = 0; c < 32; ++c) {
            std::string entry(length(random), ' ');
            for (char& b : entry)
                b = static_cast<char>(letter(random));
            table.setEntry(c, entry);
        }
        std::string text(40, ' ');
        for (char& b : text)
            b = static_cast<char>(letter(random));
        const EncodeResult result = EncodeWith(table, text);
        // Without a stop the whole text counts as encoded, so one comparison covers both outcomes.
        const std::size_t encoded = result.stop.value_or(text.size());
        ASSERT_LE(encoded, text.size());
        ASSERT_EQ(Decode(result.bytes, table), text.substr(0, encoded)) << "round " << round;
        if (result.stop) {
            // No entry that starts here is what the text goes on with.
            for (int c = 0; c < SubstitutionTable::Size; ++c) {
                const std::string& entry = table.entry(c);
                // Any text starts with the empty string, so empty entries have to be excepted or
                // each stop would seem wrong.
                ASSERT_TRUE(entry.empty() || !text.substr(encoded).starts_with(entry));
            }
        }
    }
}

} // namespace
