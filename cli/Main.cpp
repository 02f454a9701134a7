#include "cli/AnalysisRun.h"
#include "cli/CommandLine.h"
#include "cli/DecodeRun.h"
#include "cli/EncodeRun.h"
#include "cli/ErrorMessage.h"
#include "cli/HelpText.h"
#include "cli/Output.h"
#include "cli/TableWriting.h"

#include <clocale>
#include <csignal>
#include <cstdio>
#include <exception>
#include <new>
#include <optional>

namespace {

void ReportError(const std::string& message)
{
    std::fprintf(stderr, "quillvane-decode: %s\n", message.c_str());
}

using Action = CommandLine::Action;

// What the actions that only tell something print; nothing for the others.
std::optional<std::string> InformationText(Action action)
{
    switch (action) {
    case Action::Help:
        return HelpText();
    case Action::Version:
        return VersionText();
    case Action::ListTables:
        return TableListText();
    default:
        return std::nullopt;
    }
}

Result<void> Run(const CommandLine& line)
{
    switch (line.action) {
    case Action::Encode:
        return RunEncoder(line);
    case Action::WriteTable:
        return RunTableWriter(line);
    case Action::GuessTable:
    case Action::Crib:
    case Action::Detect:
        return RunAnalysis(line);
    default:
        return RunDecoder(line);
    }
}

int Main(int argc, char** argv)
{
    // Under a file-size limit (`ulimit -f`) the signal would end the run and leave a temporary
    // behind; ignored, the write fails with EFBIG, which is reported.
    std::signal(SIGXFSZ, SIG_IGN);
    // Messages and reports are shown in the locale's character set (see TextCharset).
    std::setlocale(LC_CTYPE, "");
    const Result<CommandLine> parsed = ParseCommandLine({argv + 1, argv + argc});
    if (!parsed.ok()) {
        ReportError(ErrorMessage(parsed.error()) + " (see --help)");
        return 2;
    }
    const CommandLine& line = parsed.value();
    const std::optional<std::string> information = InformationText(line.action);
    const Result<void> run = information ? WriteOutputFile(std::nullopt, *information) : Run(line);
    if (!run.ok()) {
        ReportError(ErrorMessage(run.error()));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Every failure is one line and exit status 1, memory running out included.
    try {
        return Main(argc, argv);
    } catch (const std::bad_alloc&) {
        ReportError("out of memory");
    } catch (const std::exception& e) {
        ReportError(e.what());
    }
    return 1;
}
