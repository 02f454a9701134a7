/*
 * Builds text from bytes by table substitution and joins two texts into one, each with a length
 * function that must change in step with its builder.
 */
#include "source/SourceText.h"

#include "table/DecodedLength.h"
#include "table/Decoding.h"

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
    // Order does not affect the length, so byte counts are enough.
    return DecodedLength(CountBytes(bytes), WithLineEndsKept(std::move(cellTexts)), 0);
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
    // The 4 is two CR LF pairs: sizes 3 and 5 give 12.
    return output.size() + source.size() + 4;
}
