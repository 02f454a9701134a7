/*
 * Turns file bytes into source text through a table of cell texts, measures that text without
 * building it, and folds loading and decoding into one table. Substitution and count both go
 * through WithLineEndsKept, so they agree on CR and LF. TableForLoadedFile relies on that
 * agreement when it cuts one loaded text into pieces by their counted lengths.
 */
#include "source/SourceText.h"

#include "table/DecodedLength.h"
#include "table/Decoding.h"
#include "table/Presets.h"

namespace {

// CR and LF stay line ends whatever their cells hold.
SubstitutionTable WithLineEndsKept(SubstitutionTable cellTexts)
{
    cellTexts.setEntry('\n', "\n");
    cellTexts.setEntry('\r', "\r");
    return cellTexts;
}

} // namespace

std::string SubstituteFileBytes(std::string_view bytes, SubstitutionTable cellTexts)
{
    return Decode(bytes, WithLineEndsKept(std::move(cellTexts)));
}

std::size_t SubstitutedLength(std::string_view bytes, SubstitutionTable cellTexts)
{
    return DecodedLength(CountBytes(bytes), WithLineEndsKept(std::move(cellTexts)), 0);
}

SubstitutionTable TableForLoadedFile(const SubstitutionTable& table)
{
    SubstitutionTable plainCells;
    ApplyPreset(plainCells, PresetType::Plain);
    // Every byte loaded at once, then cut into what each byte became.
    std::string bytes(SubstitutionTable::Size, '\0');
    for (int c = 0; c < SubstitutionTable::Size; ++c)
        bytes[c] = static_cast<char>(c);
    const std::string loaded = SubstituteFileBytes(bytes, plainCells);
    SubstitutionTable composed;
    std::size_t at = 0;
    for (int c = 0; c < SubstitutionTable::Size; ++c) {
        // Byte 0 loads as the three characters "{0}", so the piece for byte 1 starts at offset 3,
        // and entry 0 becomes the table's texts for '{', '0' and '}' in a row.
        const std::size_t length =
            SubstitutedLength(std::string_view(bytes).substr(c, 1), plainCells);
        std::string entry;
        for (const char character : std::string_view(loaded).substr(at, length))
            entry += table.entry(static_cast<std::uint8_t>(character));
        composed.setEntry(c, entry);
        at += length;
    }
    return composed;
}

std::string ScrollyText(std::string_view output, std::string_view source)
{
    std::string text;
    text.reserve(ScrollyTextSize(output, source));
    text.append(output).append("\r\n").append(source).append("\r\n");
    return text;
}

std::size_t ScrollyTextSize(std::string_view output, std::string_view source)
{
    // The 4 counts the two CR LF pairs and must change together with what ScrollyText appends.
    return output.size() + source.size() + 4;
}
