/*
 * Encodes text by exhaustive dynamic programming over the table's entries. Both functions ask
 * EntriesAt which entries begin the text at a point, then step past each one. ReferenceEncode
 * works from the end back, building the best byte string for each suffix; ReferenceFarthestReach
 * works from the start, marking the points that entries can reach.
 */
#include "ReferenceEncoding.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

std::basic_string_view<unsigned char> Unsigned(std::string_view bytes)
{
    return {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()};
}

// The codes of the entries that begin the text at each point (every entry looked at, those of
// the point's first character only).
class EntriesAt
{
public:
    explicit EntriesAt(const SubstitutionTable& table) : m_table(table)
    {
        // Empty entries are left out: they have no first character, and would lead from a point
        // back to itself.
        for (int c = 0; c < SubstitutionTable::Size; ++c) {
            if (!table.entry(c).empty())
                m_byFirst[static_cast<unsigned char>(table.entry(c)[0])].push_back(c);
        }
    }

    // `pos` must lie inside the text, since its byte picks the list.
    std::vector<int> operator()(std::string_view text, std::size_t pos) const
    {
        std::vector<int> codes;
        for (const int c : m_byFirst[static_cast<unsigned char>(text[pos])]) {
            if (text.substr(pos).starts_with(m_table.entry(c)))
                codes.push_back(c);
        }
        return codes;
    }

private:
    // Held by reference, so the table must outlive this object.
    const SubstitutionTable& m_table;
    std::array<std::vector<int>, 256> m_byFirst;
};

} // namespace

std::optional<std::string> ReferenceEncode(std::string_view text, const SubstitutionTable& table)
{
    const EntriesAt entriesAt(table);
    // best[i]: the answer for the text from i on.
    std::vector<std::optional<std::string>> best(text.size() + 1);
    best[text.size()] = std::string();
    // Entries here are at least one byte long, so the suffix after each is already settled.
    for (std::size_t i = text.size(); i-- > 0;) {
        for (const int c : entriesAt(text, i)) {
            if (!best[i + table.entry(c).size()])
                continue;
            // The candidate is the byte c followed by the best from where the entry ends.
            const std::string& rest = *best[i + table.entry(c).size()];
            // With 1 = "a", 2 = "b" and 3 = "ab", the text "ab" first gets bytes 1 2, then the
            // single byte 3 replaces them.
            const std::optional<std::string>& current = best[i];
            const bool better = !current || rest.size() + 1 < current->size() ||
                                (rest.size() + 1 == current->size() &&
                                 (c < static_cast<unsigned char>((*current)[0]) ||
                                  (c == static_cast<unsigned char>((*current)[0]) &&
                                   Unsigned(rest) < Unsigned(*current).substr(1))));
            if (better)
                best[i] = static_cast<char>(c) + rest;
        }
    }
    return best[0];
}

std::size_t ReferenceFarthestReach(std::string_view text, const SubstitutionTable& table)
{
    const EntriesAt entriesAt(table);
    std::vector<bool> reached(text.size() + 1, false);
    reached[0] = true;
    std::size_t farthest = 0;
    // Steps only lead forward, so a point's mark is final when the loop gets to it.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!reached[i])
            continue;
        for (const int c : entriesAt(text, i)) {
            reached[i + table.entry(c).size()] = true;
            farthest = std::max(farthest, i + table.entry(c).size());
        }
    }
    return farthest;
}
