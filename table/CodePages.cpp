/*
 * Finds a code page by enum value or by name, and builds its substitution table from entries
 * generated at build time. Lookups by value index the arrays directly, so the enum, CodePages and
 * CodePageEntries must share one order.
 */
#include "table/CodePages.h"

#include "table/CodePageEntries.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr bool CodePagesFollowTheEnum()
{
    for (std::size_t i = 0; i < CodePages.size(); ++i) {
        if (static_cast<std::size_t>(CodePages[i].codePage) != i)
            return false;
    }
    return true;
}
static_assert(CodePagesFollowTheEnum());

char AsciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

const CodePageInfo& CodePageInfoOf(CodePage codePage)
{
    return CodePages[static_cast<std::size_t>(codePage)];
}

std::optional<CodePage> FindCodePage(std::string_view name)
{
    for (const CodePageInfo& info : CodePages) {
        // Only the caller's name is upper-cased, so a name in CodePages with a lower-case letter
        // would never match.
        if (std::ranges::equal(name, info.name, {}, AsciiUpper))
            return info.codePage;
    }
    return std::nullopt;
}

SubstitutionTable CodePageTable(CodePage codePage)
{
    const CodePageEntryList& entries = CodePageEntries[static_cast<std::size_t>(codePage)];
    SubstitutionTable table;
    for (int c = 0; c < SubstitutionTable::Size; ++c)
        table.setEntry(c, std::string(entries[c]));
    return table;
}
