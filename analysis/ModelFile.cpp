/*
 * Packs a model's counts into a compact string of bytes and unpacks them again. Writing appends
 * the fields in a fixed order and ends with a checksum. Reading checks the opening mark, length,
 * version and checksum first, then takes the fields in the same order through a cursor that
 * reports when the bytes run out. The writer and the reader must therefore change together, and a
 * new layout needs a new format version.
 */
#include "analysis/ModelFile.h"

#include "analysis/CharacterClasses.h"

#include <optional>

namespace {

constexpr std::string_view Magic = "QVLM";
constexpr std::uint8_t FormatVersion = 2;
constexpr std::size_t MaxLanguageLength = 16;

// FNV-1a, 32 bits: enough to tell a damaged or cut file from a whole one.
std::uint32_t Checksum(std::string_view bytes)
{
    std::uint32_t hash = 2166136261u;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

// Writes seven bits a byte, lowest first, with the high bit set while more follow: 300 becomes
// 0xAC 0x02. Zero still takes one byte, which the reader's minimum sizes rely on.
void AppendNumber(std::string& out, std::uint64_t value)
{
    while (value >= 0x80) {
        out += static_cast<char>((value & 0x7F) | 0x80);
        value >>= 7;
    }
    out += static_cast<char>(value);
}

// Reads the numbers and fields of a file front to back; any read past the end fails.
class Reader
{
public:
    explicit Reader(std::string_view bytes) : m_bytes(bytes) {}

    // Undoes AppendNumber. A 64-bit value needs at most ten bytes (shifts 0 to 63), so a tenth
    // byte that still announces another one fails.
    std::optional<std::uint64_t> number()
    {
        std::uint64_t value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (m_position == m_bytes.size())
                return std::nullopt;
            const auto byte = static_cast<unsigned char>(m_bytes[m_position++]);
            value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
            if (!(byte & 0x80))
                return value;
        }
        return std::nullopt;
    }
    std::optional<std::string_view> take(std::size_t size)
    {
        // Compares with what is left instead of adding to the position, so a huge size cannot
        // overflow the sum.
        if (m_bytes.size() - m_position < size)
            return std::nullopt;
        const std::string_view part = m_bytes.substr(m_position, size);
        m_position += size;
        return part;
    }
    std::optional<std::uint8_t> byte()
    {
        if (m_position == m_bytes.size())
            return std::nullopt;
        return static_cast<std::uint8_t>(m_bytes[m_position++]);
    }
    std::size_t left() const { return m_bytes.size() - m_position; }

private:
    std::string_view m_bytes;
    std::size_t m_position = 0;
};

// Starts from an empty result, so a file refused halfway through hands none of its counts to the
// caller.
ModelFileResult Refused(std::string reason)
{
    ModelFileResult result;
    result.error = std::move(reason);
    return result;
}

} // namespace

// Expects what ModelCounts promises: ascending keys and a count for each key. It checks neither.
std::string WriteModelFile(const ModelCounts& counts)
{
    std::string out(Magic);
    out += static_cast<char>(FormatVersion);
    AppendNumber(out, counts.language.size());
    out += counts.language;
    AppendNumber(out, static_cast<std::uint64_t>(counts.order));
    AppendNumber(out, counts.unspaced ? 1 : 0);
    for (const std::uint64_t count : counts.characters)
        AppendNumber(out, count);
    AppendNumber(out, counts.keys.size());
    std::uint64_t previous = 0;
    for (std::size_t i = 0; i < counts.keys.size(); ++i) {
        // Neighbouring keys are close, so differences are short: after 0x616263, the key 0x616265
        // is written as 2, in one byte instead of four. The first key is written whole, as
        // `previous` starts at 0.
        AppendNumber(out, counts.keys[i] - previous);
        AppendNumber(out, counts.counts[i]);
        previous = counts.keys[i];
    }
    AppendNumber(out, counts.cases.size());
    for (const CaseCount& c : counts.cases) {
        out += static_cast<char>(c.letter);
        out += static_cast<char>(c.before);
        out += static_cast<char>(c.beforeThat);
        AppendNumber(out, c.small);
        AppendNumber(out, c.capital);
    }
    const std::uint32_t checksum = Checksum(out);
    // Lowest byte first, whatever the machine's byte order; ReadModelFile puts it together the
    // same way.
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>((checksum >> shift) & 0xFF);
    return out;
}

ModelFileResult ReadModelFile(std::string_view bytes)
{
    if (!bytes.starts_with(Magic))
        return Refused("not a language model file");
    // The mark, the version byte and the checksum make nine bytes. With fewer, reading the version
    // or taking 4 off the size below would go out of range.
    if (bytes.size() < Magic.size() + 1 + 4)
        return Refused("the language model file is cut short");
    const auto version = static_cast<std::uint8_t>(bytes[Magic.size()]);
    // Comes before the checksum test, so that a file of another version is reported as such even
    // if its checksum is made differently.
    if (version != FormatVersion)
        return Refused("the language model file has format version " + std::to_string(version) +
                       ", this program reads version " + std::to_string(FormatVersion));
    const std::string_view body = bytes.substr(0, bytes.size() - 4);
    std::uint32_t stored = 0;
    for (int i = 0; i < 4; ++i)
        stored |= static_cast<std::uint32_t>(static_cast<unsigned char>(body.end()[i])) << (8 * i);
    if (stored != Checksum(body))
        return Refused("the language model file is damaged (its checksum does not match)");

    const std::string malformed = "the language model file is malformed";
    Reader reader(body.substr(Magic.size() + 1));
    ModelFileResult result;
    ModelCounts& counts = result.counts;
    const auto languageLength = reader.number();
    if (!languageLength || *languageLength > MaxLanguageLength)
        return Refused(malformed);
    const auto language = reader.take(*languageLength);
    const auto order = reader.number();
    const auto flags = reader.number();
    // The three fields are read before any is tested, which works because a failed read only
    // yields an empty optional. The order must be in range before it sizes the key limit below.
    if (!language || !order || *order < MinModelOrder || *order > MaxModelOrder || !flags ||
        *flags > 1)
        return Refused(malformed);
    counts.language = std::string(*language);
    counts.order = static_cast<int>(*order);
    counts.unspaced = *flags == 1;
    for (std::uint64_t& character : counts.characters) {
        const auto count = reader.number();
        if (!count)
            return Refused(malformed);
        character = *count;
    }
    const auto size = reader.number();
    // Each n-gram takes at least two bytes, which bounds what a size may claim.
    if (!size || *size > reader.left() / 2)
        return Refused(malformed);
    // One above the largest key: 0x1000000 at order 3. At the highest order, 6, the shift is 48,
    // well within 64 bits.
    const std::uint64_t keyLimit = std::uint64_t{1} << (8 * counts.order);
    counts.keys.reserve(*size);
    counts.counts.reserve(*size);
    std::uint64_t key = 0;
    for (std::uint64_t i = 0; i < *size; ++i) {
        const auto step = reader.number();
        const auto count = reader.number();
        // A step of 0 would repeat a key, so it is allowed only for the first one, where key 0 is
        // possible. The key stays below the limit, so the subtraction cannot wrap: at order 3,
        // after key 0xFFFFFE, a step of 1 passes and a step of 2 is refused.
        if (!step || !count || (*step == 0 && i > 0) || *count == 0 || *count > UINT32_MAX ||
            *step >= keyLimit - key)
            return Refused(malformed);
        key += *step;
        counts.keys.push_back(key);
        counts.counts.push_back(static_cast<std::uint32_t>(*count));
    }
    const auto cases = reader.number();
    // Each case count takes at least five bytes.
    if (!cases || *cases > reader.left() / 5)
        return Refused(malformed);
    for (std::uint64_t i = 0; i < *cases; ++i) {
        const auto letter = reader.byte();
        const auto before = reader.byte();
        const auto beforeThat = reader.byte();
        const auto small = reader.number();
        const auto capital = reader.number();
        // The classes are checked against CaseClassCount here, so later code does not meet a class
        // number outside the range.
        if (!letter || !before || !beforeThat || !small || !capital || *small > UINT32_MAX ||
            *capital > UINT32_MAX || *before >= CaseClassCount || *beforeThat >= CaseClassCount)
            return Refused(malformed);
        counts.cases.push_back({*letter, *before, *beforeThat, static_cast<std::uint32_t>(*small),
                                static_cast<std::uint32_t>(*capital)});
    }
    // Bytes left over mean that the fields did not line up with the file, even though the checksum
    // matched.
    if (reader.left() != 0)
        return Refused(malformed);
    return result;
}
