#pragma once

#include "table/SubstitutionTable.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The way back from a decoded text to the bytes it came from: the text is cut into entries, the
// cut with the fewest bytes and, among those, the lowest byte at each point (dynamic programming
// from the text's end), so every text that some cut gives is encoded. Empty entries give
// nothing back. Besides the text and its bytes it holds 4 bytes per character of its longest
// entry (at most of the text), and of each entry longer than LongEntry characters. The text is
// shorter than 4 GiB.
class TableEncoder
{
public:
    // Entries up to this length are looked up at each point; longer ones are followed along the
    // text by a matcher of their own, so a long entry that the text repeats over and over costs
    // no more per character than a short one.
    static constexpr std::size_t LongEntry = 32;

    explicit TableEncoder(const SubstitutionTable& table);

    // Appends the bytes of `text` to `out`; or, when no cut of the text into entries exists,
    // appends nothing and returns the first position (from 0) that no cut from the start of the
    // text gets past: no entry begins the text there.
    std::optional<std::size_t> Encode(std::string_view text, std::string& out) const;

private:
    struct Candidate
    {
        std::string text;
        std::uint8_t code;
    };
    // The short entries of one length that begin with one character, ordered by their first
    // eight characters as a number (`keys`, side by side with them), then by text and then by
    // code, so that a binary search finds the lowest code of equal entries.
    struct SameLength
    {
        std::size_t length;
        std::vector<std::uint64_t> keys;
        std::vector<Candidate> candidates;
    };
    // An entry longer than LongEntry (the lowest code of equal ones), with what a
    // Knuth-Morris-Pratt matcher needs to find where it begins, reading the text backwards.
    struct LongCandidate
    {
        std::string reversed;
        std::vector<std::uint32_t> border; // of each prefix of `reversed`
        std::uint8_t code;
    };
    struct Choice;
    // What encoding a stretch works in, made once for the text.
    struct Workspace
    {
        Workspace(std::size_t ringSize, std::size_t longEntries)
            : fewest(ringSize), matched(longEntries)
        {
        }
        std::vector<std::uint32_t> fewest;
        std::vector<std::uint32_t> matched;
    };

    // Writes the bytes of the cut of the stretch with the fewest bytes, the lowest byte first,
    // from `written` on, which stands at or before `chosen`, the room of the stretch's points;
    // returns where they end, or null when the stretch has no cut.
    char* EncodeStretch(std::string_view stretch, char* chosen, char* written,
                        Workspace& workspace) const;

    // The farthest point that a cut from the start of the text reaches, for a text without a
    // cut.
    std::size_t FarthestReach(std::string_view text) const;
    // Calls `take(code, length)` for each short entry that begins the text at `pos`.
    template <typename Take>
    void ForEachShortEntry(std::string_view text, std::size_t pos, Take&& take) const;

    static constexpr std::int16_t NoEntry = -1;
    static constexpr std::int16_t SeveralEntries = -2;

    // By the entry's first character: the byte of its one entry when that entry is this one
    // character alone, otherwise NoEntry or SeveralEntries.
    std::array<std::int16_t, 256> m_single;
    // By the entry's first character: looked through when m_single cannot say.
    std::array<std::vector<SameLength>, 256> m_candidates;
    std::vector<LongCandidate> m_long;
    std::array<std::size_t, 256> m_length; // of each entry
    std::size_t m_longest = 0;
};
