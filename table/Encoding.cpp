#include "table/Encoding.h"

#include <algorithm>

TableEncoder::TableEncoder(const SubstitutionTable& table)
{
    for (int c = 0; c < SubstitutionTable::Size; ++c) {
        const std::string& entry = table.entry(c);
        if (!entry.empty())
            m_candidates[static_cast<unsigned char>(entry[0])].push_back(
                {entry, static_cast<std::uint8_t>(c)});
    }
    for (std::size_t first = 0; first < m_candidates.size(); ++first) {
        std::vector<Candidate>& candidates = m_candidates[first];
        // Stable: among equal entries the lowest code, added first, stays first.
        std::ranges::stable_sort(candidates, std::ranges::greater(),
                                 [](const Candidate& c) { return c.text.size(); });
        const bool oneCharacter = candidates.size() >= 1 && candidates[0].text.size() == 1;
        m_single[first] = candidates.empty() ? NoEntry
                          : oneCharacter     ? candidates[0].code
                                             : SeveralEntries;
    }
}

std::optional<std::size_t> TableEncoder::Encode(std::string_view text, std::string& out) const
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto first = static_cast<unsigned char>(text[pos]);
        const std::int16_t single = m_single[first];
        if (single >= 0) {
            out += static_cast<char>(single);
            ++pos;
            continue;
        }
        const std::vector<Candidate>& candidates = m_candidates[first];
        const auto match = std::ranges::find_if(
            candidates, [&](const Candidate& c) { return text.substr(pos).starts_with(c.text); });
        if (match == candidates.end())
            return pos;
        out += static_cast<char>(match->code);
        pos += match->text.size();
    }
    return std::nullopt;
}
