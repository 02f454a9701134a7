#include "cli/CommandLine.h"

#include "analysis/BuiltInModels.h"

#include "cli/TextCharset.h"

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

// An argument as a message shows it: in the locale's character set, as file names are.
std::string Quoted(std::string_view text)
{
    return "'" + TextCharset::Locale().Name(text) + "'";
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

// An output's path as given: "-", like an input's, is the standard stream.
std::optional<std::string> OutputPath(std::string_view value)
{
    return value == "-" ? std::nullopt : std::optional<std::string>(value);
}

Result<void> SetOutput(std::string_view value, CommandLine& line)
{
    line.outputPath = OutputPath(value);
    return {};
}

// An option whose value is a count within a range, and the field it sets.
struct CountOption
{
    const char* what; // as the usage error names it
    std::size_t low;
    std::size_t high;
    std::size_t CommandLine::*field;
};

constexpr CountOption Width{"width", 0, CommandLine::MaxWidth, &CommandLine::width};
constexpr CountOption BufferSize{"buffer size", 1, CommandLine::MaxBufferSize,
                                 &CommandLine::bufferSize};
constexpr CountOption Threads{"threads", 1, CommandLine::MaxThreads, &CommandLine::threads};

template <const CountOption& Option>
Result<void> SetCount(std::string_view value, CommandLine& line)
{
    const auto count = ReadCount(value, Option.low, Option.high);
    if (!count)
        return UsageError(std::string(Option.what) + " must be a whole number from " +
                          std::to_string(Option.low) + " to " + std::to_string(Option.high) +
                          ", not " + Quoted(value));
    line.*Option.field = *count;
    return {};
}

Result<void> SetBufferSize(std::string_view value, CommandLine& line)
{
    Result<void> set = SetCount<BufferSize>(value, line);
    line.bufferSizeGiven = set.ok();
    return set;
}

Result<void> SetUtf8(std::string_view, CommandLine& line)
{
    line.utf8 = true;
    return {};
}

Result<void> SetTable(std::string_view value, CommandLine& line)
{
    line.codePage = FindCodePage(value);
    if (line.codePage)
        return {};
    std::string known;
    for (std::size_t k = 0; k < CodePages.size(); ++k)
        known += std::string(k == 0                      ? ""
                             : k + 1 == CodePages.size() ? " and "
                                                         : ", ") +
                 std::string(CodePages[k].name);
    return UsageError("unknown table " + Quoted(value) + "; the tables are " + known +
                      ", or another name iconv gives them");
}

Result<void> SetWriteTable(std::string_view value, CommandLine& line)
{
    line.writeTablePath = OutputPath(value);
    line.action = Action::WriteTable;
    return {};
}

Result<void> SetGuessTable(std::string_view value, CommandLine& line)
{
    line.analysis.guessTablePath = OutputPath(value);
    line.action = Action::GuessTable;
    return {};
}

Result<void> SetConfidence(std::string_view value, CommandLine& line)
{
    line.analysis.confidencePath = OutputPath(value);
    return {};
}

Result<void> SetLanguage(std::string_view value, CommandLine& line)
{
    if (value == "auto") {
        line.analysis.language.reset();
        return {};
    }
    if (!FindLanguage(value))
        return UsageError("language must be auto, ru, en, uk, be, bg, sr or mk, not " +
                          Quoted(value));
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

// The commands an option does something in, as a set of bits by action.
using Actions = unsigned;

constexpr Actions ActionsOf(std::initializer_list<Action> actions)
{
    Actions set = 0;
    for (const Action action : actions)
        set |= 1u << static_cast<unsigned>(action);
    return set;
}

// What an option does within every command: one that chooses the command itself, say.
constexpr Actions AnyAction = ~0u;
constexpr Actions TableUsers = ActionsOf({Action::Decode, Action::Stats, Action::Encode,
                                          Action::WriteTable, Action::GuessTable, Action::Crib});
constexpr Actions InputReaders = ActionsOf({Action::Decode, Action::Stats, Action::Encode,
                                            Action::GuessTable, Action::Crib, Action::Detect});
constexpr Actions OutputWriters =
    ActionsOf({Action::Decode, Action::Stats, Action::Encode, Action::Crib, Action::Detect});

struct OptionName
{
    std::string_view shortName; // empty when the option has none
    std::string_view longName;
    bool takesValue;
    ApplyOption apply;
    // Where the option does something; in another command it is a usage error, since it would
    // be silently left out.
    Actions usedBy = AnyAction;
};

// Every option: a new one is a row here, a function above, and its lines in the help text.
// clang-format off
constexpr OptionName OptionNames[] = {
    {"-c", "--charset", true, SetCharset, TableUsers},
    {"", "--table", true, SetTable, TableUsers},
    {"", "--list-tables", false, SetAction<Action::ListTables>},
    {"", "--write-table", true, SetWriteTable},
    {"", "--encode", false, SetAction<Action::Encode>},
    {"-w", "--width", true, SetCount<Width>, ActionsOf({Action::Decode})},
    {"-o", "--output", true, SetOutput, OutputWriters},
    {"", "--buffer-size", true, SetBufferSize, InputReaders},
    {"-j", "--jobs", true, SetCount<Threads>, ActionsOf({Action::Decode, Action::GuessTable})},
    {"", "--utf8", false, SetUtf8, OutputWriters},
    {"", "--stats", false, SetAction<Action::Stats>},
    {"", "--guess-table", true, SetGuessTable},
    {"", "--language", true, SetLanguage, ActionsOf({Action::GuessTable})},
    {"", "--seed", true, SetSeed, ActionsOf({Action::GuessTable})},
    {"", "--confidence", true, SetConfidence, ActionsOf({Action::GuessTable})},
    {"", "--crib", true, SetCrib},
    {"", "--crib-steps", false, SetCribSteps},
    {"", "--detect", false, SetAction<Action::Detect>},
    {"-h", "--help", false, SetAction<Action::Help>},
    {"", "--version", false, SetAction<Action::Version>},
};
// clang-format on

// How a usage error names the command an option was given with: by the option that chose it.
std::string CommandName(Action action, std::string_view actionOption)
{
    if (!actionOption.empty())
        return "with " + std::string(actionOption);
    return action == Action::Crib ? "with --crib" : "when decoding";
}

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
    std::vector<const OptionName*> given;
    bool optionsEnded = false;
    // The option that chose what the run does: a second, different one is an error, since
    // only one of the two would be carried out and the other's output silently left out.
    std::string_view actionOption;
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
        const Action before = line.action;
        if (Result<void> applied = match.name->apply(value, line); !applied.ok())
            return applied.error();
        given.push_back(match.name);
        if (line.action == Action::Help || line.action == Action::Version)
            return line;
        if (line.action != before) {
            if (!actionOption.empty())
                return UsageError(std::string(match.name->longName) + " does not go with " +
                                  std::string(actionOption));
            actionOption = match.name->longName;
        }
    }
    if (line.analysis.cribWord && line.action != Action::Decode &&
        line.action != Action::GuessTable)
        return UsageError("--crib does not go with " + std::string(actionOption));
    if (line.action == Action::Encode && line.width != 0)
        return UsageError("--width does not go with --encode: the text is not cut");
    if (line.analysis.cribSteps && !line.analysis.cribWord)
        return UsageError("--crib-steps does nothing without --crib");
    if (line.inputs.empty())
        line.inputs.emplace_back(std::nullopt);
    // A crib alone lists its matches; with --guess-table it starts the guess.
    if (line.action == Action::Decode && line.analysis.cribWord)
        line.action = Action::Crib;
    for (const OptionName* option : given) {
        if ((option->usedBy & ActionsOf({line.action})) == 0)
            return UsageError(std::string(option->longName) + " does nothing " +
                              CommandName(line.action, actionOption));
    }
    return line;
}
