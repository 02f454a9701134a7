/*
 * Finds the places in a substituted text where a known word could stand, and picks the most
 * promising one. A place qualifies when its bytes repeat just as the word's characters do, and, if
 * asked, when they also keep the word's numeric steps. Each match lists the byte-to-character
 * entries it implies and the bytes whose entries clash with those already fixed. Clashing matches
 * are still returned, but the final choice passes over them.
 */
#include "analysis/Crib.h"

#include <array>
#include <map>

namespace {

// How many starts the search tries between two looks at the cancel flag.
constexpr std::size_t StartsPerCancelCheck = std::size_t{1} << 16;

// For each position of the word, the first position holding the same character: the word's
// pattern, which a stretch of text has when its bytes repeat at the same places.
std::vector<int> PatternOf(std::string_view word)
{
    std::array<int, 256> first;
    first.fill(-1);
    std::vector<int> pattern(word.size());
    for (std::size_t k = 0; k < word.size(); ++k) {
        int& at = first[static_cast<unsigned char>(word[k])];
        if (at < 0)
            at = static_cast<int>(k);
        // "hello" gives 0 1 2 2 4: the second l points back to the first.
        pattern[k] = at;
    }
    return pattern;
}

// Matches the pattern against the text at each start in turn; the stamps spare clearing the
// table of first positions at every start.
class PatternMatcher
{
public:
    // Stamps start at 0 and the round is raised before each use, so no stamp looks current at the
    // first start.
    explicit PatternMatcher(std::string_view word) : m_pattern(PatternOf(word)) { m_stamp.fill(0); }
    // The caller must make sure that the whole word fits in the text from this start.
    bool MatchesAt(std::string_view text, std::size_t start)
    {
        ++m_round;
        for (std::size_t k = 0; k < m_pattern.size(); ++k) {
            const auto byte = static_cast<unsigned char>(text[start + k]);
            if (m_stamp[byte] != m_round) {
                // A byte new to this stretch needs a character new to the word. For "noon",
                // pattern 0 1 1 0, the bytes 7 8 9 7 fail at the 9, where the pattern points back
                // to 1.
                if (m_pattern[k] != static_cast<int>(k))
                    return false;
                m_stamp[byte] = m_round;
                m_first[byte] = static_cast<int>(k);
            } else if (m_pattern[k] != m_first[byte]) {
                // The reverse case: a repeated byte must stand where the same character repeats.
                // For "noon", the bytes 7 7 fail at the second.
                return false;
            }
        }
        return true;
    }

private:
    std::vector<int> m_pattern;
    std::array<std::size_t, 256> m_stamp;
    std::array<int, 256> m_first{};
    std::size_t m_round = 0;
};

} // namespace

std::vector<CribMatch> FindCribMatches(std::string_view text, std::string_view word,
                                       const SubstitutionTable& given,
                                       const std::bitset<SubstitutionTable::Size>& fixed,
                                       const CribOptions& options)
{
    std::vector<CribMatch> matches;
    if (word.empty() || word.size() > text.size())
        return matches;
    // Which byte's given entry holds each character.
    std::array<int, 256> givenOwner;
    // Only fixed entries of exactly one character count; -1 marks a character that no such entry
    // holds.
    givenOwner.fill(-1);
    for (int b = 0; b < 256; ++b) {
        const std::string& entry = given.entry(static_cast<std::uint8_t>(b));
        if (fixed[b] && entry.size() == 1)
            givenOwner[static_cast<unsigned char>(entry[0])] = b;
    }
    const auto code = [](char c) { return static_cast<int>(static_cast<unsigned char>(c)); };
    PatternMatcher matcher(word);
    for (std::size_t i = 0; i + word.size() <= text.size(); ++i) {
        if (matches.size() == options.maxMatches)
            break;
        // Stopping early, here or at the match limit, still returns the matches found so far.
        if (i % StartsPerCancelCheck == 0 && options.cancel != nullptr &&
            options.cancel->load(std::memory_order_relaxed))
            break;
        if (!matcher.MatchesAt(text, i))
            continue;
        if (options.equalSteps) {
            bool steps = true;
            // Compares each distance from the first byte with the distance in the word. For "ad",
            // a step of 3, the bytes 50 53 pass and 50 54 do not. The differences are plain
            // integers and do not wrap at 256.
            for (std::size_t k = 1; k < word.size() && steps; ++k)
                steps = code(text[i + k]) - code(text[i]) == code(word[k]) - code(word[0]);
            if (!steps)
                continue;
        }
        CribMatch match;
        match.offset = i;
        std::bitset<256> seen;
        for (std::size_t k = 0; k < word.size(); ++k) {
            const auto byte = static_cast<std::uint8_t>(text[i + k]);
            const auto character = static_cast<std::uint8_t>(word[k]);
            // The pattern has already matched, so a repeated byte would only give the same entry
            // again.
            if (seen[byte])
                continue;
            seen[byte] = true;
            match.entries.push_back({byte, character});
            // A clash goes either way: the byte is fixed to something else, or another fixed byte
            // already holds the character.
            const bool givenOther = fixed[byte] && given.entry(byte) != OneCharText(character);
            const bool takenElsewhere = givenOwner[character] >= 0 && givenOwner[character] != byte;
            if (givenOther || takenElsewhere)
                match.contradicted.push_back(byte);
        }
        matches.push_back(std::move(match));
    }
    return matches;
}

std::size_t BestCribMatch(std::string_view text, const std::vector<CribMatch>& matches,
                          std::size_t wordLength)
{
    // Counts how often each exact stretch of bytes occurs among the matches without a clash. The
    // keys are views into the text, so text and word length must be those the matches were found
    // with.
    std::map<std::string_view, std::size_t> occurrences;
    for (const CribMatch& match : matches) {
        if (!match.contradicts())
            ++occurrences[text.substr(match.offset, wordLength)];
    }
    // Returning the number of matches means that none is usable, so callers must check before
    // indexing.
    std::size_t best = matches.size();
    std::size_t bestCount = 0;
    for (std::size_t i = 0; i < matches.size(); ++i) {
        if (matches[i].contradicts())
            continue;
        const std::size_t count = occurrences[text.substr(matches[i].offset, wordLength)];
        // The strict comparison leaves a tie with the earliest match.
        if (count > bestCount) {
            best = i;
            bestCount = count;
        }
    }
    return best;
}
