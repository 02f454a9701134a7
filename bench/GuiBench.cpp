// The window's costs on real widgets (offscreen): a refresh of the output against a bare
// set-text of the same bytes, a cell keystroke and a focus change with a big source, and
// start-up to the shown window. Each step is timed to the repainted window: posted events
// (painting among them) are delivered, while the editor's wrapping of long lines, which runs
// in slices on an idle timer, is left to the background as it is in use.
#include "ui/CellGrid.h"
#include "ui/CommandContext.h"
#include "ui/MainWindow.h"
#include "ui/Prompts.h"
#include "ui/SourceFileCommands.h"
#include "ui/TextPane.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <random>

namespace {

class SilentPrompts final : public Prompts
{
public:
    QString askSaveCharsetPath() override { return {}; }
    QString askOpenCharsetPath() override { return {}; }
    QString askOpenTextPath() override { return {}; }
    QString askSplitLength() override { return {}; }
    void showMessage(const QString&, const QString&) override {}
    SaveAnswer askSaveTable() override { return SaveAnswer::Discard; }
};

// Ordinary lines of Cyrillic words, CR LF after each, about `bytes` long.
std::string CyrillicLines(std::size_t bytes)
{
    std::mt19937 random(1251);
    std::string text;
    text.reserve(bytes + 100);
    while (text.size() < bytes) {
        const int words = 6 + static_cast<int>(random() % 6);
        for (int w = 0; w < words; ++w) {
            const int letters = 2 + static_cast<int>(random() % 8);
            for (int l = 0; l < letters; ++l)
                text += static_cast<char>(0xE0 + random() % 32);
            text += w + 1 < words ? ' ' : '.';
        }
        text += "\r\n";
    }
    return text;
}

struct Window
{
    SilentPrompts prompts;
    MainWindow window{prompts};

    explicit Window(std::size_t sourceBytes)
    {
        window.show();
        QApplication::processEvents();
        window.sourcePane()->setBytes(CyrillicLines(sourceBytes));
        window.context().refreshOutput();
        QCoreApplication::sendPostedEvents();
    }
};

void BM_RefreshOutput(benchmark::State& state)
{
    Window w(static_cast<std::size_t>(state.range(0)) << 20);
    // Scrolled down, the refresh must wrap the lines above the top to find the same line again.
    w.window.outputPane()->scrollLines(static_cast<int>(state.range(1)));
    bool flip = false;
    for (auto _ : state) {
        // A different entry each time, so that the output really changes.
        w.window.table().setEntry(0xE0, flip ? "\xE0" : "\xC0");
        flip = !flip;
        w.window.context().refreshOutput();
        QCoreApplication::sendPostedEvents();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) << 20);
}
BENCHMARK(BM_RefreshOutput)
    ->ArgNames({"MiB", "top"})
    ->Args({1, 0})
    ->Args({10, 0})
    ->Args({1, 1000})
    ->Unit(benchmark::kMillisecond);

void BM_BareSetText(benchmark::State& state)
{
    Window w(static_cast<std::size_t>(state.range(0)) << 20);
    std::string texts[2] = {w.window.sourcePane()->bytes(), w.window.sourcePane()->bytes()};
    for (char& c : texts[1]) {
        if (c == '\xE0')
            c = '\xC0';
    }
    bool flip = false;
    for (auto _ : state) {
        w.window.outputPane()->setBytes(texts[flip]);
        flip = !flip;
        QCoreApplication::sendPostedEvents();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) << 20);
}
BENCHMARK(BM_BareSetText)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_CellKeystroke(benchmark::State& state)
{
    Window w(static_cast<std::size_t>(state.range(0)) << 20);
    QLineEdit* cell = w.window.cells().cell(0xE0);
    cell->setFocus();
    bool flip = false;
    for (auto _ : state) {
        // Typing and deleting alternately: every keystroke changes the entry.
        if (flip)
            QTest::keyClick(cell, Qt::Key_Backspace);
        else
            QTest::keyClick(cell, 'x');
        flip = !flip;
        QCoreApplication::sendPostedEvents();
    }
}
BENCHMARK(BM_CellKeystroke)
    ->ArgName("MiB")
    ->Arg(1)
    ->Arg(10)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond);

void BM_FocusChangeBetweenCells(benchmark::State& state)
{
    Window w(1 << 20);
    QLineEdit* cells[2] = {w.window.cells().cell(65), w.window.cells().cell(66)};
    bool flip = false;
    for (auto _ : state) {
        cells[flip]->setFocus();
        flip = !flip;
        QCoreApplication::sendPostedEvents();
    }
}
BENCHMARK(BM_FocusChangeBetweenCells)->Unit(benchmark::kMillisecond);

void BM_OneLineWithoutBreaks(benchmark::State& state)
{
    Window w(0);
    std::string line = CyrillicLines(1 << 20);
    std::erase(line, '\r');
    std::erase(line, '\n');
    for (auto _ : state) {
        // The editor lays a line out whole before it can show any of it, in both panes.
        w.window.sourcePane()->setBytes(line);
        w.window.context().refreshOutput();
        QCoreApplication::sendPostedEvents();
        state.PauseTiming();
        w.window.sourcePane()->setBytes("");
        w.window.context().refreshOutput();
        QCoreApplication::sendPostedEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OneLineWithoutBreaks)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadSourceFile(benchmark::State& state)
{
    Window w(0);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("big.txt"));
    std::ofstream(path.toStdString(), std::ios::binary) << CyrillicLines(10 << 20);
    for (auto _ : state) {
        const CommandContext& c = w.window.context();
        LoadSourceFile(c.cells, c.source, c.refreshOutput, c.prompts, path);
        QCoreApplication::sendPostedEvents();
    }
    state.SetBytesProcessed(state.iterations() * (10 << 20));
}
BENCHMARK(BM_LoadSourceFile)->Unit(benchmark::kMillisecond);

void BM_StartUpToShownWindow(benchmark::State& state)
{
    for (auto _ : state) {
        SilentPrompts prompts;
        auto window = std::make_unique<MainWindow>(prompts);
        window->show();
        QCoreApplication::sendPostedEvents();
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpToShownWindow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
