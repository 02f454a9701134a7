/*
 * Builds the benchmark input from seeded generators, so that repeated runs work on equal data.
 * Text comes from weighted letter draws broken into lines; tables come from presets or from one
 * shared permutation, some of whose codes then get empty or longer entries. How many codes change
 * depends on byte frequencies, which are measured on a sample of the generated text itself. The
 * number and order of random draws are part of the result: adding, dropping or moving one changes
 * everything drawn after it.
 */
#include "BenchTexts.h"

#include "table/Presets.h"
#include "table/Utf8Table.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

// xorshift64*: fast, and the same sequence on every platform.
class Random
{
public:
    // The seed must not be 0: shifts and XORs of a zero state give zero for ever.
    explicit Random(std::uint64_t seed = 1251) : m_state(seed) {}
    std::uint64_t Next()
    {
        m_state ^= m_state >> 12;
        m_state ^= m_state << 25;
        m_state ^= m_state >> 27;
        return m_state * 0x2545F4914F6CDD1DULL;
    }
    // Gives 0 to n-1 from the upper half of the product; n must not be 0.
    unsigned Below(unsigned n) { return static_cast<unsigned>((Next() >> 32) % n); }

private:
    std::uint64_t m_state;
};

// Codes a charset file cannot give another code's entry (NUL and the line breaks).
bool KeptAsItIs(int code)
{
    return code == 0 || code == '\n' || code == '\r';
}

// Every code to one byte, a random permutation of all but NUL, CR and LF: CR and LF stay
// themselves and NUL becomes a space, so that the table can be written as a charset file.
SubstitutionTable RandomPermutation(Random& random)
{
    std::vector<int> codes;
    for (int c = 0; c < 256; ++c) {
        if (!KeptAsItIs(c))
            codes.push_back(c);
    }
    std::vector<int> shuffled = codes;
    // Fisher-Yates: place i swaps with a random place from 0 to i, itself included, so a code may
    // keep its own value.
    for (std::size_t i = shuffled.size() - 1; i > 0; --i)
        std::swap(shuffled[i], shuffled[random.Below(static_cast<unsigned>(i + 1))]);
    SubstitutionTable table;
    for (int c = 0; c < 256; ++c)
        table.setEntry(c, std::string(1, static_cast<char>(c)));
    for (std::size_t i = 0; i < codes.size(); ++i)
        table.setEntry(codes[i], std::string(1, static_cast<char>(shuffled[i])));
    // No code decodes to NUL after this, as 0 was never among the shuffled values; two codes now
    // give a space.
    table.setEntry(0, " ");
    return table;
}

// The permutation with codes taken in a random order and given entries of 0 or 2-5 bytes until
// they make up `share` of the bytes of a text whose bytes occur with `frequencies`.
SubstitutionTable WithSpecialEntries(SubstitutionTable table, double share,
                                     const std::array<double, 256>& frequencies, Random& random)
{
    // Used in rotation, one for each code changed, so the mix of lengths stays even; the nine add
    // up to 28 bytes, about 3.1 per entry.
    static constexpr std::size_t Lengths[] = {3, 4, 5, 2, 0, 3, 4, 5, 2};
    std::array<int, 256> order;
    for (int c = 0; c < 256; ++c)
        order[c] = c;
    for (int i = 255; i > 0; --i)
        std::swap(order[i], order[random.Below(i + 1)]);
    double taken = 0;
    std::size_t count = 0;
    for (const int c : order) {
        // The share is met within 2 %: for 0.25 the loop ends once 0.245 is taken, and a code that
        // would lift the sum above 0.255 is passed over for a later, rarer one. Codes the text
        // lacks have frequency 0, so they can get an entry without adding to the sum.
        if (taken >= share * 0.98)
            break;
        if (c == '\n' || c == '\r' || taken + frequencies[c] > share * 1.02)
            continue;
        std::string entry;
        // Entry bytes lie in 0xC0 to 0xFF; a length of 0 leaves the entry empty.
        for (std::size_t k = Lengths[count++ % std::size(Lengths)]; k > 0; --k)
            entry += static_cast<char>(0xC0 + random.Below(64));
        table.setEntry(c, entry);
        taken += frequencies[c];
    }
    return table;
}

// Shares of the text's length that add up to about 1; an empty text gives all zeros, as the loop
// that divides by its size does not run.
std::array<double, 256> ByteFrequencies(std::string_view text)
{
    std::array<double, 256> frequencies{};
    for (const char c : text)
        frequencies[static_cast<std::uint8_t>(c)] += 1.0 / static_cast<double>(text.size());
    return frequencies;
}

// Lowercase Russian letters (Windows-1251 codes) and their frequency in tenths of a per cent.
constexpr std::array<std::pair<std::uint8_t, int>, 33> LetterFrequencies = {{
    {0xEE, 1097}, {0xE5, 845}, {0xE0, 801}, {0xE8, 735}, {0xED, 670}, {0xF2, 626}, {0xF1, 547},
    {0xF0, 473},  {0xE2, 454}, {0xEB, 440}, {0xEA, 349}, {0xEC, 321}, {0xE4, 298}, {0xEF, 281},
    {0xF3, 262},  {0xFF, 201}, {0xFB, 190}, {0xFC, 174}, {0xE3, 170}, {0xE7, 165}, {0xE1, 159},
    {0xF7, 144},  {0xE9, 121}, {0xF5, 97},  {0xE6, 94},  {0xF8, 73},  {0xFE, 64},  {0xF6, 48},
    {0xF9, 36},   {0xFD, 32},  {0xF4, 26},  {0xFA, 4},   {0xB8, 4},
}};

class LetterPicker
{
public:
    LetterPicker()
    {
        // Each letter fills as many places as its frequency, so one even draw is a weighted one:
        // 0xEE has 1097 of 10001 places and comes up in about 11 % of picks.
        for (auto [code, frequency] : LetterFrequencies) {
            for (int k = 0; k < frequency; ++k)
                m_pool.push_back(static_cast<char>(code));
        }
    }
    char Pick(Random& random) const { return m_pool[random.Below(m_pool.size())]; }

private:
    std::vector<char> m_pool;
};

char Capital(char lower)
{
    // In Windows-1251 capitals lie 0x20 below their small letters (0xE0 to 0xC0), except for 0xB8,
    // whose capital is 0xA8. Other bytes must not be passed in.
    const auto c = static_cast<std::uint8_t>(lower);
    return static_cast<char>(c == 0xB8 ? 0xA8 : c - 0x20);
}

} // namespace

std::string GenerateBenchText(std::size_t bytes)
{
    static const LetterPicker letters;
    Random random;
    std::string text;
    // The spare room takes the last word, which may run past `bytes` before the text is cut.
    text.reserve(bytes + 128);
    std::size_t lineStart = 0;
    std::size_t lineLength = 50 + random.Below(31);
    bool sentenceStart = true;
    while (text.size() < bytes) {
        std::string word;
        const unsigned kind = random.Below(100);
        // One word in three has 1 to 3 letters, the others 1 to 10. The length is drawn even for
        // numbers and dashes, which do not use it.
        const unsigned length = 1 + random.Below(random.Below(3) == 0 ? 3 : 10);
        // Out of 100 words about 4 are Latin, 2 are numbers, 1 is a dash or the quoted word, and
        // 93 are Russian.
        if (kind < 4) {
            for (unsigned i = 0; i < length; ++i)
                word += static_cast<char>('a' + random.Below(26));
        } else if (kind < 6) {
            word = std::to_string(random.Below(2000));
        } else if (kind < 7) {
            word = random.Below(2) ? "\x97" : "\xAB\xC4\xE0\xBB"; // a dash, or «Да»
        } else {
            for (unsigned i = 0; i < length; ++i)
                word += letters.Pick(random);
        }
        // Only words made by LetterPicker are raised, since Capital() would spoil digits, Latin
        // letters and punctuation.
        if (sentenceStart && kind >= 7)
            word[0] = Capital(word[0]);
        sentenceStart = false;
        const unsigned mark = random.Below(100);
        if (mark < 8) {
            word += '.';
            sentenceStart = true;
        } else if (mark < 16) {
            word += ',';
        }
        // The length so far includes the space after the last word. With a limit of 60, 55 bytes
        // in the line and a word of 6, 61 is too long: the space becomes CR, LF follows, and the
        // line keeps 54 characters. The second test keeps back() off an empty text.
        if (text.size() - lineStart + word.size() > lineLength && text.size() > lineStart) {
            text.back() = '\r'; // the space after the last word
            text += '\n';
            lineStart = text.size();
            lineLength = 50 + random.Below(31);
        }
        text += word;
        text += ' ';
    }
    // The cut may fall inside a word or between CR and LF.
    text.resize(bytes);
    return text;
}

std::string GenerateRandomBytes(std::size_t bytes)
{
    Random random;
    std::string text(bytes, '\0');
    for (std::size_t i = 0; i < bytes; i += 8) {
        const std::uint64_t word = random.Next();
        // The last word is copied in part when the size is no multiple of 8: for 10 bytes the
        // second copy takes 2.
        std::memcpy(text.data() + i, &word, std::min<std::size_t>(8, bytes - i));
    }
    return text;
}

namespace {

// A name added here needs a branch in MakeTable(), or BenchTables() throws.
constexpr std::string_view TableNames[] = {
    "plain",     "layout",    "permutation",     "multibyte", "special6",
    "special12", "special25", "bytes-special25", "utf8",
};

SubstitutionTable PlainPreset()
{
    SubstitutionTable plain;
    ApplyPreset(plain, PresetType::Plain);
    return plain;
}

// The byte frequencies of the generated text, from a sample of it.
const std::array<double, 256>& TextFrequencies()
{
    // Computed on the first call and kept, so the tables that need it share one 4 MiB sample.
    static const std::array<double, 256> frequencies =
        ByteFrequencies(GenerateBenchText(4 * 1024 * 1024));
    return frequencies;
}

SubstitutionTable MakeTable(std::string_view name)
{
    if (name == "plain")
        return PlainPreset();
    if (name == "layout") {
        SubstitutionTable layout = PlainPreset();
        ApplyLayoutPreset(layout, false);
        return layout;
    }
    if (name == "multibyte") {
        SubstitutionTable multibyte = PlainPreset();
        ApplyPreset(multibyte, PresetType::ControlsToEmptyExceptTabCrLf);
        // Runs after the preset that empties controls, so codes 3 and 23 end up as "{3}" and
        // "{23}"; 13, the CR, gets "{13}" as well.
        for (int c = 3; c < 256; c += 10)
            multibyte.setEntry(c, "{" + std::to_string(c) + "}");
        multibyte.setEntry(0xFA, ""); // hard sign
        multibyte.setEntry(0xFC, ""); // soft sign
        return multibyte;
    }
    if (name == "utf8")
        return ConvertToUtf8(PlainPreset());
    // Always the default seed, so the special tables start from the very permutation that
    // "permutation" returns.
    Random random;
    const SubstitutionTable permutation = RandomPermutation(random);
    if (name == "permutation")
        return permutation;
    struct Special
    {
        std::string_view name;
        int percent;
        bool randomBytes; // the share is of random bytes, not of the generated text
    };
    static constexpr Special Specials[] = {{"special6", 6, false},
                                           {"special12", 12, false},
                                           {"special25", 25, false},
                                           {"bytes-special25", 25, true}};
    for (const Special& special : Specials) {
        if (name != special.name)
            continue;
        // For random bytes, where each value is equally likely.
        std::array<double, 256> uniform;
        uniform.fill(1.0 / 256);
        // Each table its own choice of codes and entries, whichever is made first.
        Random choices(1251 + 100 * special.percent + special.randomBytes);
        return WithSpecialEntries(permutation, special.percent / 100.0,
                                  special.randomBytes ? uniform : TextFrequencies(), choices);
    }
    throw std::invalid_argument("no benchmark table named " + std::string(name));
}

} // namespace

std::vector<BenchTable> BenchTables()
{
    std::vector<BenchTable> tables;
    for (const std::string_view name : TableNames)
        tables.push_back({std::string(name), MakeTable(name)});
    return tables;
}

SubstitutionTable BenchTableNamed(std::string_view name)
{
    return MakeTable(name);
}

// Throws at the first entry that is empty or longer than one byte. Code 65 with the entry "B" adds
// \101 to the first set and \102 to the second.
std::pair<std::string, std::string> TrSets(const SubstitutionTable& table)
{
    std::string from, to;
    char escape[8];
    for (int c = 0; c < SubstitutionTable::Size; ++c) {
        const std::string& e = table.entry(c);
        if (e.size() != 1)
            throw std::invalid_argument("tr maps bytes to single bytes only");
        std::snprintf(escape, sizeof escape, "\\%03o", c);
        from += escape;
        // Without the cast a byte from 0x80 up could be negative and print as more than three
        // octal digits.
        std::snprintf(escape, sizeof escape, "\\%03o", static_cast<unsigned char>(e[0]));
        to += escape;
    }
    return {from, to};
}
