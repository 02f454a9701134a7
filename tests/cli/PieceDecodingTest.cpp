/*
 * Checks piecewise, threaded decoding against a plain reference that decodes each input whole on
 * one thread. Inputs are written to a temporary folder and read back through an InputSequence, and
 * DecodeInPieces hands its output to a callback that gathers or measures it. The settings are
 * given in the order width, output characters, threads, piece size. Besides equal output, the
 * tests pin down what is left after a failed write or an unreadable input, and how large a single
 * write may grow.
 */
#include "cli/PieceDecoding.h"
#include "DecoderProcess.h"
#include "ReferenceDecoding.h"
#include "SameText.h"
#include "TestTables.h"
#include "table/Utf8Table.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The characters of UTF-8 output, or none for the table's bytes.
std::optional<SubstitutionTable> Characters(bool utf8)
{
    // The table is wrapped in an optional explicitly because the two arms of the conditional need
    // a common type, which a bare table and nullopt lack.
    return utf8 ? std::optional(Windows1251Utf8Table()) : std::nullopt;
}

// What one thread decoding the inputs one after another gives: each input decoded and wrapped
// on its own, the width count starting afresh with the next.
std::string Expected(const std::vector<std::string>& texts, const SubstitutionTable& table,
                     std::size_t width, bool utf8)
{
    std::string out;
    for (const std::string& text : texts)
        out += ReferenceDecodeAndWrap(text, table, width);
    // Converting after wrapping makes the width count one-byte characters: at width 2, two
    // Cyrillic letters fill a line though they take four bytes in UTF-8.
    return utf8 ? ConvertWindows1251ToUtf8(out) : out;
}

struct Decoded
{
    Result<void> result;
    std::string out;
    std::size_t largestWrite = 0;
};

Decoded DecodeFiles(const std::vector<std::optional<std::string>>& paths,
                    const SubstitutionTable& table, const PieceDecoding& settings)
{
    Decoded run;
    InputSequence inputs(paths);
    // The callback appends without a lock, so the comparison relies on writes coming one at a time
    // and in input order, whichever thread decoded the piece.
    run.result = DecodeInPieces(inputs, table, settings, [&](std::string_view bytes) {
        run.out += bytes;
        run.largestWrite = std::max(run.largestWrite, bytes.size());
        return Result<void>();
    });
    return run;
}

SubstitutionTable RandomTable(std::mt19937& random, int round)
{
    SubstitutionTable table = PlainTable();
    std::uniform_int_distribution<int> code(0, 255);
    // Rounds alternate between one-byte entries only and entries of 0-9 bytes, so that the
    // columns come from lengths that equal the input's and from lengths that do not.
    for (int k = 0; k < 60; ++k) {
        std::string entry;
        // A length of 0, possible in odd rounds, makes a code that decodes to nothing, so a piece
        // can give fewer bytes than it has codes.
        const std::size_t length = round % 2 == 0 ? 1 : random() % 10;
        for (std::size_t n = 0; n < length; ++n)
            entry += static_cast<char>(code(random));
        table.setEntry(code(random), entry);
    }
    return table;
}

TEST(PieceDecoding, AnyThreadsAndPiecesGiveWhatOneThreadGives)
{
    // The fixed seed makes a failing round repeatable; the message below names the settings that
    // failed.
    std::mt19937 random(2026);
    const TempFolder folder;
    for (int round = 0; round < 8; ++round) {
        const SubstitutionTable table = RandomTable(random, round);
        std::vector<std::string> texts;
        std::vector<std::optional<std::string>> paths;
        for (int k = 0; k < 1 + round % 3; ++k) {
            std::string text(random() % 3000, '\0');
            for (char& c : text)
                c = static_cast<char>(random());
            texts.push_back(text);
            paths.emplace_back(
                folder.write("in" + std::to_string(round) + "-" + std::to_string(k), text));
        }
        // Rounds 3 and 7 end with an empty input, which Expected also decodes and wraps on its
        // own.
        if (round % 4 == 3) {
            texts.push_back("");
            paths.emplace_back(folder.write("empty" + std::to_string(round), ""));
        }
        for (std::size_t threads : {1u, 3u, 16u}) {
            for (std::size_t piece : {5u, 64u, 1000u}) {
                for (std::size_t width : {0u, 1u, 3u, 80u}) {
                    // Varies with both round and piece: round 1 gives UTF-8 for pieces of 5, round
                    // 2 for pieces of 64 and 1000, round 0 for none.
                    const bool utf8 = (round + piece) % 3 == 0;
                    const Decoded run =
                        DecodeFiles(paths, table, {width, Characters(utf8), threads, piece});
                    ASSERT_TRUE(run.result.ok());
                    ASSERT_TRUE(SameText(run.out, Expected(texts, table, width, utf8)))
                        << "round " << round << " threads " << threads << " piece " << piece
                        << " width " << width << " utf8 " << utf8;
                }
            }
        }
    }
}

TEST(PieceDecoding, AFailedWriteStopsTheRunAndNothingAfterItIsWritten)
{
    const TempFolder folder;
    const std::string path = folder.write("in", std::string(100'000, 'a'));
    for (std::size_t threads : {1u, 4u}) {
        InputSequence inputs({path});
        std::string out;
        int writes = 0;
        const Result<void> result = DecodeInPieces(
            inputs, PlainTable(), {0, std::nullopt, threads, 1000}, [&](std::string_view bytes) {
                // The third write fails before its bytes are appended, so with width 0 and pieces
                // of 1000 exactly the first two, 2000 bytes, remain. The count staying at 3 shows
                // that no thread's later piece reaches the callback.
                if (++writes == 3)
                    return Result<void>(Error{ErrorKind::WriteFailed, 28});
                out += bytes;
                return Result<void>();
            });
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().kind, ErrorKind::WriteFailed);
        EXPECT_EQ(writes, 3) << "threads " << threads;
        EXPECT_EQ(out, std::string(2000, 'a')) << "threads " << threads;
    }
}

TEST(PieceDecoding, AnInputThatCannotBeReadStopsTheRunAfterWhatCameBeforeIt)
{
    const TempFolder folder;
    const std::string first = folder.write("first", std::string(50'000, 'b'));
    const std::string missing = folder.path("missing");
    for (std::size_t threads : {1u, 4u}) {
        // The third path is readable, so output from it would show that the run went on past the
        // missing one. At width 3 the first input's 50,000 bytes leave a last line of two, which
        // must still come out.
        const Decoded run =
            DecodeFiles({first, missing, first}, PlainTable(), {3, std::nullopt, threads, 999});
        ASSERT_FALSE(run.result.ok());
        EXPECT_EQ(run.result.error().kind, ErrorKind::CannotOpen);
        EXPECT_TRUE(SameText(run.out, ReferenceWrap(std::string(50'000, 'b'), 3)))
            << "threads " << threads;
    }
}

TEST(PieceDecoding, WritesStayBoundedWhateverTheEntries)
{
    // 500 codes of a 64 KiB entry: 32 MiB in all, pieces of 100 codes (6.4 MiB each) handed
    // over in writes of bounded size by every thread: what a thread holds (a little over 1 MiB
    // for pieces this small) and one step more.
    SubstitutionTable table = PlainTable();
    table.setEntry('x', std::string(64 * 1024, 'y'));
    const TempFolder folder;
    const std::string path = folder.write("in", std::string(500, 'x'));
    for (std::size_t threads : {1u, 4u}) {
        std::size_t total = 0;
        std::size_t largest = 0;
        InputSequence inputs({path});
        const Result<void> result = DecodeInPieces(inputs, table, {80, std::nullopt, threads, 100},
                                                   [&](std::string_view bytes) {
                                                       total += bytes.size();
                                                       largest = std::max(largest, bytes.size());
                                                       return Result<void>();
                                                   });
        ASSERT_TRUE(result.ok());
        const std::size_t decoded = 500 * 64 * 1024;
        // Each line, a short last one included, adds a two-byte CR LF, hence the rounding up:
        // 32,768,000 bytes make 409,600 lines and 819,200 bytes of breaks.
        EXPECT_EQ(total, decoded + 2 * ((decoded + 79) / 80));
        // The limit is below the 6,553,600 bytes one piece decodes to, so handing over a whole
        // piece in one write fails here.
        EXPECT_LE(largest, 2u * 1024 * 1024) << "threads " << threads;
    }
}

} // namespace
