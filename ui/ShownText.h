#pragma once

#include "analysis/BuiltInModels.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string_view>

// A text as a list shows it on one line: TAB, CR and LF as \t, \r and \n, the other control
// characters as \xHH, a backslash as \\; the rest as the widgets show any text.
QString ShownText(std::string_view cp1251);
// An entry as the lists show it: as ShownText, and with a mark for what would show as nothing,
// "∅" for an empty entry and "␣" for each space (neither is a character of Windows-1251).
QString ShownEntry(std::string_view cp1251);
// A byte as two hex digits, "0A", "E0".
QString HexByte(int code);
// A byte offset in eight hex digits, "0000046A" (the window holds at most 512 MiB).
QString HexOffset(std::size_t offset);
// A byte offset in a text, in hex and in decimal: "0000046A (1130)".
QString OffsetText(std::size_t offset);
// The byte at an offset and its entry: "0000046A (1130), байт 41 «A»".
QString ByteAtText(std::size_t offset, std::uint8_t byte, std::string_view entry);
// "русский", "английский", "украинский"...
QString LanguageName(Language language);
