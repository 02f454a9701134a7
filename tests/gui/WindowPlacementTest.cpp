/*
 * Checks where a tool window is put beside a main window, first as plain geometry and then with
 * real windows. The data rows give PlaceBesideWindow fixed rectangles and compare its answer
 * exactly, so a changed gap or order of sides shows up as a wrong rectangle. The two window tests
 * open the analysis window through the menu: one checks its first place, the other that a place
 * set by hand survives closing and reopening.
 */
#include "MenuCommand.h"
#include "WindowFixture.h"

#include "ui/AnalysisWindow.h"
#include "ui/WindowPlacement.h"

#include <QScreen>

namespace {

// The tool window's sizes as the window asks for them beside a main window of 1000 x 555.
const QSize Wanted(560, 555);
// A side with less room than this is passed over, and even a window that has to overlap gets no
// smaller.
const QSize Least(260, 240);

bool OpenAnalysis(const WindowFixture& f)
{
    return ChooseMenuCommand(*f.window, MenuItem::AnalysisWindow) &&
           f.context().analysisWindow.isVisible();
}

} // namespace

// Runs on a screen of 1600 x 1000 (the offscreen platform's configuration file), where the main
// window opens in the middle with 292 pixels free on each side.
class WindowPlacementTest : public QObject
{
    Q_OBJECT

private slots:
    void placesBesideTheMainWindow_data();
    void placesBesideTheMainWindow();
    void theToolWindowOpensClearOfTheMainWindow();
    void theToolWindowKeepsThePlaceTheUserGivesIt();
};

void WindowPlacementTest::placesBesideTheMainWindow_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("main");
    QTest::addColumn<QRect>("placed");
    QTest::addColumn<bool>("clear"); // some side holds the least size: the main window stays clear
    // The gap is 8 pixels: 100 + 1000 + 8 = 1108, and the 812 pixels left hold the wanted 560.
    QTest::newRow("wide screen: right, level with the main window")
        << QRect(0, 0, 1920, 1200) << QRect(100, 100, 1000, 555) << QRect(1108, 100, 560, 555)
        << true;
    // 1600 - 1308 leaves 292, between 260 and 560, so only the width shrinks.
    QTest::newRow("less room on the right than wanted, more than the least")
        << QRect(0, 0, 1600, 1000) << QRect(300, 222, 1000, 555) << QRect(1308, 222, 292, 555)
        << true;
    // Right of 1148 only 132 pixels remain. Below, the top is 100 + 555 + 8 = 663, and the height
    // shrinks to 1024 - 663 = 361.
    QTest::newRow("right too narrow: below, aligned left")
        << QRect(0, 0, 1280, 1024) << QRect(140, 100, 1000, 555) << QRect(140, 663, 560, 361)
        << true;
    // Below leaves 1000 - 785 = 215, under the least height of 240. On the left the window ends at
    // 592, so it starts at 592 - 560 = 32.
    QTest::newRow("right and below too small: left has the most room")
        << QRect(0, 0, 1600, 1000) << QRect(600, 222, 1000, 555) << QRect(32, 222, 560, 555)
        << true;
    QTest::newRow("right and below too small: above has the most room")
        << QRect(0, 0, 1280, 1024) << QRect(140, 460, 1000, 555) << QRect(140, 0, 560, 452) << true;
    QTest::newRow("a second screen right of the first")
        << QRect(1920, 0, 1920, 1080) << QRect(2000, 100, 1000, 555) << QRect(3008, 100, 560, 555)
        << true;
    QTest::newRow("a screen below a panel: the room starts below it")
        << QRect(0, 40, 1600, 960) << QRect(300, 40, 1000, 555) << QRect(1308, 40, 292, 555)
        << true;
    // Level with the main window it would end at 1255, so its top moves up to 1080 - 555 = 525.
    QTest::newRow("main window running off the bottom: kept on the screen")
        << QRect(0, 0, 1920, 1080) << QRect(100, 700, 1000, 555) << QRect(1108, 525, 560, 555)
        << true;
    // Left and right hold 175 pixels, below 99 and above 98. At the least width, flush with the
    // right edge (1366 - 260 = 1106), it covers 77 pixels of the main window's width.
    QTest::newRow("room below the least size everywhere: covers the main window least")
        << QRect(0, 0, 1366, 768) << QRect(183, 106, 1000, 555) << QRect(1106, 106, 260, 555)
        << false;
    QTest::newRow("a main window larger than the screen")
        << QRect(0, 0, 800, 600) << QRect(-100, 22, 1000, 600) << QRect(0, 0, 560, 240) << false;
}

void WindowPlacementTest::placesBesideTheMainWindow()
{
    QFETCH(QRect, screen);
    QFETCH(QRect, main);
    QFETCH(QRect, placed);
    QFETCH(bool, clear);
    const QRect got = PlaceBesideWindow(main, screen, Wanted, Least);
    QCOMPARE(got, placed);
    QVERIFY(screen.contains(got));
    QVERIFY(got.width() >= Least.width() && got.height() >= Least.height());
    // Checked both ways: a row that is not clear must really overlap.
    QCOMPARE(!got.intersects(main), clear);
}

void WindowPlacementTest::theToolWindowOpensClearOfTheMainWindow()
{
    WindowFixture f;
    // The free room, and so the expected side, depends on this screen size; on another screen the
    // test stops here.
    QCOMPARE(f.window->screen()->geometry(), QRect(0, 0, 1600, 1000));
    QVERIFY(OpenAnalysis(f));
    QVERIFY(QTest::qWaitForWindowExposed(&f.context().analysisWindow));
    const QRect tool = f.context().analysisWindow.frameGeometry();
    const QRect main = f.window->frameGeometry();
    QVERIFY2(!tool.intersects(main),
             qPrintable(QStringLiteral("tool %1,%2 %3x%4 over main %5,%6 %7x%8")
                            .arg(tool.x())
                            .arg(tool.y())
                            .arg(tool.width())
                            .arg(tool.height())
                            .arg(main.x())
                            .arg(main.y())
                            .arg(main.width())
                            .arg(main.height())));
    QVERIFY(f.window->screen()->availableGeometry().contains(tool));
    // To the right, where the room is, level with the main window.
    QVERIFY(tool.left() > main.right());
    QCOMPARE(tool.top(), main.top());
}

void WindowPlacementTest::theToolWindowKeepsThePlaceTheUserGivesIt()
{
    WindowFixture f;
    AnalysisWindow& tool = f.context().analysisWindow;
    QVERIFY(OpenAnalysis(f));
    QVERIFY(QTest::qWaitForWindowExposed(&tool));
    // Unlike the automatic place, this is not to the right of the main window, so a second
    // automatic placement would show.
    const QRect given(40, 30, 420, 380);
    tool.move(given.topLeft());
    tool.resize(given.size());
    // A window system may apply a move late, so the position is polled before closing.
    QTRY_COMPARE(tool.pos(), given.topLeft());
    tool.close();
    QVERIFY(!tool.isVisible());
    // The main window moving meanwhile does not take the tool window along.
    f.window->move(f.window->pos() + QPoint(50, 50));
    QVERIFY(OpenAnalysis(f));
    QVERIFY(QTest::qWaitForWindowExposed(&tool));
    QCOMPARE(tool.pos(), given.topLeft());
    QCOMPARE(tool.size(), given.size());
}

QTEST_MAIN(WindowPlacementTest)
#include "WindowPlacementTest.moc"
