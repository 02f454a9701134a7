/*
 * Turns text back into codes by matching table entries greedily from left to right. The
 * constructor groups the entries by first character and length, and sorts them so that the first
 * hit is the longest entry with the lowest code. Encode takes a shortcut through m_single where
 * one character settles the code, and otherwise asks FindLongest.
 */
#include "table/Encoding.h"

#include <algorithm>

const TableEncoder::Candidate* TableEncoder::FindLongest(const std::vector<SameLength>& groups,
                                                         std::string_view rest)
{
    // Relies on the constructor's descending order of lengths: the first group with a match holds
    // the longest one.
    for (const SameLength& group : groups) {
        if (group.length > rest.size())
            continue;
        const std::string_view wanted = rest.substr(0, group.length);
        // The lower bound is the first of equal texts, hence the one with the lowest code.
        const auto found =
            std::ranges::lower_bound(group.candidates, wanted, {},
                                     [](const Candidate& c) -> std::string_view { return c.text; });
        if (found != group.candidates.end() && found->text == wanted)
            return &*found;
    }
    return nullptr;
}

TableEncoder::TableEncoder(const SubstitutionTable& table)
{
    for (int c = 0; c < SubstitutionTable::Size; ++c) {
        const std::string& entry = table.entry(c);
        if (entry.empty())
            continue;
        std::vector<SameLength>& groups = m_candidates[static_cast<unsigned char>(entry[0])];
        auto group = std::ranges::find(groups, entry.size(), &SameLength::length);
        if (group == groups.end())
            group = groups.insert(groups.end(), {entry.size(), {}});
        group->candidates.push_back({entry, static_cast<std::uint8_t>(c)});
    }
    for (std::size_t first = 0; first < m_candidates.size(); ++first) {
        std::vector<SameLength>& groups = m_candidates[first];
        std::ranges::sort(groups, std::ranges::greater(), &SameLength::length);
        for (SameLength& group : groups) {
            // Stable: among equal entries the lowest code, added first, stays first.
            std::ranges::stable_sort(group.candidates, {}, &Candidate::text);
        }
        // After the sort groups[0] is the longest, so length 1 there means no longer entry starts
        // with this character. If codes 5 and 7 both have the entry "a", the result is 5.
        m_single[first] = groups.empty()          ? NoEntry
                          : groups[0].length == 1 ? groups[0].candidates[0].code
                                                  : SeveralEntries;
    }
}

std::optional<std::size_t> TableEncoder::Encode(std::string_view text, std::string& out) const
{
    // Every entry is one character or more, so the bytes are never more than the characters:
    // they are written into room made at once, and the room left over is given back.
    const std::size_t start = out.size();
    // This may reallocate, so `text` must not view the contents of `out`.
    out.resize(start + text.size());
    char* const begin = out.data() + start;
    char* written = begin;
    std::optional<std::size_t> stop;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto first = static_cast<unsigned char>(text[pos]);
        const std::int16_t single = m_single[first];
        if (single >= 0) {
            *written++ = static_cast<char>(single);
            ++pos;
            continue;
        }
        // With "a" for code 5 and "ab" for code 9, "abac" first yields 9 and moves on by two; at
        // "ac" the two-character group fails and "a" yields 5. The next character, "c", then has
        // to begin an entry of its own.
        const Candidate* match = FindLongest(m_candidates[first], text.substr(pos));
        if (match == nullptr) {
            stop = pos;
            break;
        }
        *written++ = static_cast<char>(match->code);
        pos += match->text.size();
    }
    // Runs after a stop as well, cutting `out` to its old contents plus the bytes matched so far.
    out.resize(start + static_cast<std::size_t>(written - begin));
    return stop;
}
