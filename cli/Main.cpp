#include "cli/CommandLine.h"
#include "cli/DecodeRun.h"
#include "cli/ErrorMessage.h"
#include "cli/HelpText.h"

#include <csignal>
#include <cstdio>

namespace {

void ReportError(const std::string& message)
{
    std::fprintf(stderr, "quillvane-decode: %s\n", message.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    // Under a file-size limit (`ulimit -f`) the signal would end the run and leave a temporary
    // behind; ignored, the write fails with EFBIG, which is reported.
    std::signal(SIGXFSZ, SIG_IGN);
    const Result<CommandLine> parsed = ParseCommandLine({argv + 1, argv + argc});
    if (!parsed.ok()) {
        ReportError(ErrorMessage(parsed.error()) + " (see --help)");
        return 2;
    }
    const CommandLine& line = parsed.value();
    if (line.action == CommandLine::Action::Help || line.action == CommandLine::Action::Version) {
        const std::string text =
            line.action == CommandLine::Action::Help ? HelpText() : VersionText();
        std::fwrite(text.data(), 1, text.size(), stdout);
        return 0;
    }
    if (const Result<void> run = RunDecoder(line); !run.ok()) {
        ReportError(ErrorMessage(run.error()));
        return 1;
    }
    return 0;
}
