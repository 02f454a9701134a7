#pragma once

#include "cli/AnalysisRequest.h"
#include "source/Result.h"
#include "table/CodePages.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct CommandLine
{
    enum class Action
    {
        Decode,
        Stats,
        Encode,     // text back into bytes through the table
        WriteTable, // the table in force into writeTablePath
        ListTables, // the names --table takes
        GuessTable,
        Crib,
        Detect,
        Help,
        Version,
    };
    static constexpr std::size_t MaxWidth = 80;
    static constexpr std::size_t DefaultBufferSize = 128 * 1024;
    // What each of several decoding threads reads at a time unless --buffer-size says.
    static constexpr std::size_t DefaultPieceSize = 512 * 1024;
    static constexpr std::size_t MaxBufferSize = 64 * 1024 * 1024;
    static constexpr std::size_t MaxThreads = 1024;

    Action action = Action::Decode;
    std::optional<CodePage> codePage; // the starting table; none: the plain one
    std::optional<std::string> charsetPath;
    std::optional<std::string> writeTablePath; // none: standard output
    std::size_t width = 0;
    bool utf8 = false;
    std::optional<std::string> outputPath; // none: standard output
    std::size_t bufferSize = DefaultBufferSize;
    bool bufferSizeGiven = false;
    std::size_t threads = 0;                        // 0: one per processor the run may use
    std::vector<std::optional<std::string>> inputs; // none: standard input; never empty
    AnalysisRequest analysis;
};

// The arguments after the program name. Options and files may come in any order; "--" ends the
// options, "-" stands for standard input (and, as the path of an output, for standard output),
// and a later option overrides an earlier one of the same kind; two different commands
// (--encode and --stats, say) are a usage error, and so is an option that does nothing in the
// command chosen (--seed without --guess-table). --help and --version win over everything after
// them. A usage error is an InvalidArgument whose subject is the message.
Result<CommandLine> ParseCommandLine(std::span<const char* const> arguments);
