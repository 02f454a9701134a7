#include "cli/CommandLine.h"

#include <charconv>
#include <string_view>

namespace {

using Action = CommandLine::Action;

// A whole number written in decimal digits only, within [low, high].
std::optional<std::size_t> ReadCount(std::string_view text, std::size_t low, std::size_t high)
{
    std::size_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value < low || value > high)
        return std::nullopt;
    return value;
}

enum class Option
{
    Charset,
    Table,
    ListTables,
    WriteTable,
    Encode,
    Width,
    Output,
    BufferSize,
    Utf8,
    Stats,
    Help,
    Version,
};

struct OptionName
{
    std::string_view shortName; // empty when the option has none
    std::string_view longName;
    Option option;
    bool takesValue;
};

// clang-format off
constexpr OptionName OptionNames[] = {
    {"-c", "--charset", Option::Charset, true},
    {"", "--table", Option::Table, true},
    {"", "--list-tables", Option::ListTables, false},
    {"", "--write-table", Option::WriteTable, true},
    {"", "--encode", Option::Encode, false},
    {"-w", "--width", Option::Width, true},
    {"-o", "--output", Option::Output, true},
    {"", "--buffer-size", Option::BufferSize, true},
    {"", "--utf8", Option::Utf8, false},
    {"", "--stats", Option::Stats, false},
    {"-h", "--help", Option::Help, false},
    {"", "--version", Option::Version, false},
};
// clang-format on

// An option as written: its kind and the value glued to it ("-w80", "--width=80"), if any.
struct OptionMatch
{
    const OptionName* name = nullptr;
    std::optional<std::string_view> gluedValue;
};

OptionMatch MatchOption(std::string_view argument)
{
    for (const OptionName& name : OptionNames) {
        if (argument == name.longName || argument == name.shortName)
            return {&name, std::nullopt};
        if (!name.takesValue)
            continue;
        if (argument.starts_with(name.longName) && argument.size() > name.longName.size() &&
            argument[name.longName.size()] == '=')
            return {&name, argument.substr(name.longName.size() + 1)};
        if (!name.shortName.empty() && argument.starts_with(name.shortName))
            return {&name, argument.substr(name.shortName.size())};
    }
    return {};
}

std::string Quoted(std::string_view text)
{
    return "'" + std::string(text) + "'";
}

Error UsageError(std::string message)
{
    return Error{ErrorKind::InvalidArgument, 0, std::move(message)};
}

Result<void> ApplyOption(Option option, std::string_view value, CommandLine& line)
{
    switch (option) {
    case Option::Charset:
        line.charsetPath = std::string(value);
        break;
    case Option::Output:
        line.outputPath = std::string(value);
        break;
    case Option::Table:
        line.codePage = FindCodePage(value);
        if (!line.codePage)
            return UsageError("unknown table " + Quoted(value) + "; --list-tables lists them");
        break;
    case Option::ListTables:
        line.action = Action::ListTables;
        break;
    case Option::WriteTable:
        line.writeTablePath = std::string(value);
        line.action = Action::WriteTable;
        break;
    case Option::Encode:
        line.action = Action::Encode;
        break;
    case Option::Width:
        if (const auto width = ReadCount(value, 0, CommandLine::MaxWidth))
            line.width = *width;
        else
            return UsageError("width must be a whole number from 0 to 80, not " + Quoted(value));
        break;
    case Option::BufferSize:
        if (const auto size = ReadCount(value, 1, CommandLine::MaxBufferSize))
            line.bufferSize = *size;
        else
            return UsageError("buffer size must be a whole number from 1 to " +
                              std::to_string(CommandLine::MaxBufferSize) + ", not " +
                              Quoted(value));
        break;
    case Option::Utf8:
        line.utf8 = true;
        break;
    case Option::Stats:
        line.action = Action::Stats;
        break;
    case Option::Help:
        line.action = Action::Help;
        break;
    case Option::Version:
        line.action = Action::Version;
        break;
    }
    return {};
}

} // namespace

Result<CommandLine> ParseCommandLine(std::span<const char* const> arguments)
{
    CommandLine line;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (optionsEnded || argument == "-" || !argument.starts_with('-')) {
            line.inputs.push_back(argument == "-" && !optionsEnded
                                      ? std::nullopt
                                      : std::optional<std::string>(argument));
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        const OptionMatch match = MatchOption(argument);
        if (!match.name)
            return UsageError("unknown option " + Quoted(argument));
        std::string_view value;
        if (match.gluedValue) {
            value = *match.gluedValue;
        } else if (match.name->takesValue) {
            if (i + 1 == arguments.size())
                return UsageError("option " + Quoted(argument) + " needs a value");
            value = arguments[++i];
        }
        if (Result<void> applied = ApplyOption(match.name->option, value, line); !applied.ok())
            return applied.error();
        if (line.action == Action::Help || line.action == Action::Version)
            return line;
    }
    if (line.action == Action::Encode && line.width != 0)
        return UsageError("--width does not go with --encode: the text is not cut");
    if (line.inputs.empty())
        line.inputs.emplace_back(std::nullopt);
    return line;
}
