// The window's costs on real widgets (offscreen): a refresh of the output against a bare
// set-text of the same bytes, a cell keystroke and a focus change with a big source, and
// start-up to the shown window. Each step is timed to the repainted window: posted events
// (painting among them) are delivered, while the editor's wrapping of long lines, which runs
// in slices on an idle timer, is left to the background as it is in use.
#include "TableEdit.h"
#include "ui/AnalysisWindow.h"
#include "ui/ByteView.h"
#include "ui/CellGrid.h"
#include "ui/CodePagePanel.h"
#include "ui/CommandContext.h"
#include "ui/CribPanel.h"
#include "ui/FrequencyPanel.h"
#include "ui/GuessPanel.h"
#include "ui/MainWindow.h"
#include "ui/Prompts.h"
#include "ui/SourceFileCommands.h"
#include "ui/TextPane.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <random>

namespace {

class SilentPrompts final : public Prompts
{
public:
    ChosenTablePath askSaveCharsetPath() override { return {}; }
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

// The generated lines with their letters through a scrambling of the upper half, as a text in
// a private assignment comes.
std::string ScrambledLetters(std::size_t bytes)
{
    std::string text = CyrillicLines(bytes);
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80)
            c = static_cast<char>(0x80 + (byte * 37 + 11) % 0x80);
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
        // A different entry each time, so that the output really changes; the change refreshes.
        SetEntries(w.window, {{0xE0, flip ? "\xE0" : "\xC0"}}, TableChanges::Output::Refresh);
        flip = !flip;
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

// Gives the tool window's tab something to show, as after the user's work there: a byte chosen
// with its neighbours, the matches of a word (every place: its letters all differ), a guess, the
// code page scores. The other tabs (the chart, the bytes) show the text as it is.
void FillTab(AnalysisWindow& analysis, QWidget* tab)
{
    if (tab == &analysis.frequencies()) {
        QSignalSpy counted(&analysis.frequencies(), &FrequencyPanel::neighboursCounted);
        QTreeWidget* list = analysis.frequencies().list();
        list->setCurrentItem(list->topLevelItem(0));
        counted.wait(60'000);
    } else if (tab == &analysis.crib()) {
        QSignalSpy ended(&analysis.crib(), &CribPanel::ended);
        analysis.crib().wordField()->setText(QStringLiteral("слово"));
        analysis.crib().search();
        ended.wait(60'000);
    } else if (tab == &analysis.guess()) {
        QSignalSpy ended(&analysis.guess(), &GuessPanel::ended);
        analysis.guess().setEffort(0.2);
        analysis.guess().start();
        ended.wait(120'000);
    } else if (tab == &analysis.codePages()) {
        analysis.codePages().detect();
    }
}

// BM_CellKeystroke with the tool window open beside the main window on each of its tabs, which
// follow the table at every keystroke.
void BM_CellKeystrokeWithToolWindow(benchmark::State& state)
{
    Window w(static_cast<std::size_t>(state.range(0)) << 20);
    AnalysisWindow& analysis = w.window.context().analysisWindow;
    analysis.open();
    QTabWidget& tabs = *analysis.tabs();
    tabs.setCurrentIndex(static_cast<int>(state.range(1)));
    state.SetLabel(tabs.tabText(tabs.currentIndex()).toStdString());
    FillTab(analysis, tabs.currentWidget());
    QCoreApplication::sendPostedEvents();
    QLineEdit* cell = w.window.cells().cell(0xE0);
    w.window.activateWindow();
    cell->setFocus();
    bool flip = false;
    for (auto _ : state) {
        if (flip)
            QTest::keyClick(cell, Qt::Key_Backspace);
        else
            QTest::keyClick(cell, 'x');
        flip = !flip;
        QCoreApplication::sendPostedEvents();
    }
}
BENCHMARK(BM_CellKeystrokeWithToolWindow)
    ->ArgNames({"MiB", "tab"})
    ->ArgsProduct({{1, 10, 64}, {0, 1, 2, 3, 4, 5}})
    ->Unit(benchmark::kMillisecond);

// Opening the tool window on the byte view, and scrolling that view by a page: the view paints
// the rows on show only, and the caret's offset is looked up in the editor's index of line
// starts, which the editor builds the first time (`first`: 1) for each text.
void BM_ByteViewOpenAndScroll(benchmark::State& state)
{
    Window w(static_cast<std::size_t>(state.range(0)) << 20);
    AnalysisWindow& analysis = w.window.context().analysisWindow;
    analysis.tabs()->setCurrentWidget(&analysis.byteView());
    if (state.range(1) == 0) {
        analysis.open();
        QCoreApplication::processEvents();
        analysis.hide();
    }
    QScrollBar* bar = analysis.byteView().verticalScrollBar();
    for (auto _ : state) {
        analysis.open();
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        // The window's exposure and paint come as the window system's events.
        QCoreApplication::processEvents();
        state.PauseTiming();
        analysis.hide();
        QCoreApplication::processEvents();
        if (state.range(1) == 1)
            w.window.sourcePane()->setBytes(w.window.sourcePane()->bytes());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ByteViewOpenAndScroll)
    ->ArgNames({"MiB", "first"})
    ->ArgsProduct({{1, 64}, {0, 1}})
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

// A keystroke in a cell while the table of an 8 KiB text is being guessed: from the key posted
// to the window until the cell holds the new text, waiting in the window's queue behind
// whatever the guess sent it (its progress notices). The guess runs on the other cores; a
// new one starts whenever one ends, so that every keystroke meets a running guess.
void BM_CellKeystrokeDuringGuess(benchmark::State& state)
{
    Window w(0);
    w.window.sourcePane()->setBytes(ScrambledLetters(8 << 10));
    w.window.context().refreshOutput();
    AnalysisWindow& analysis = w.window.context().analysisWindow;
    analysis.open();
    GuessPanel& guess = analysis.guess();
    QLineEdit* cell = w.window.cells().cell(0xE0);
    w.window.activateWindow();
    cell->setFocus();
    guess.start();
    QCoreApplication::processEvents();

    double worst = 0;
    int duringGuess = 0;
    int guesses = 1;
    bool flip = false;
    for (auto _ : state) {
        if (!guess.isRunning()) {
            guess.start();
            ++guesses;
        }
        const bool running = guess.isRunning();
        const QString before = cell->text();
        const Qt::Key key = flip ? Qt::Key_Backspace : Qt::Key_X;
        const QString typed = flip ? QString() : QStringLiteral("x");
        flip = !flip;
        const auto start = std::chrono::steady_clock::now();
        QCoreApplication::postEvent(cell,
                                    new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, typed));
        QCoreApplication::postEvent(cell,
                                    new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, typed));
        while (cell->text() == before)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        worst = std::max(worst, seconds);
        duringGuess += running && guess.isRunning();
        // A user types a few keys a second; meanwhile the window handles what comes.
        const auto pause = std::chrono::steady_clock::now() + std::chrono::milliseconds(30);
        while (std::chrono::steady_clock::now() < pause)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    guess.stop();
    state.counters["worst_ms"] = worst * 1000;
    state.counters["keys_during_guess"] = duringGuess;
    state.counters["guesses"] = guesses;
}
BENCHMARK(BM_CellKeystrokeDuringGuess)
    ->UseManualTime()
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);

// How long a guess of the 8 KiB text takes in the window, from "Угадать набор" to its end.
void BM_GuessOf8KiB(benchmark::State& state)
{
    Window w(0);
    w.window.sourcePane()->setBytes(ScrambledLetters(8 << 10));
    GuessPanel& guess = w.window.context().analysisWindow.guess();
    for (auto _ : state) {
        guess.start();
        while (guess.isRunning())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}
BENCHMARK(BM_GuessOf8KiB)->Unit(benchmark::kMillisecond)->Iterations(2);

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
