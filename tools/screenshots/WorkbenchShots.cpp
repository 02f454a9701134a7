// Makes the README's pictures of the workbench: the real windows driven as a user would, each
// picture the main window with the tool window "Анализ" beside it, as the screen shows them.
// scripts/make-screenshots runs it under Xvfb.
//
//   quillvane-screenshots LETTER OUTPUT_FOLDER

#include "ScriptedPrompts.h"
#include "Typing.h"

#include "ui/AnalysisWindow.h"
#include "ui/ByteView.h"
#include "ui/CommandContext.h"
#include "ui/CribPanel.h"
#include "ui/FrequencyChartPanel.h"
#include "ui/GuessPanel.h"
#include "ui/MainWindow.h"
#include "ui/SourceFileCommands.h"
#include "ui/TextPane.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <cstdio>
#include <string>

namespace {

// Both windows as they stand on the screen, on the screen's dark ground.
QImage Picture(QWidget& main, QWidget& tool)
{
    const QRect both = main.frameGeometry().united(tool.frameGeometry()).adjusted(-10, -10, 10, 10);
    QImage image(both.size(), QImage::Format_RGB32);
    image.fill(QColor(40, 40, 40));
    QPainter painter(&image);
    for (QWidget* window : {&main, &tool})
        painter.drawPixmap(window->geometry().topLeft() - both.topLeft(), window->grab());
    return image;
}

bool Save(const QImage& image, const QString& path)
{
    if (image.save(path))
        return true;
    std::fprintf(stderr, "quillvane-screenshots: cannot write %s\n", qPrintable(path));
    return false;
}

bool WaitFor(QObject* sender, const char* signal)
{
    QSignalSpy spy(sender, signal);
    return spy.wait(120'000);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: quillvane-screenshots LETTER OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[2]));
    ScriptedPrompts prompts;
    MainWindow window(prompts);
    // At the screen's left edge, which leaves the tool window room for its whole width.
    window.move(10, 10);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    const CommandContext& context = window.context();
    LoadSourceText(context, FilePath(std::string(argv[1])));
    AnalysisWindow& analysis = context.analysisWindow;
    analysis.open();
    if (!QTest::qWaitForWindowExposed(&analysis))
        return 1;

    // The walk-through of the README: the space, the word "сколько", then the guess.
    TypeIntoCell(window.cells(), 8, QStringLiteral(" "));
    CribPanel& crib = analysis.crib();
    analysis.tabs()->setCurrentWidget(&crib);
    crib.wordField()->setText(QStringLiteral("сколько"));
    crib.search();
    if (crib.isSearching() && !WaitFor(&crib, SIGNAL(ended())))
        return 1;
    const QList<QTreeWidgetItem*> place =
        crib.list()->findItems(QStringLiteral("1130"), Qt::MatchExactly, CribPanel::PlaceColumn);
    if (place.size() != 1)
        return 1;
    crib.list()->setCurrentItem(place[0]);
    crib.applyChosen();
    GuessPanel& guess = analysis.guess();
    analysis.tabs()->setCurrentWidget(&guess);
    guess.start();
    if (!WaitFor(&guess, SIGNAL(ended())))
        return 1;
    guess.applyGuess();
    QTest::qWait(200);
    if (!Save(Picture(window, analysis), out.filePath(QStringLiteral("workbench.png"))))
        return 1;

    // The frequency chart: the text's bytes against the language's letters and the output's.
    analysis.tabs()->setCurrentWidget(&analysis.chart());
    QTest::qWait(200);
    if (!Save(Picture(window, analysis), out.filePath(QStringLiteral("frequency-chart.png"))))
        return 1;
    // The byte view at the caret, put on the word found.
    analysis.tabs()->setCurrentWidget(&analysis.byteView());
    window.sourcePane()->selectRange({1130, 1130});
    QTest::qWait(200);
    return Save(Picture(window, analysis), out.filePath(QStringLiteral("bytes.png"))) ? 0 : 1;
}
