/*
 * Checks SourceRangeOfOutput, which maps a range of the decoded and wrapped output back to the
 * source bytes behind it. TraceOutput builds that output slowly and notes a source position for
 * each character, and ReferenceRange reads the expected range from those notes. The named cases
 * are compared with a range written by hand and with the reference, the random ones with the
 * reference alone. The random test first requires the traced text to equal that of DecodeAndWrap,
 * since positions noted in a different text would prove nothing.
 */
#include "table/OutputOrigin.h"
#include "TestTables.h"
#include "table/Decoding.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <vector>

namespace {

// The output built character by character with the source position each one came from; none
// for the line breaks that cutting adds.
struct Traced
{
    // Both members have one element per output character and share an index, so whatever adds to
    // one must add as much to the other.
    std::string output;
    std::vector<std::optional<std::size_t>> origin;
};

Traced TraceOutput(std::string_view source, const SubstitutionTable& table, std::size_t width)
{
    Traced traced;
    std::size_t inPiece = 0;
    for (std::size_t i = 0; i < source.size(); ++i) {
        for (const char c : table.entry(static_cast<std::uint8_t>(source[i]))) {
            // The break goes in before the character that no longer fits, not after the one that
            // fills the piece. So "ab" at width 2 gets just the closing break, "ab\r\n", and no
            // empty piece. The count runs on across entries, so a long entry can be cut in the
            // middle.
            if (width > 0 && inPiece == width) {
                traced.output += "\r\n";
                traced.origin.insert(traced.origin.end(), 2, std::nullopt);
                inPiece = 0;
            }
            traced.output += c;
            traced.origin.push_back(i);
            ++inPiece;
        }
    }
    // Cut output ends with a break even after a short last piece. A source whose entries are all
    // empty gives no output, and then no break either.
    if (width > 0 && !traced.output.empty()) {
        traced.output += "\r\n";
        traced.origin.insert(traced.origin.end(), 2, std::nullopt);
    }
    return traced;
}

// The smallest source range that holds the origin of every character of the output range.
TextRange ReferenceRange(const Traced& traced, std::size_t sourceSize, TextRange output)
{
    // The source is traced in order, so origins never decrease: the first one met is the smallest
    // and the last one met the largest.
    std::optional<std::size_t> first;
    std::optional<std::size_t> last;
    for (std::size_t p = output.start; p < output.end && p < traced.origin.size(); ++p) {
        if (traced.origin[p]) {
            first = first ? first : traced.origin[p];
            last = traced.origin[p];
        }
    }
    // The range takes in whatever lies between the two, also bytes that gave no output: in "beeb"
    // the output range 0-2 comes from 0 and 3, which gives 0-4.
    if (first && output.start < output.end)
        return {*first, *last + 1};
    // Empty: where the next character with output starts.
    for (std::size_t p = output.start; p < traced.origin.size(); ++p) {
        if (traced.origin[p])
            return {*traced.origin[p], *traced.origin[p]};
    }
    // No character follows, as when just the closing break is left: for "bab" at width 2, output
    // 9-10 gives 3-3.
    return {sourceSize, sourceSize};
}

struct OriginCase
{
    const char* name;
    std::string source;
    std::size_t width;
    TextRange output;
    TextRange expected;
};

// GoogleTest finds this function through the type of its argument and prints the name instead of
// the raw bytes of the case.
void PrintTo(const OriginCase& c, std::ostream* os)
{
    *os << c.name;
}

// Entries of several characters and of none: 'a' is "xyz", 'e' is empty.
SubstitutionTable CaseTable()
{
    SubstitutionTable table = PlainTable();
    table.setEntry('a', "xyz");
    table.setEntry('e', "");
    return table;
}

class SourceRangeCases : public ::testing::TestWithParam<OriginCase>
{
};

TEST_P(SourceRangeCases, MatchWhatTheCharactersCameFrom)
{
    const OriginCase& c = GetParam();
    const SubstitutionTable table = CaseTable();
    EXPECT_EQ(SourceRangeOfOutput(c.source, table, c.width, c.output), c.expected);
    EXPECT_EQ(SourceRangeOfOutput(c.source, table, c.width, c.output),
              ReferenceRange(TraceOutput(c.source, table, c.width), c.source.size(), c.output));
}

// "bab" decodes to "bxyzb"; at width 2 the output is "bx\r\nyz\r\nb\r\n".
INSTANTIATE_TEST_SUITE_P(
    OutputOrigin, SourceRangeCases,
    ::testing::Values(OriginCase{"OneToOne", "world", 0, {1, 3}, {1, 3}},
                      OriginCase{"WholeText", "world", 0, {0, 5}, {0, 5}},
                      OriginCase{"InsideALongEntry", "bab", 0, {2, 3}, {1, 2}},
                      OriginCase{"AcrossALongEntry", "bab", 0, {0, 2}, {0, 2}},
                      OriginCase{"EndOfALongEntry", "bab", 0, {3, 5}, {1, 3}},
                      OriginCase{"EmptyEntriesInsideAreTaken", "beeb", 0, {0, 2}, {0, 4}},
                      OriginCase{"EmptyEntriesBeforeAreNot", "eebee", 0, {0, 1}, {2, 3}},
                      OriginCase{"AfterCuttingFirstPiece", "bab", 2, {0, 2}, {0, 2}},
                      OriginCase{"AfterCuttingSecondPiece", "bab", 2, {4, 6}, {1, 2}},
                      OriginCase{"AcrossAnAddedLineBreak", "bab", 2, {1, 5}, {1, 2}},
                      OriginCase{"OnlyAnAddedLineBreak", "bab", 2, {2, 4}, {1, 1}},
                      OriginCase{"TheLastAddedLineBreak", "bab", 2, {9, 10}, {3, 3}},
                      OriginCase{"PastTheEnd", "bab", 0, {7, 9}, {3, 3}},
                      OriginCase{"EmptyRangeInsideALongEntry", "bab", 0, {2, 2}, {1, 1}},
                      OriginCase{"WidthOne", "hoy", 1, {3, 7}, {1, 3}},
                      OriginCase{"EmptySource", "", 3, {0, 1}, {0, 0}},
                      OriginCase{"OnlyEmptyEntries", "eee", 0, {0, 0}, {3, 3}}),
    [](const ::testing::TestParamInfo<OriginCase>& info) { return std::string(info.param.name); });

TEST(OutputOrigin, AgreesWithTracingOnRandomTablesAndWidths)
{
    std::mt19937 random(2024);
    for (int round = 0; round < 300; ++round) {
        SubstitutionTable table = PlainTable();
        // Entries of 0 to 3 characters mix empty and long ones. Entry 0 keeps its plain text, and
        // the source below holds no zero byte.
        for (int code = 1; code < 256; ++code)
            table.setEntry(code, std::string(random() % 4, static_cast<char>('a' + code % 26)));
        std::string source(random() % 40, ' ');
        for (char& c : source)
            c = static_cast<char>(1 + random() % 255);
        // About one round in four is not cut at all; the others use widths from 1 to 6.
        const std::size_t width = random() % 4 == 0 ? 0 : 1 + random() % 6;
        const Traced traced = TraceOutput(source, table, width);
        ASSERT_EQ(traced.output, DecodeAndWrap(source, table, width));
        for (int probe = 0; probe < 20; ++probe) {
            // Starts reach two past the end of the output and lengths go from 0 to 5, so empty
            // ranges and ranges past the end are tried too. Adding 3 also keeps the divisor above
            // zero when the output is empty.
            const std::size_t a = random() % (traced.output.size() + 3);
            const std::size_t b = a + random() % 6;
            ASSERT_EQ(SourceRangeOfOutput(source, table, width, {a, b}),
                      ReferenceRange(traced, source.size(), {a, b}))
                << "round " << round << ", output " << a << "-" << b << ", width " << width;
        }
    }
}

} // namespace
