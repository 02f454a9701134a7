#include "ui/OutputRefresh.h"

#include "table/Decoding.h"
#include "ui/TextPane.h"

void RefreshOutput(const SubstitutionTable& table, const TextPane& source, TextPane& output,
                   int width)
{
    std::string result = DecodeAndWrap(source.bytes(), table, static_cast<std::size_t>(width));
    // Every cell event refreshes; when nothing changed the pane is left alone, which keeps
    // those refreshes instant on big texts.
    output.replaceBytes(std::move(result), true);
}
