#pragma once

#include "analysis/BuiltInModels.h"

#include <QString>

#include <string_view>

// A text as a list shows it on one line: TAB, CR and LF as \t, \r and \n, the other control
// characters as \xHH, a backslash as \\; the rest as the widgets show any text.
QString ShownText(std::string_view cp1251);
// A byte as two hex digits, "0A", "E0".
QString HexByte(int code);
// "русский", "английский".
QString LanguageName(Language language);
