#include "app/Startup.h"

#include "ui/GuardedApplication.h"

#include <csignal>

int main(int argc, char* argv[])
{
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
