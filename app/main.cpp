#include "app/InformationText.h"
#include "app/Startup.h"

#include "source/FileDescriptor.h"
#include "ui/GuardedApplication.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char* argv[])
{
    // --help and --version answer on standard output, before anything of the window is made;
    // an answer that cannot be written is a failure, said in one line.
    if (const auto text = InformationText({argv + 1, argv + argc})) {
        if (WriteAll(STDOUT_FILENO, *text))
            return 0;
        std::fprintf(stderr, "quillvane: cannot write standard output: %s\n", std::strerror(errno));
        return 1;
    }
    // Under a file-size limit (`ulimit -f`) the signal would end the program and lose the
    // table; ignored, a write past the limit fails with EFBIG and the failure is shown.
    std::signal(SIGXFSZ, SIG_IGN);
    GuardedApplication app(argc, argv);
    // Qt has taken its own options out of argv. The arguments stay bytes: QApplication's
    // arguments() would turn a name that is not UTF-8 into one that names no file.
    RunQuillvane(app, {argv + 1, argv + argc});
    // The program always ends with exit code 0, also after the question before quitting.
    return 0;
}
