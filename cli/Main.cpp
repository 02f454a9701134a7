#include "cli/CommandLine.h"
#include "cli/DecodeRun.h"
#include "cli/HelpText.h"

#include <cstdio>

namespace {

void ReportError(const std::string& message)
{
    std::fprintf(stderr, "quillvane-decode: %s\n", message.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    const CommandLineResult parsed = ParseCommandLine({argv + 1, argv + argc});
    if (!parsed.ok()) {
        ReportError(parsed.error + " (see --help)");
        return 2;
    }
    const CommandLine& line = parsed.commandLine;
    if (line.action == CommandLine::Action::Help || line.action == CommandLine::Action::Version) {
        const std::string text =
            line.action == CommandLine::Action::Help ? HelpText() : VersionText();
        std::fwrite(text.data(), 1, text.size(), stdout);
        return 0;
    }
    if (const MaybeFailure failure = RunDecoder(line)) {
        ReportError(failure->message);
        return 1;
    }
    return 0;
}
