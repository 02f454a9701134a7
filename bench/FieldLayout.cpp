// What a one-line field costs to lay out and paint with a long text in it: the text is put on
// the clipboard and pasted into a line edit of a cell's size and without a length limit, as
// the user would paste it, and the field is then painted. Prints the length, the time of the paste
// and of the paint, and the process's peak resident and virtual memory, or how it failed. Run it
// under an address-space limit (`ulimit -v`) to see where the field stops being safe;
// bench/run-field-layout runs it over growing lengths.
//
//   field-layout LENGTH [LETTER [FIELDS]]
//
// LETTER is one character, "x" unless given. With FIELDS, that many fields (256: a table whose
// every entry is that long) are given the text without the clipboard and painted together.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <limits>
#include <new>
#include <string>
#include <sys/resource.h>

namespace {

// VmPeak of /proc/self/status, in MiB: the most address space the process has held.
long PeakVirtualMiB()
{
    std::ifstream status("/proc/self/status");
    std::string field;
    while (status >> field) {
        if (field == "VmPeak:") {
            long kib = 0;
            status >> kib;
            return kib / 1024;
        }
    }
    return -1;
}

long PeakResidentMiB()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: field-layout LENGTH [LETTER]\n");
        return 2;
    }
    const qsizetype length = std::atoll(argv[1]);
    const QString letter = argc > 2 ? QString::fromUtf8(argv[2]) : QStringLiteral("x");
    const int fieldCount = argc > 3 ? std::atoi(argv[3]) : 0;

    QWidget area;
    area.resize(100, 60);
    auto* cell = new QLineEdit(&area);
    cell->setGeometry(10, 10, 20, 20);
    cell->setMaxLength(std::numeric_limits<int>::max());
    area.show();
    cell->setFocus();
    cell->selectAll();
    QApplication::processEvents();

    try {
        if (fieldCount > 0) {
            const QString text(length, letter.at(0));
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < fieldCount; ++i) {
                auto* field = new QLineEdit(&area);
                field->setGeometry(40 + i % 32, 10, 20, 20);
                field->setMaxLength(std::numeric_limits<int>::max());
                field->setText(text);
                field->show();
            }
            area.repaint();
            std::printf("%d fields of %lld characters: set and painted in %.1f ms, peak RSS %ld "
                        "MiB, peak address space %ld MiB\n",
                        fieldCount, static_cast<long long>(length), MillisecondsSince(start),
                        PeakResidentMiB(), PeakVirtualMiB());
            return 0;
        }
        QGuiApplication::clipboard()->setText(QString(length, letter.at(0)));
        const auto pasteStart = std::chrono::steady_clock::now();
        cell->paste();
        const double pasteMs = MillisecondsSince(pasteStart);
        const auto paintStart = std::chrono::steady_clock::now();
        cell->repaint();
        const double paintMs = MillisecondsSince(paintStart);
        std::printf("%lld characters: paste %.1f ms, paint %.1f ms, peak RSS %ld MiB, peak "
                    "address space %ld MiB, cell holds %lld\n",
                    static_cast<long long>(length), pasteMs, paintMs, PeakResidentMiB(),
                    PeakVirtualMiB(), static_cast<long long>(cell->text().size()));
    } catch (const std::bad_alloc&) {
        std::printf("%lld characters: out of memory (peak address space %ld MiB)\n",
                    static_cast<long long>(length), PeakVirtualMiB());
        return 1;
    }
    return 0;
}
