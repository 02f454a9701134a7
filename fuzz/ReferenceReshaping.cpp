/*
 * Changes the capitals of Windows-1251 text a byte at a time, over two 256-entry tables. The
 * tables are filled on first use by turning each byte into a wide character, changing its case in
 * the C.UTF-8 locale and converting back. Both commands lower each character and raise it again
 * when a capital is pending, a flag carried from one character to the next.
 */
#include "fuzz/ReferenceReshaping.h"

#include "fuzz/Require.h"

#include <array>
#include <cwctype>
#include <iconv.h>
#include <locale.h>

namespace {

struct CaseMaps
{
    std::array<char, 256> lower;
    std::array<char, 256> upper;
};

// Byte c through Unicode: `change` applied to its character, and back to the byte of the
// result; c itself when either step has no answer in Windows-1251.
char ThroughUnicode(iconv_t toUnicode, iconv_t fromUnicode, char c,
                    wint_t (*change)(wint_t, locale_t), locale_t locale)
{
    wchar_t wide = 0;
    char* in = &c;
    char* out = reinterpret_cast<char*>(&wide);
    std::size_t inLeft = 1;
    std::size_t outLeft = sizeof wide;
    if (iconv(toUnicode, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1))
        return c;
    wchar_t changed = static_cast<wchar_t>(change(static_cast<wint_t>(wide), locale));
    char back = c;
    in = reinterpret_cast<char*>(&changed);
    // The first iconv call moved the pointers and counted the sizes down, so all four are set
    // anew.
    out = &back;
    inLeft = sizeof changed;
    outLeft = 1;
    if (iconv(fromUnicode, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1))
        return c;
    return back;
}

CaseMaps BuildCaseMaps()
{
    const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    Require(locale != nullptr, "glibc has the C.UTF-8 locale");
    const iconv_t toUnicode = iconv_open("WCHAR_T", "CP1251");
    const iconv_t fromUnicode = iconv_open("CP1251", "WCHAR_T");
    Require(toUnicode != reinterpret_cast<iconv_t>(-1) &&
                fromUnicode != reinterpret_cast<iconv_t>(-1),
            "glibc converts between CP1251 and wide characters");
    CaseMaps maps;
    for (int c = 0; c < 256; ++c) {
        const char byte = static_cast<char>(c);
        maps.lower[c] = ThroughUnicode(toUnicode, fromUnicode, byte, towlower_l, locale);
        maps.upper[c] = ThroughUnicode(toUnicode, fromUnicode, byte, towupper_l, locale);
    }
    iconv_close(toUnicode);
    iconv_close(fromUnicode);
    freelocale(locale);
    return maps;
}

const CaseMaps& Maps()
{
    // Built on the first call and kept; later calls only look bytes up.
    static const CaseMaps maps = BuildCaseMaps();
    return maps;
}

char Lower(char c)
{
    // char may be signed, and a byte from 0x80 up would then index below the array.
    return Maps().lower[static_cast<unsigned char>(c)];
}

char Upper(char c)
{
    return Maps().upper[static_cast<unsigned char>(c)];
}

} // namespace

std::string ReferenceCapitaliseAfterPeriod(std::string_view text)
{
    std::string result;
    bool pendingCapital = true;
    for (const char original : text) {
        char c = Lower(original);
        if (pendingCapital && c != ' ') {
            // A character without case takes the capital too: in ". 5a" the "a" stays small.
            c = Upper(c);
            pendingCapital = false;
        }
        // Tested after the capital is taken, so a "." that took it sets it again: "..a" gives
        // "..A".
        if (c == '.' || c == '!')
            pendingCapital = true;
        result += c;
    }
    return result;
}

std::string ReferenceCapitaliseAfterSpace(std::string_view text)
{
    std::string result;
    bool pendingCapital = true;
    for (const char original : text) {
        char c = Lower(original);
        if (pendingCapital) {
            c = Upper(c);
            pendingCapital = false;
        }
        // The second of two spaces takes the pending capital and sets it again here, so "ab  cd"
        // gives "AbCd".
        if (c == ' ')
            pendingCapital = true;
        else
            result += c;
    }
    return result;
}
