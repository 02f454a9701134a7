#pragma once

#include "table/SubstitutionTable.h"

#include <array>
#include <optional>
#include <string_view>

// The standard Cyrillic code pages offered as starting tables.
enum class CodePage
{
    Koi8R,
    Koi8U,
    Cp866,
    Iso8859_5,
    MacCyrillic,
    Windows1251,
};

struct CodePageInfo
{
    CodePage codePage;
    std::string_view name;  // as iconv spells it
    std::string_view label; // as the menu shows it
};

// In menu order, and in the order of the enum.
inline constexpr std::array<CodePageInfo, 6> CodePages = {{
    {CodePage::Koi8R, "KOI8-R", "KOI8-R"},
    {CodePage::Koi8U, "KOI8-U", "KOI8-U"},
    {CodePage::Cp866, "CP866", "CP866"},
    {CodePage::Iso8859_5, "ISO-8859-5", "ISO-8859-5"},
    {CodePage::MacCyrillic, "MAC-CYRILLIC", "Mac Cyrillic"},
    {CodePage::Windows1251, "WINDOWS-1251", "Windows-1251"},
}};

const CodePageInfo& CodePageInfoOf(CodePage codePage);

// The code page of an iconv name, in any case, in its own spelling ("koi8-r") or another that
// iconv takes for it ("cp1251", "IBM866", "iso_8859-5", "maccyrillic").
std::optional<CodePage> FindCodePage(std::string_view name);

// Entry b is what byte b of the code page means in Windows-1251: the character itself, or
// "{XX}" (the byte in upper-case hex) for a character that Windows-1251 lacks. Entry 0 is "{0}"
// as in the plain preset, and a byte the code page leaves unassigned stays itself, so
// Windows-1251 gives the plain table. Built from the system's iconv when the program is built.
SubstitutionTable CodePageTable(CodePage codePage);
