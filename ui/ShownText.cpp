/*
 * Builds the strings that lists show for Windows-1251 bytes, offsets and languages. ShownText does
 * the escaping and ShownEntry marks empty entries and spaces on top of it; ByteAtText joins
 * OffsetText, HexByte and ShownEntry into one line. No state is kept between calls.
 */
#include "ui/ShownText.h"

#include "ui/WidgetText.h"

#include <cstdint>

QString ShownText(std::string_view cp1251)
{
    QString shown;
    // Start of the run of plain bytes not yet converted. For "a", TAB, "b" the TAB at 1 flushes
    // "a" and moves this to 2, and the flush after the loop adds "b".
    std::size_t plainFrom = 0;
    const auto flush = [&](std::size_t upTo) {
        shown += ToWidgetText(cp1251.substr(plainFrom, upTo - plainFrom));
    };
    for (std::size_t i = 0; i < cp1251.size(); ++i) {
        // Where char is signed, bytes from 0x80 up would be negative, fall below 0x20 and be
        // escaped.
        const auto byte = static_cast<std::uint8_t>(cp1251[i]);
        if (byte >= 0x20 && byte != '\\' && byte != 0x7F)
            continue;
        flush(i);
        plainFrom = i + 1;
        switch (byte) {
        case '\t':
            shown += QStringLiteral("\\t");
            break;
        case '\r':
            shown += QStringLiteral("\\r");
            break;
        case '\n':
            shown += QStringLiteral("\\n");
            break;
        case '\\':
            shown += QStringLiteral("\\\\");
            break;
        default:
            shown += QStringLiteral("\\x") + HexByte(byte);
        }
    }
    flush(cp1251.size());
    return shown;
}

QString ShownEntry(std::string_view cp1251)
{
    if (cp1251.empty())
        return QStringLiteral("∅");
    // Spaces are marked last: the escapes contain none, so only the entry's own are replaced.
    return ShownText(cp1251).replace(QLatin1Char(' '), QStringLiteral("␣"));
}

QString HexOffset(std::size_t offset)
{
    // Eight is the least width, not a limit: an offset above 0xFFFFFFFF takes more digits.
    return QStringLiteral("%1")
        .arg(static_cast<qulonglong>(offset), 8, 16, QLatin1Char('0'))
        .toUpper();
}

QString HexByte(int code)
{
    return QStringLiteral("%1").arg(code, 2, 16, QLatin1Char('0')).toUpper();
}

QString OffsetText(std::size_t offset)
{
    return QStringLiteral("%1 (%2)").arg(HexOffset(offset), QString::number(offset));
}

QString ByteAtText(std::size_t offset, std::uint8_t byte, std::string_view entry)
{
    return QStringLiteral("%1, байт %2 «%3»")
        .arg(OffsetText(offset), HexByte(byte), ShownEntry(entry));
}

QString LanguageName(Language language)
{
    switch (language) {
    case Language::Russian:
        return QStringLiteral("русский");
    case Language::English:
        return QStringLiteral("английский");
    case Language::Ukrainian:
        return QStringLiteral("украинский");
    case Language::Belarusian:
        return QStringLiteral("белорусский");
    case Language::Bulgarian:
        return QStringLiteral("болгарский");
    case Language::Serbian:
        return QStringLiteral("сербский");
    case Language::Macedonian:
        return QStringLiteral("македонский");
    }
    return {};
}
