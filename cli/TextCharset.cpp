/*
 * Shows Windows-1251 text in another character set by looking each byte up in a table of ready
 * strings. The constructor fills that table in one of three ways, chosen by the character set's
 * name. Text, Name and InCharset then only read it, so iconv is not called again for each text
 * shown.
 */
#include "cli/TextCharset.h"

#include "table/Utf8Reading.h"
#include "table/Utf8Table.h"

#include <cstdio>
#include <iconv.h>
#include <langinfo.h>

namespace {

// The name without case, "-" and "_": "utf8" and "UTF-8" alike.
std::string Bare(std::string_view name)
{
    std::string bare;
    for (const char c : name) {
        if (c == '-' || c == '_')
            continue;
        // Only a to z change, by arithmetic that asks no locale: "cp-1251" becomes "CP1251".
        bare += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return bare;
}

std::string HexEscape(unsigned char byte)
{
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\x%02X", byte);
    return escape;
}

// The characters of the code page in the character set, through the system's iconv; those it
// has none for, and all of them where iconv does not know the character set, as \xHH.
SubstitutionTable CharactersThroughIconv(const std::string& codeset)
{
    SubstitutionTable characters;
    const iconv_t convert = ::iconv_open(codeset.c_str(), "WINDOWS-1251");
    for (int c = 0; c < SubstitutionTable::Size; ++c) {
        const auto byte = static_cast<unsigned char>(c);
        // ASCII goes in without iconv, so it stays readable even when the conversion could not be
        // opened.
        if (byte < 0x80) {
            characters.setEntry(c, std::string(1, static_cast<char>(byte)));
            continue;
        }
        char in[1] = {static_cast<char>(byte)};
        char out[16];
        char* from = in;
        char* to = out;
        std::size_t inLeft = 1, outLeft = sizeof out;
        // A failed descriptor must not reach iconv, so it is tested first. On success iconv has
        // moved `to` past the bytes it wrote, which may be several for one character.
        const bool converted =
            convert != reinterpret_cast<iconv_t>(-1) &&
            ::iconv(convert, &from, &inLeft, &to, &outLeft) != static_cast<std::size_t>(-1) &&
            inLeft == 0;
        characters.setEntry(c, converted ? std::string(out, to) : HexEscape(byte));
    }
    if (convert != reinterpret_cast<iconv_t>(-1))
        ::iconv_close(convert);
    return characters;
}

} // namespace

TextCharset::TextCharset(const std::string& codeset)
{
    const std::string bare = Bare(codeset);
    m_utf8 = bare == "UTF8";
    m_windows1251 = bare == "CP1251" || bare == "WINDOWS1251";
    if (m_utf8) {
        m_characters = Windows1251Utf8Table();
    } else if (m_windows1251) {
        // Text does not use this table for Windows-1251, but characters() still hands it out, so
        // each byte is entered as itself.
        for (int c = 0; c < SubstitutionTable::Size; ++c)
            m_characters.setEntry(c, std::string(1, static_cast<char>(c)));
    } else {
        m_characters = CharactersThroughIconv(codeset);
    }
}

const TextCharset& TextCharset::Locale()
{
    // Built at the first call and then kept: a later change of locale has no effect here.
    static const TextCharset locale(::nl_langinfo(CODESET));
    return locale;
}

const TextCharset& TextCharset::Utf8()
{
    static const TextCharset utf8("UTF-8");
    return utf8;
}

std::string TextCharset::Text(std::string_view windows1251) const
{
    if (m_windows1251)
        return std::string(windows1251);
    std::string shown;
    shown.reserve(windows1251.size());
    for (const char c : windows1251)
        shown += m_characters.entry(static_cast<unsigned char>(c));
    return shown;
}

std::string TextCharset::Name(std::string_view bytes) const
{
    // A UTF-8 name passes unchanged, since Text would turn each byte of a multibyte character into
    // a character of its own.
    if (m_utf8 && LooksLikeUtf8(bytes))
        return std::string(bytes);
    return Text(bytes);
}

SubstitutionTable InCharset(const SubstitutionTable& table, const TextCharset& charset)
{
    SubstitutionTable shown;
    for (int c = 0; c < SubstitutionTable::Size; ++c)
        shown.setEntry(c, charset.Text(table.entry(c)));
    return shown;
}
