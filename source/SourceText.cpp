#include "source/SourceText.h"

#include "table/Decoding.h"

std::string SubstituteFileBytes(std::string_view bytes, SubstitutionTable cellTexts)
{
    cellTexts.setEntry('\n', "\n");
    cellTexts.setEntry('\r', "\r");
    return Decode(bytes, cellTexts);
}

std::string ScrollyText(std::string_view output, std::string_view source)
{
    std::string text;
    text.reserve(output.size() + source.size() + 4);
    text.append(output).append("\r\n").append(source).append("\r\n");
    return text;
}
