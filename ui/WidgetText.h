#pragma once

#include <QString>

#include <string>
#include <string_view>

// The one place where the program's Windows-1251 texts meet what the widgets hold: QString for
// the line edits and tooltips, UTF-8 for the text panes. A character outside the code page,
// and U+0000, which a text never holds, become "?".
QString ToWidgetText(std::string_view cp1251);
std::string FromWidgetText(const QString& text);
// Whether every character of the text survives the trip to Windows-1251 and back.
bool IsStoredAsShown(const QString& text);
// The text as the program stores it, shown again: what a field should show after taking it.
QString AsStored(const QString& text);

std::string ToUtf8(std::string_view cp1251);
// ToUtf8 into `utf8`, replacing what it held; a buffer kept between calls is reused.
void ToUtf8Into(std::string_view cp1251, std::string& utf8);
// The length of the text's UTF-8, counted without making it.
std::size_t Utf8Length(std::string_view cp1251);
std::string FromUtf8(std::string_view utf8);

// The Windows-1251 byte of the character that starts at `offset` in UTF-8 text.
char FromUtf8CharacterAt(std::string_view utf8, std::size_t offset);
