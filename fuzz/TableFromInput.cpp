#include "fuzz/TableFromInput.h"

#include "table/Presets.h"

namespace {

enum class TableKind
{
    Plain,
    PlainWithChangedEntries,
    Identity,
    IdentityWithChangedBytes,
    OneByteEntries,
    AsciiKeptOneByteEntries,
    EntriesOfAnyLength,
    LongEntries,
    SubstitutionString,
    Layout,
    ControlsPreset,
    kMaxValue = ControlsPreset, // the name FuzzedDataProvider::ConsumeEnum looks for
};

// Decoding keeps entries of up to 7 bytes in 8-byte slots and counts lengths in a byte, so the
// lengths reach past both.
constexpr std::size_t MaxShortEntry = 9;
constexpr std::size_t MaxLongEntry = 300;
// Past the 255 characters that have entries.
constexpr std::size_t MaxSubstitution = 300;

std::uint8_t ConsumeCode(FuzzedDataProvider& input)
{
    return input.ConsumeIntegral<std::uint8_t>();
}

// An entry of up to MaxLongEntry bytes that a copy taking bytes from the wrong place cannot
// leave alike: after a start of input bytes (on half of them), which can put line ends and NUL
// anywhere, each byte differs from the 255 before it.
std::string ConsumeLongEntry(FuzzedDataProvider& input)
{
    const std::size_t length = input.ConsumeIntegralInRange<std::size_t>(0, MaxLongEntry);
    std::string entry = input.ConsumeBool() ? input.ConsumeRandomLengthString(length) : "";
    const std::uint8_t first = ConsumeCode(input);
    const std::uint8_t step = ConsumeCode(input) | 1; // odd: 256 steps pass every byte once
    for (std::size_t k = entry.size(); k < length; ++k)
        entry += static_cast<char>(first + k * step);
    return entry;
}

} // namespace

SubstitutionTable ConsumeTable(FuzzedDataProvider& input)
{
    SubstitutionTable table;
    switch (input.ConsumeEnum<TableKind>()) {
    case TableKind::Plain:
        return PlainTable();
    case TableKind::PlainWithChangedEntries: {
        table = PlainTable();
        const int changes = input.ConsumeIntegralInRange(1, 16);
        for (int i = 0; i < changes; ++i) {
            const std::uint8_t code = ConsumeCode(input);
            table.setEntry(code, input.ConsumeRandomLengthString(MaxShortEntry));
        }
        return table;
    }
    case TableKind::Identity:
        return IdentityTable();
    case TableKind::IdentityWithChangedBytes: {
        // Near the identity: the fast paths must notice a single code that is not itself.
        table = IdentityTable();
        const int changes = input.ConsumeIntegralInRange(1, 4);
        for (int i = 0; i < changes; ++i) {
            const std::uint8_t code = ConsumeCode(input);
            table.setEntry(code, std::string(1, static_cast<char>(ConsumeCode(input))));
        }
        return table;
    }
    case TableKind::OneByteEntries:
        for (int c = 0; c < SubstitutionTable::Size; ++c)
            table.setEntry(c, std::string(1, static_cast<char>(ConsumeCode(input))));
        return table;
    case TableKind::AsciiKeptOneByteEntries:
        table = IdentityTable();
        for (int c = 0x80; c < SubstitutionTable::Size; ++c)
            table.setEntry(c, std::string(1, static_cast<char>(ConsumeCode(input))));
        return table;
    case TableKind::EntriesOfAnyLength:
        for (int c = 0; c < SubstitutionTable::Size; ++c) {
            const std::size_t length = input.ConsumeIntegralInRange<std::size_t>(0, MaxShortEntry);
            table.setEntry(c, input.ConsumeBytesAsString(length));
        }
        return table;
    case TableKind::LongEntries: {
        table = PlainTable();
        const int changes = input.ConsumeIntegralInRange(1, 4);
        for (int i = 0; i < changes; ++i) {
            const std::uint8_t code = ConsumeCode(input);
            table.setEntry(code, ConsumeLongEntry(input));
        }
        return table;
    }
    case TableKind::SubstitutionString:
        table = PlainTable();
        ApplySubstitutionString(table, input.ConsumeRandomLengthString(MaxSubstitution));
        return table;
    case TableKind::Layout:
        table = PlainTable();
        ApplyLayoutPreset(table, input.ConsumeBool());
        return table;
    case TableKind::ControlsPreset:
        table = PlainTable();
        ApplyPreset(table, static_cast<PresetType>(input.ConsumeIntegralInRange(1, 3)));
        return table;
    }
    return table;
}
