#include "app/Startup.h"

#include "ui/GuardedApplication.h"

#include <csignal>

int main(int argc, char* argv[])
{
    // Under a file-size limit (`ulimit -f`) the signal would end the program and lose the
    // table; ignored, a write past the limit fails with EFBIG and the failure is shown.
    std::signal(SIGXFSZ, SIG_IGN);
    GuardedApplication app(argc, argv);
    RunQuillvane(app);
    // The program always ends with exit code 0, also after the question before quitting.
    return 0;
}
