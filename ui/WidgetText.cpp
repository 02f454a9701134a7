#include "ui/WidgetText.h"

#include "table/DecodedLength.h"
#include "table/Decoding.h"
#include "table/Utf8Table.h"
#include "table/Windows1251.h"

#include <cstdint>

namespace {

// Decoding through this table is the conversion to UTF-8, at the decoder's speed.
const SubstitutionTable& Utf8Table()
{
    static const SubstitutionTable table = [] {
        SubstitutionTable utf8 = Windows1251Utf8Table();
        utf8.setEntry(0, "?");
        return utf8;
    }();
    return table;
}

// The byte of a character; "?" for one the code page lacks, and for U+0000, which a text
// never holds.
char ByteOf(char32_t character)
{
    const int byte = UnicodeToWindows1251(character);
    return byte > 0 ? static_cast<char>(byte) : '?';
}

// Decodes the UTF-8 sequence at `i` and advances past it; a malformed byte counts as one
// character of its own.
char32_t NextCharacter(std::string_view utf8, std::size_t& i)
{
    const auto lead = static_cast<std::uint8_t>(utf8[i]);
    const int length = lead < 0x80           ? 1
                       : (lead >> 5) == 0x6  ? 2
                       : (lead >> 4) == 0xE  ? 3
                       : (lead >> 3) == 0x1E ? 4
                                             : 0;
    if (length <= 1 || i + length > utf8.size()) {
        ++i;
        return length == 1 ? lead : 0xFFFD;
    }
    char32_t c = lead & (0x7F >> length);
    for (int k = 1; k < length; ++k)
        c = (c << 6) | (static_cast<std::uint8_t>(utf8[i + k]) & 0x3F);
    i += length;
    return c;
}

} // namespace

QString ToWidgetText(std::string_view cp1251)
{
    QString text(static_cast<qsizetype>(cp1251.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (std::size_t i = 0; i < cp1251.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(cp1251[i]);
        out[i] = b == 0 ? QChar(u'?') : QChar(Windows1251ToUnicode(b));
    }
    return text;
}

std::string FromWidgetText(const QString& text)
{
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    const std::u32string characters = text.toStdU32String();
    for (char32_t c : characters)
        bytes += ByteOf(c);
    return bytes;
}

bool IsStoredAsShown(const QString& text)
{
    for (const QChar c : text) {
        // A surrogate is half of a character outside the table's reach.
        if (c.isSurrogate() || c.unicode() == 0 || (ByteOf(c.unicode()) == '?' && c != u'?'))
            return false;
    }
    return true;
}

QString AsStored(const QString& text)
{
    return ToWidgetText(FromWidgetText(text));
}

std::string ToUtf8(std::string_view cp1251)
{
    return Decode(cp1251, Utf8Table());
}

void ToUtf8Into(std::string_view cp1251, std::string& utf8)
{
    DecodeAndWrapInto(cp1251, Utf8Table(), 0, utf8);
}

std::size_t Utf8Length(std::string_view cp1251)
{
    return DecodedLength(CountBytes(cp1251), Utf8Table(), 0);
}

std::string FromUtf8(std::string_view utf8)
{
    std::string bytes(utf8.size(), '\0'); // never longer than its UTF-8
    char* out = bytes.data();
    for (std::size_t i = 0; i < utf8.size();) {
        const char c = utf8[i];
        if (static_cast<std::uint8_t>(c) < 0x80 && c != '\0') {
            *out++ = c;
            ++i;
        } else {
            *out++ = ByteOf(NextCharacter(utf8, i));
        }
    }
    bytes.resize(static_cast<std::size_t>(out - bytes.data()));
    return bytes;
}

char FromUtf8CharacterAt(std::string_view utf8, std::size_t offset)
{
    return ByteOf(NextCharacter(utf8, offset));
}
