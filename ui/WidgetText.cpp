#include "ui/WidgetText.h"

#include "table/Windows1251.h"

#include <array>
#include <cstdint>

namespace {

struct Utf8Sequence
{
    char bytes[3];
    std::uint8_t length;
};

struct CodePageTables
{
    std::array<Utf8Sequence, 256> utf8{};
    std::array<char, 0x10000> byteOf{}; // '?' where the code page has no byte
};

CodePageTables BuildTables()
{
    CodePageTables t;
    t.byteOf.fill('?');
    for (int b = 1; b < 256; ++b) {
        const char16_t u = Windows1251ToUnicode(static_cast<std::uint8_t>(b));
        t.byteOf[u] = static_cast<char>(b);
        Utf8Sequence& s = t.utf8[b];
        if (u < 0x80) {
            s = {{static_cast<char>(u)}, 1};
        } else if (u < 0x800) {
            s = {{static_cast<char>(0xC0 | (u >> 6)), static_cast<char>(0x80 | (u & 0x3F))}, 2};
        } else {
            s = {{static_cast<char>(0xE0 | (u >> 12)), static_cast<char>(0x80 | ((u >> 6) & 0x3F)),
                  static_cast<char>(0x80 | (u & 0x3F))},
                 3};
        }
    }
    t.utf8[0] = {{'?'}, 1};
    return t;
}

const CodePageTables& Tables()
{
    static const CodePageTables tables = BuildTables();
    return tables;
}

char ByteOf(char32_t character)
{
    return character < 0x10000 ? Tables().byteOf[character] : '?';
}

// Decodes the UTF-8 sequence at `i` and advances past it; a malformed byte counts as one
// character of its own.
char32_t NextCharacter(std::string_view utf8, std::size_t& i)
{
    const auto lead = static_cast<std::uint8_t>(utf8[i]);
    const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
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

std::string ToUtf8(std::string_view cp1251)
{
    const auto& table = Tables().utf8;
    std::size_t length = 0;
    for (char c : cp1251)
        length += table[static_cast<std::uint8_t>(c)].length;
    // Each step stores three bytes and advances by the sequence's length; the slack keeps the
    // last step inside the buffer.
    std::string utf8(length + 2, '\0');
    char* out = utf8.data();
    for (char c : cp1251) {
        const Utf8Sequence& s = table[static_cast<std::uint8_t>(c)];
        out[0] = s.bytes[0];
        out[1] = s.bytes[1];
        out[2] = s.bytes[2];
        out += s.length;
    }
    utf8.resize(length);
    return utf8;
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
