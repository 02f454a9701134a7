/*
 * Turns a code page's name into its enum value, and that value into its row of names or a full
 * substitution table. Both of the latter use the value directly as an array index, so CodePages
 * and the generated entries must keep the enum's order.
 */
#include "table/CodePages.h"

#include "table/CodePageEntries.h"

#include <cstddef>
#include <string>

namespace {

constexpr bool CodePagesFollowTheEnum()
{
    for (std::size_t i = 0; i < CodePages.size(); ++i) {
        if (static_cast<std::size_t>(CodePages[i].codePage) != i)
            return false;
    }
    return true;
}
// A row out of place stops the build; otherwise CodePageInfoOf would return another page's names.
static_assert(CodePagesFollowTheEnum());

// The name in upper case without "-", "_" and ":", as the aliases below are written: iconv's
// other spellings of one code page differ in little else ("ISO_8859-5:1988", "iso88595").
std::string Bare(std::string_view name)
{
    std::string bare;
    for (const char c : name) {
        // "iso_8859-5:1988" becomes "ISO885951988". Only a to z are shifted, whatever the locale.
        if (c != '-' && c != '_' && c != ':')
            bare += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return bare;
}

// The names iconv (glibc's `iconv -l`) knows each code page by.
struct CodePageAlias
{
    std::string_view bare;
    CodePage codePage;
};
// Compared exactly with what Bare returns, so a spelling added here with a dash or a lower-case
// letter could never match.
constexpr CodePageAlias Aliases[] = {
    {"KOI8R", CodePage::Koi8R},
    {"CSKOI8R", CodePage::Koi8R},
    {"KOI8U", CodePage::Koi8U},
    {"CP866", CodePage::Cp866},
    {"866", CodePage::Cp866},
    {"IBM866", CodePage::Cp866},
    {"CSIBM866", CodePage::Cp866},
    {"ISO88595", CodePage::Iso8859_5},
    {"ISO885951988", CodePage::Iso8859_5},
    {"88595", CodePage::Iso8859_5},
    {"ISOIR144", CodePage::Iso8859_5},
    {"CYRILLIC", CodePage::Iso8859_5},
    {"CSISOLATINCYRILLIC", CodePage::Iso8859_5},
    {"MACCYRILLIC", CodePage::MacCyrillic},
    {"MSMACCYRILLIC", CodePage::MacCyrillic},
    {"WINDOWS1251", CodePage::Windows1251},
    {"CP1251", CodePage::Windows1251},
};

} // namespace

const CodePageInfo& CodePageInfoOf(CodePage codePage)
{
    return CodePages[static_cast<std::size_t>(codePage)];
}

std::optional<CodePage> FindCodePage(std::string_view name)
{
    const std::string bare = Bare(name);
    for (const CodePageAlias& alias : Aliases) {
        if (alias.bare == bare)
            return alias.codePage;
    }
    // Also the result for an empty name or one made only of separators, as no alias is empty.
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
