#include "app/Startup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    RunQuillvane(app);
    // Nothing is saved on the way out, and the program always ends with exit code 0.
    return 0;
}
