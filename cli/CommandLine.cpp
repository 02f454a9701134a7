/*
 * Turns the program's arguments into a CommandLine. ParseCommandLine walks through them once,
 * looks each option up in a constant table and calls the function of its row, which checks the
 * value and stores it. Options that select a command also change the action, and comparing the
 * action before and after each call reveals two commands that clash. Rules that depend on several
 * options wait until the loop has ended, so the order of the arguments does not matter to them.
 */
#include "cli/CommandLine.h"

#include <charconv>
#include <cstdint>
#include <string_view>

namespace {

using Action = CommandLine::Action;

// A whole number written in decimal digits only, within [low, high].
std::optional<std::size_t> ReadCount(std::string_view text, std::size_t low, std::size_t high)
{
    std::size_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // Each test stops a different input: "80x" leaves `stop` before the end, a number too large
    // for the type sets `error`, and "-1" fails because an unsigned value takes no sign. The
    // limits themselves are allowed.
    if (text.empty() || error != std::errc() || stop != end || value < low || value > high)
        return std::nullopt;
    return value;
}

std::string Quoted(std::string_view text)
{
    return "'" + std::string(text) + "'";
}

// The message travels in the error's subject, with 0 in place of a system error number.
Error UsageError(std::string message)
{
    return Error{ErrorKind::InvalidArgument, 0, std::move(message)};
}

// What an option does to the command line, given its value (empty for options without one).
using ApplyOption = Result<void> (*)(std::string_view value, CommandLine& line);

Result<void> SetCharset(std::string_view value, CommandLine& line)
{
    line.charsetPath = std::string(value);
    return {};
}

Result<void> SetOutput(std::string_view value, CommandLine& line)
{
    line.outputPath = std::string(value);
    return {};
}

// Zero is accepted and equals the default, so "-w 0" cancels an earlier width.
Result<void> SetWidth(std::string_view value, CommandLine& line)
{
    const auto width = ReadCount(value, 0, CommandLine::MaxWidth);
    if (!width)
        return UsageError("width must be a whole number from 0 to 80, not " + Quoted(value));
    line.width = *width;
    return {};
}

Result<void> SetBufferSize(std::string_view value, CommandLine& line)
{
    const auto size = ReadCount(value, 1, CommandLine::MaxBufferSize);
    if (!size)
        return UsageError("buffer size must be a whole number from 1 to " +
                          std::to_string(CommandLine::MaxBufferSize) + ", not " + Quoted(value));
    line.bufferSize = *size;
    // Keeps a size that was asked for apart from the default, even when the two numbers are equal.
    line.bufferSizeGiven = true;
    return {};
}

Result<void> SetThreads(std::string_view value, CommandLine& line)
{
    const auto threads = ReadCount(value, 1, CommandLine::MaxThreads);
    if (!threads)
        return UsageError("threads must be a whole number from 1 to " +
                          std::to_string(CommandLine::MaxThreads) + ", not " + Quoted(value));
    line.threads = *threads;
    return {};
}

Result<void> SetUtf8(std::string_view, CommandLine& line)
{
    line.utf8 = true;
    return {};
}

Result<void> SetTable(std::string_view value, CommandLine& line)
{
    // The result is stored before it is checked; on failure the error is returned and the
    // half-filled command line is dropped.
    line.codePage = FindCodePage(value);
    if (!line.codePage)
        return UsageError("unknown table " + Quoted(value) + "; --list-tables lists them");
    return {};
}

Result<void> SetWriteTable(std::string_view value, CommandLine& line)
{
    line.writeTablePath = std::string(value);
    line.action = Action::WriteTable;
    return {};
}

// Sets the path and the action together, so a GuessTable action comes with a path.
Result<void> SetGuessTable(std::string_view value, CommandLine& line)
{
    line.analysis.guessTablePath = std::string(value);
    line.action = Action::GuessTable;
    return {};
}

Result<void> SetLanguage(std::string_view value, CommandLine& line)
{
    if (value != "ru" && value != "en")
        return UsageError("language must be ru or en, not " + Quoted(value));
    line.analysis.language = std::string(value);
    return {};
}

// Leaves the action alone, because the word may go with --guess-table, which can still follow.
// ParseCommandLine settles the meaning at the end.
Result<void> SetCrib(std::string_view value, CommandLine& line)
{
    if (value.empty())
        return UsageError("the word of --crib must not be empty");
    line.analysis.cribWord = std::string(value);
    return {};
}

Result<void> SetCribSteps(std::string_view, CommandLine& line)
{
    line.analysis.cribSteps = true;
    return {};
}

Result<void> SetSeed(std::string_view value, CommandLine& line)
{
    // The upper limit is the largest value of the type, so only malformed or overflowing numbers
    // are refused.
    const auto seed = ReadCount(value, 0, SIZE_MAX);
    if (!seed)
        return UsageError("seed must be a whole number, not " + Quoted(value));
    line.analysis.seed = *seed;
    return {};
}

// One function for each command without a value: the action is a template argument because the
// table holds plain function pointers, which cannot carry data.
template <Action A> Result<void> SetAction(std::string_view, CommandLine& line)
{
    line.action = A;
    return {};
}

struct OptionName
{
    std::string_view shortName; // empty when the option has none
    std::string_view longName;
    bool takesValue;
    ApplyOption apply;
};

// Every option: a new one is a row here, a function above, and its lines in the help text.
// clang-format off
constexpr OptionName OptionNames[] = {
    {"-c", "--charset", true, SetCharset},
    {"", "--table", true, SetTable},
    {"", "--list-tables", false, SetAction<Action::ListTables>},
    {"", "--write-table", true, SetWriteTable},
    {"", "--encode", false, SetAction<Action::Encode>},
    {"-w", "--width", true, SetWidth},
    {"-o", "--output", true, SetOutput},
    {"", "--buffer-size", true, SetBufferSize},
    {"-j", "--jobs", true, SetThreads},
    {"", "--utf8", false, SetUtf8},
    {"", "--stats", false, SetAction<Action::Stats>},
    {"", "--guess-table", true, SetGuessTable},
    {"", "--language", true, SetLanguage},
    {"", "--seed", true, SetSeed},
    {"", "--crib", true, SetCrib},
    {"", "--crib-steps", false, SetCribSteps},
    {"", "--detect", false, SetAction<Action::Detect>},
    {"-h", "--help", false, SetAction<Action::Help>},
    {"", "--version", false, SetAction<Action::Version>},
};
// clang-format on

// An option as written: its kind and the value glued to it ("-w80", "--width=80"), if any.
struct OptionMatch
{
    // Null when no row matches; otherwise it points into OptionNames, which lasts as long as the
    // program.
    const OptionName* name = nullptr;
    std::optional<std::string_view> gluedValue;
};

// Looks for the first row that fits. Expects an argument that starts with '-', so the empty short
// name of some rows cannot equal it.
OptionMatch MatchOption(std::string_view argument)
{
    for (const OptionName& name : OptionNames) {
        if (argument == name.longName || argument == name.shortName)
            return {&name, std::nullopt};
        // Options without a value must match exactly, so "--utf8=1" is unknown.
        if (!name.takesValue)
            continue;
        // The '=' is required after a long name, which keeps "--crib-steps" from being read as
        // "--crib" with a value. "--width=" gives an empty value, which is not the same as none.
        if (argument.starts_with(name.longName) && argument.size() > name.longName.size() &&
            argument[name.longName.size()] == '=')
            return {&name, argument.substr(name.longName.size() + 1)};
        // Everything after the short name is the value: "-w80" gives "80", but "-w=80" gives
        // "=80", which is then refused as a number.
        if (!name.shortName.empty() && argument.starts_with(name.shortName))
            return {&name, argument.substr(name.shortName.size())};
    }
    return {};
}

} // namespace

Result<CommandLine> ParseCommandLine(std::span<const char* const> arguments)
{
    CommandLine line;
    bool optionsEnded = false;
    // The option that chose what the run does: a second, different one is an error, since
    // only one of the two would be carried out and the other's output silently left out.
    std::string_view actionOption;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // A lone "-" is standard input only before "--"; after it, it names a file, as does an
        // argument such as "-x".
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
            // The next argument is taken whatever it looks like, even with a leading '-', and the
            // increment keeps the loop from reading it again.
            value = arguments[++i];
        }
        const Action before = line.action;
        if (Result<void> applied = match.name->apply(value, line); !applied.ok())
            return applied.error();
        // Returns at once, so later arguments and the checks after the loop are skipped. An error
        // in an earlier argument has already been reported by then.
        if (line.action == Action::Help || line.action == Action::Version)
            return line;
        // Repeating the same command changes nothing and passes. With "--stats --encode" the first
        // sets `actionOption` and the second then fails, naming both.
        if (line.action != before) {
            if (!actionOption.empty())
                return UsageError(std::string(match.name->longName) + " does not go with " +
                                  std::string(actionOption));
            actionOption = match.name->longName;
        }
    }
    // A word given without a command still has the Decode action here. Any other action was set by
    // an option, so `actionOption` has a name to show.
    if (line.analysis.cribWord && line.action != Action::Decode &&
        line.action != Action::GuessTable)
        return UsageError("--crib does not go with " + std::string(actionOption));
    if (line.action == Action::Encode && line.width != 0)
        return UsageError("--width does not go with --encode: the text is not cut");
    // No file named means standard input, held as one entry without a path, so later loops over
    // the inputs need no special case.
    if (line.inputs.empty())
        line.inputs.emplace_back(std::nullopt);
    // A crib alone lists its matches; with --guess-table it starts the guess.
    if (line.action == Action::Decode && line.analysis.cribWord)
        line.action = Action::Crib;
    return line;
}
