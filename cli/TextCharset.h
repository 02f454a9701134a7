#pragma once

#include "table/SubstitutionTable.h"

#include <string>
#include <string_view>

// The character set a reader is shown text in: what the locale says (LC_ALL, LC_CTYPE, LANG),
// or UTF-8 where --utf8 asks for it. Reports, messages and decoded text to a terminal are
// shown through it; a character set without a character shows it as \xHH, the Windows-1251
// byte, so in the C locale what is shown is ASCII.
class TextCharset
{
public:
    // The locale's, worked out once; call setlocale(LC_CTYPE, "") before.
    static const TextCharset& Locale();
    static const TextCharset& Utf8();
    // That of reports: UTF-8 where --utf8 asks for it, the locale's otherwise.
    static const TextCharset& ForReports(bool utf8) { return utf8 ? Utf8() : Locale(); }

    // Entry c is the Windows-1251 character c in this character set, or "\xHH" where it has
    // none; codes below 0x80 are themselves.
    const SubstitutionTable& characters() const { return m_characters; }
    // The character set is Windows-1251 itself: text is shown as it is.
    bool isWindows1251() const { return m_windows1251; }

    // A Windows-1251 text in this character set.
    std::string Text(std::string_view windows1251) const;
    // A file name, whose bytes are as the system gave them: UTF-8 in a UTF-8 character set when
    // it is UTF-8, and otherwise read as Windows-1251, as the window reads such names.
    std::string Name(std::string_view bytes) const;

    // Named as the C library names it: "UTF-8", "ANSI_X3.4-1968", "CP1251", "KOI8-R".
    explicit TextCharset(const std::string& codeset);

private:
    SubstitutionTable m_characters;
    bool m_utf8 = false;
    bool m_windows1251 = false;
};

// The table with each entry shown in the character set.
SubstitutionTable InCharset(const SubstitutionTable& table, const TextCharset& charset);
