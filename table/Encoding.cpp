#include "table/Encoding.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// The border of each prefix of the pattern: the length of its longest proper prefix that is also
// its suffix.
std::vector<std::uint32_t> Borders(std::string_view pattern)
{
    std::vector<std::uint32_t> border(pattern.size(), 0);
    std::uint32_t k = 0;
    for (std::size_t i = 1; i < pattern.size(); ++i) {
        while (k > 0 && pattern[i] != pattern[k])
            k = border[k - 1];
        if (pattern[i] == pattern[k])
            ++k;
        border[i] = k;
    }
    return border;
}

// One step of a Knuth-Morris-Pratt matcher: how much of the pattern the text read so far ends
// with once `c` is read, given how much it ended with before.
std::uint32_t Step(std::string_view pattern, const std::vector<std::uint32_t>& border,
                   std::uint32_t matched, char c)
{
    if (matched == pattern.size())
        matched = border[matched - 1];
    while (matched > 0 && pattern[matched] != c)
        matched = border[matched - 1];
    return pattern[matched] == c ? matched + 1 : matched;
}

constexpr std::uint32_t NoCut = std::numeric_limits<std::uint32_t>::max();

// Up to the first eight of the first `length` characters of the text as a number: equal for
// equal texts of one length.
std::uint64_t KeyOf(std::string_view text, std::size_t length)
{
    std::uint64_t key = 0;
    if (text.size() < sizeof key) {
        std::memcpy(&key, text.data(), std::min(text.size(), length));
        return key;
    }
    // One load of a fixed size, which the processor forwards as a whole, then cut to length.
    std::memcpy(&key, text.data(), sizeof key);
    return length >= sizeof key ? key : key & ((std::uint64_t{1} << (8 * length)) - 1);
}

} // namespace

// The fewest bytes that encode the text from one point to its end, and the byte that begins
// them; the lowest byte wins among equal counts.
struct TableEncoder::Choice
{
    std::uint32_t bytes = NoCut;
    std::uint8_t code = 0;

    void Consider(std::uint32_t restBytes, std::uint8_t candidate)
    {
        if (restBytes == NoCut)
            return;
        if (restBytes + 1 < bytes || (restBytes + 1 == bytes && candidate < code)) {
            bytes = restBytes + 1;
            code = candidate;
        }
    }
};

TableEncoder::TableEncoder(const SubstitutionTable& table)
{
    std::array<bool, 256> beginsLong = {};
    for (int c = 0; c < SubstitutionTable::Size; ++c) {
        const std::string& entry = table.entry(c);
        m_length[c] = entry.size();
        m_longest = std::max(m_longest, entry.size());
        if (entry.empty())
            continue;
        const auto code = static_cast<std::uint8_t>(c);
        if (entry.size() > LongEntry) {
            beginsLong[static_cast<unsigned char>(entry[0])] = true;
            std::string reversed(entry.rbegin(), entry.rend());
            // Codes come in ascending order: an equal entry seen before has the lower one.
            if (std::ranges::find(m_long, reversed, &LongCandidate::reversed) == m_long.end())
                m_long.push_back({reversed, Borders(reversed), code});
            continue;
        }
        std::vector<SameLength>& groups = m_candidates[static_cast<unsigned char>(entry[0])];
        auto group = std::ranges::find(groups, entry.size(), &SameLength::length);
        if (group == groups.end())
            group = groups.insert(groups.end(), {entry.size(), {}, {}});
        group->candidates.push_back({entry, code});
    }
    for (std::size_t first = 0; first < m_candidates.size(); ++first) {
        std::vector<SameLength>& groups = m_candidates[first];
        std::ranges::sort(groups, {}, &SameLength::length);
        for (SameLength& group : groups) {
            // Stable: among equal entries the lowest code, added first, stays first.
            std::ranges::stable_sort(group.candidates, [](const Candidate& a, const Candidate& b) {
                const std::uint64_t keyA = KeyOf(a.text, a.text.size());
                const std::uint64_t keyB = KeyOf(b.text, b.text.size());
                return keyA != keyB ? keyA < keyB : a.text < b.text;
            });
            for (const Candidate& candidate : group.candidates)
                group.keys.push_back(KeyOf(candidate.text, candidate.text.size()));
        }
        if (groups.empty())
            m_single[first] = beginsLong[first] ? SeveralEntries : NoEntry;
        else if (groups.size() == 1 && groups[0].length == 1 && !beginsLong[first])
            m_single[first] = groups[0].candidates[0].code;
        else
            m_single[first] = SeveralEntries;
    }
}

template <typename Take>
void TableEncoder::ForEachShortEntry(std::string_view text, std::size_t pos, Take&& take) const
{
    const std::string_view rest = text.substr(pos);
    for (const SameLength& group : m_candidates[static_cast<unsigned char>(text[pos])]) {
        if (group.length > rest.size())
            break;
        const std::string_view wanted = rest.substr(0, group.length);
        const std::uint64_t key = KeyOf(rest, group.length);
        auto found = std::ranges::lower_bound(group.keys, key);
        // Entries of up to eight characters are equal when their keys are; longer ones with
        // the key are looked through.
        for (; found != group.keys.end() && *found == key; ++found) {
            const Candidate& candidate = group.candidates[found - group.keys.begin()];
            if (candidate.text == wanted) {
                take(candidate.code, group.length);
                break;
            }
        }
    }
}

std::optional<std::size_t> TableEncoder::Encode(std::string_view text, std::string& out) const
{
    // Every entry is one character or more, so the bytes are never more than the characters:
    // they are written into room made at once, and the room left over is given back.
    const std::size_t start = out.size();
    const std::size_t n = text.size();
    out.resize(start + n);
    char* const room = out.data() + start;
    char* written = room;
    Workspace workspace(std::min(m_longest, n) + 1, m_long.size());
    std::size_t pos = 0;
    while (pos < n) {
        const std::int16_t single = m_single[static_cast<unsigned char>(text[pos])];
        if (single >= 0) {
            *written++ = static_cast<char>(single);
            ++pos;
            continue;
        }
        if (single == NoEntry) {
            out.resize(start);
            return pos;
        }
        // A stretch in which entries of several characters may overlap: it ends where no entry
        // that begins in it can reach past, and every cut of the text cuts there.
        std::size_t end = pos + 1;
        for (std::size_t last = pos; end < n && end - last < m_longest; ++end) {
            if (m_single[static_cast<unsigned char>(text[end])] == SeveralEntries)
                last = end;
        }
        const std::string_view stretch = text.substr(pos, end - pos);
        written = EncodeStretch(stretch, room + pos, written, workspace);
        if (written == nullptr) {
            out.resize(start);
            return pos + FarthestReach(stretch);
        }
        pos = end;
    }
    out.resize(start + static_cast<std::size_t>(written - room));
    return std::nullopt;
}

char* TableEncoder::EncodeStretch(std::string_view stretch, char* chosen, char* written,
                                  Workspace& workspace) const
{
    // The fewest bytes from each point to the stretch's end, for the points an entry can reach
    // from the one being worked out: a ring indexed by the point modulo its size.
    std::vector<std::uint32_t>& fewest = workspace.fewest;
    const std::size_t ringSize = fewest.size();
    std::size_t slot = stretch.size() % ringSize;
    fewest[slot] = 0;
    const auto fewestAfter = [&](std::size_t length) {
        const std::size_t at = slot + length;
        return fewest[at < ringSize ? at : at - ringSize];
    };
    // Each long entry's matcher reads the stretch from its end: having read it down to `pos`,
    // it has matched all of its reversed entry when the entry begins there.
    std::vector<std::uint32_t>& matched = workspace.matched;
    std::ranges::fill(matched, 0);

    // From the end back, the byte chosen at each point goes into the room of that point.
    for (std::size_t pos = stretch.size(); pos-- > 0;) {
        slot = slot == 0 ? ringSize - 1 : slot - 1;
        const char c = stretch[pos];
        Choice choice;
        const std::int16_t single = m_single[static_cast<unsigned char>(c)];
        if (single >= 0) {
            choice.Consider(fewestAfter(1), static_cast<std::uint8_t>(single));
        } else if (single == SeveralEntries) {
            ForEachShortEntry(stretch, pos, [&](std::uint8_t code, std::size_t length) {
                choice.Consider(fewestAfter(length), code);
            });
        }
        for (std::size_t k = 0; k < m_long.size(); ++k) {
            const LongCandidate& entry = m_long[k];
            matched[k] = Step(entry.reversed, entry.border, matched[k], c);
            if (matched[k] == entry.reversed.size())
                choice.Consider(fewestAfter(entry.reversed.size()), entry.code);
        }
        fewest[slot] = choice.bytes;
        chosen[pos] = static_cast<char>(choice.code);
    }
    if (fewest[slot] == NoCut)
        return nullptr;
    // Forward along the chosen entries; each byte goes where its point's choice was read, or
    // before it, so no choice still to be read is overwritten.
    for (std::size_t pos = 0; pos < stretch.size();) {
        const auto code = static_cast<std::uint8_t>(chosen[pos]);
        *written++ = static_cast<char>(code);
        pos += m_length[code];
    }
    return written;
}

std::size_t TableEncoder::FarthestReach(std::string_view text) const
{
    // Which points a cut from the start reaches; each is known before it is passed, since every
    // entry that ends there begins before it.
    std::vector<bool> reached(text.size() + 1, false);
    reached[0] = true;
    std::size_t farthest = 0;
    const auto reach = [&](std::size_t pos) {
        reached[pos] = true;
        farthest = std::max(farthest, pos);
    };
    std::vector<std::string> forward;
    std::vector<std::vector<std::uint32_t>> borders;
    for (const LongCandidate& entry : m_long) {
        forward.emplace_back(entry.reversed.rbegin(), entry.reversed.rend());
        borders.push_back(Borders(forward.back()));
    }
    std::vector<std::uint32_t> matched(m_long.size(), 0);
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        if (reached[pos]) {
            const std::int16_t single = m_single[static_cast<unsigned char>(text[pos])];
            if (single >= 0)
                reach(pos + 1);
            else if (single == SeveralEntries)
                ForEachShortEntry(text, pos,
                                  [&](std::uint8_t, std::size_t length) { reach(pos + length); });
        }
        // A long entry found ending here began at a point passed long before.
        for (std::size_t k = 0; k < m_long.size(); ++k) {
            matched[k] = Step(forward[k], borders[k], matched[k], text[pos]);
            if (matched[k] == forward[k].size() && reached[pos + 1 - forward[k].size()])
                reach(pos + 1);
        }
    }
    return farthest;
}
