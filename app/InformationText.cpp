/*
 * Answers a first argument of --help or --version with the text to print, and otherwise returns
 * nothing, so that the caller goes on to start the window.
 */
#include "app/InformationText.h"

#include <string_view>

namespace {

std::string UsageText()
{
    // The raw literal keeps its line breaks and indents as typed.
    return R"(Использование: quillvane [ФАЙЛ]
Окно для чтения текстов в частной 8-битной кодировке: таблица даёт каждому
байту 0–255 его замену, исходный текст слева, расшифрованный справа.

  ФАЙЛ         текст, который загружается при запуске, байт за байтом через
               ячейки; файл *.charset или *.tbl открывается как таблица.
               Файл scrolly.txt в текущей папке загружается после него.
  --help       показать эту справку и выйти
  --version    показать версию и выйти

Тексты без окна расшифровывает quillvane-decode (quillvane-decode --help).
)";
}

} // namespace

std::optional<std::string> InformationText(std::span<const char* const> arguments)
{
    if (arguments.empty())
        return std::nullopt;
    // Later arguments are not looked at: "a.txt --help" gives nullopt.
    const std::string_view first = arguments.front();
    if (first == "--help")
        return UsageText();
    // QUILLVANE_VERSION must be a string literal, joined to its neighbours at compile time.
    if (first == "--version")
        return "quillvane " QUILLVANE_VERSION "\n";
    return std::nullopt;
}
