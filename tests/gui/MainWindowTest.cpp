/*
 * Drives a real main window through Qt Test and checks its layout, its conversion of source text
 * to output text, and how the output keeps its scroll position and its bytes. Each test body
 * builds its own WindowFixture, so no text, table entry or slider value carries over from one test
 * or data row to the next. Text usually goes in through the source pane, a slider move, table
 * change or direct refresh turns it into output, and the test then reads the output pane's bytes
 * or first visible line. The scrolling tests on wrapped lines must wait for the editor to finish
 * wrapping before they compare display lines, because those numbers shift while wrapping is under
 * way.
 */
#include "EditorText.h"
#include "TableEdit.h"
#include "WindowFixture.h"

#include "ui/CellGrid.h"
#include "ui/WidgetText.h"

#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

// Qt Test runs the private slots as tests. A slot named like a test plus _data fills a table
// first, and the test then runs once per row, fetching its columns by name and type with QFETCH.
class MainWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void windowIsFixedAndTitled();
    void controlsHaveTheirNumbersPlacesAndTooltips();
    void cellsShowThePlainPresetAfterStartUp();
    void sliderSetsTitleTooltipAndWrappedOutput_data();
    void sliderSetsTitleTooltipAndWrappedOutput();
    void everySliderNoticeRefreshesAlsoWhenTheWidthStays_data();
    void everySliderNoticeRefreshesAlsoWhenTheWidthStays();
    void refreshKeepsTheFirstVisibleLine();
    void refreshOfAShorterTextEndsAtTheBottom();
    void refreshKeepsTheTopTextLineOfWrappedLines();
    void refreshKeepsTheDisplayLineInsideAWrappedLine_data();
    void refreshKeepsTheDisplayLineInsideAWrappedLine();
    void paneKeepsEveryByteAndLineEnd_data();
    void paneKeepsEveryByteAndLineEnd();
    void enterTypesCrLf();
    void typingInTheSourceLeavesTheOutputAlone();
    void tabMovesTheFocusInCreationOrder();
    void escapeClosesTheWindow();
};

void MainWindowTest::windowIsFixedAndTitled()
{
    WindowFixture f;
    QCOMPARE(f.window->windowTitle(), QStringLiteral("Quillvane 1.3.2f"));
    QCOMPARE(f.window->size(), QSize(1000, 555));
    // Equal minimum and maximum sizes are what stop the user from resizing the window; the size
    // check above would pass for a resizable one too.
    QCOMPARE(f.window->minimumSize(), f.window->maximumSize());
    QVERIFY(!(f.window->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(f.window->windowFlags() & Qt::WindowMinimizeButtonHint);
    // The menu bar takes its height out of the area below it.
    QCOMPARE(f.window->centralWidget()->height(), 555 - f.window->menuBar()->height());
    QVERIFY(f.window->acceptDrops());
}

void MainWindowTest::controlsHaveTheirNumbersPlacesAndTooltips()
{
    WindowFixture f;
    MainWindow& w = *f.window;
    // Pairs a widget with its control number and its rectangle, which QWidget::geometry() gives
    // relative to the parent widget, not to the screen.
    struct Control
    {
        QWidget* widget;
        int number;
        QRect geometry;
    };
    // The three cells pin down the grid: 32 cells to a row, 22 pixels from one cell to the next
    // both ways. Cell 33 is row 1, column 1, so x = 8 + 22 = 30 and y = 330 + 22 = 352; cell 255
    // is row 7, column 31, so x = 8 + 31 * 22 = 690 and y = 330 + 7 * 22 = 484.
    const Control controls[] = {
        {w.sourcePane(), 256, {0, 0, 500, 300}},
        {w.outputPane(), 257, {500, 0, 500, 300}},
        {w.scrollyButton(), 302, {0, 300, 60, 20}},
        {w.widthSlider(), 301, {490, 310, 500, 20}},
        {w.substitutionField(), 300, {10, 510, 700, 20}},
        {w.cells().cell(0), 0, {8, 330, 20, 20}},
        {w.cells().cell(33), 33, {30, 352, 20, 20}},
        {w.cells().cell(255), 255, {690, 484, 20, 20}},
    };
    for (const Control& c : controls) {
        QCOMPARE(w.context().controlNumber(c.widget), c.number);
        QCOMPARE(c.widget->geometry(), c.geometry);
    }
    // A widget without a number and a null pointer both give -1, since 0 is already the number of
    // the first cell. Later tests rely on this when nothing has the focus.
    QCOMPARE(w.context().controlNumber(w.centralWidget()), -1);
    QCOMPARE(w.context().controlNumber(nullptr), -1);

    QCOMPARE(w.substitutionField()->text(), QStringLiteral("podst"));
    QCOMPARE(w.substitutionField()->toolTip(), QStringLiteral("Подстановка"));
    QCOMPARE(w.scrollyButton()->text(), QStringLiteral("Scrolly.txt"));
    QCOMPARE(w.widthSlider()->minimum(), 0);
    QCOMPARE(w.widthSlider()->maximum(), 80);
    QCOMPARE(w.widthSlider()->value(), 0);
    // The tooltip stays empty at start-up although the value is 0; it takes the width once the
    // slider has sent a notice.
    QVERIFY(w.widthSlider()->toolTip().isEmpty());

    // The tooltip is the code in decimal, a colon and the character for that byte. Code 200 shows
    // И, as in Windows-1251, and code 0 has nothing after the colon.
    QCOMPARE(w.cells().cell(65)->toolTip(), QStringLiteral("65:A"));
    QCOMPARE(w.cells().cell(200)->toolTip(), QStringLiteral("200:И"));
    QCOMPARE(w.cells().cell(0)->toolTip(), QStringLiteral("0:"));
    QCOMPARE(w.cells().cell(9)->toolTip(), QStringLiteral("9:\t"));
}

void MainWindowTest::cellsShowThePlainPresetAfterStartUp()
{
    WindowFixture f;
    QVERIFY(f.source().bytes().empty());
    QVERIFY(f.output().bytes().empty());
    QCOMPARE(f.window->cells().cell(0)->text(), QStringLiteral("{0}"));
    QCOMPARE(f.window->table().entry(0), "{0}");
    // Starts at 1 because entry 0 differs: it holds the three characters {0}, while the other 255
    // entries map a byte to itself.
    for (int code = 1; code < 256; ++code) {
        const std::string own(1, static_cast<char>(code));
        QCOMPARE(f.window->cells().cell(code)->text(), ToWidgetText(own));
        QCOMPARE(f.window->table().entry(code), own);
    }
    // No control has the focus before the user gives it one.
    QCOMPARE(f.context().controlNumber(QApplication::focusWidget()), -1);
}

void MainWindowTest::sliderSetsTitleTooltipAndWrappedOutput_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QByteArray>("output");
    // Wrapping counts bytes, and CR and LF count like the others. The seven bytes split into
    // "ab\r", "\nab" and "c", and CR LF follows each piece, the last one included. This is why a
    // CR stands before the first added CR LF and an LF after it.
    QTest::newRow("width 3") << 3 << QByteArray("ab\r\r\n\nab\r\nc\r\n");
    // The text is shorter than the width and so makes one piece, but it still gets a closing CR
    // LF. Width 0 in the next row turns wrapping off and adds nothing.
    QTest::newRow("width 40") << 40 << QByteArray("ab\r\nabc\r\n");
    QTest::newRow("back to 0") << 0 << QByteArray("ab\r\nabc");
}

void MainWindowTest::sliderSetsTitleTooltipAndWrappedOutput()
{
    QFETCH(int, width);
    QFETCH(QByteArray, output);
    WindowFixture f;
    f.source().setBytes("ab\r\nabc");
    f.window->widthSlider()->setValue(80); // makes the move to 0 a change as well
    f.window->widthSlider()->setValue(width);
    QCOMPARE(f.window->windowTitle(), QStringLiteral("Quillvane 1.3.2d, w:%1").arg(width));
    QCOMPARE(f.window->widthSlider()->toolTip(), QString::number(width));
    QCOMPARE(QByteArray::fromStdString(f.output().bytes()), output);
}

// In these rows the slider's value does not move: the click leaves the handle in place, and the
// keys push against an end of the range. QSlider emits no valueChanged then, so a refresh tied to
// that signal alone would fail here.
void MainWindowTest::everySliderNoticeRefreshesAlsoWhenTheWidthStays_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("key"); // 0: a click on the handle, pressed and let go unmoved
    QTest::addColumn<QByteArray>("output");
    QTest::newRow("click on the handle at 0") << 0 << 0 << QByteArray("abcde");
    QTest::newRow("click on the handle at 2") << 2 << 0 << QByteArray("ab\r\ncd\r\ne\r\n");
    QTest::newRow("Right at 80") << 80 << int(Qt::Key_Right) << QByteArray("abcde\r\n");
    QTest::newRow("End at 80") << 80 << int(Qt::Key_End) << QByteArray("abcde\r\n");
    QTest::newRow("Left at 0") << 0 << int(Qt::Key_Left) << QByteArray("abcde");
    QTest::newRow("Home at 0") << 0 << int(Qt::Key_Home) << QByteArray("abcde");
}

void MainWindowTest::everySliderNoticeRefreshesAlsoWhenTheWidthStays()
{
    QFETCH(int, width);
    QFETCH(int, key);
    QFETCH(QByteArray, output);
    WindowFixture f;
    QSlider* slider = f.window->widthSlider();
    slider->setValue(width);
    // A source typed since the last refresh: only a refresh brings it into the output.
    f.source().setBytes("abcde");
    // A marker title, so that the title check below proves the title was written again and not
    // left over from setValue() above.
    f.window->setWindowTitle(QStringLiteral("before"));

    if (key == 0) {
        // The option is filled in by hand because QSlider::initStyleOption() is protected. It must
        // carry the current range and position, or the style would compute the handle's rectangle
        // for another value and the click could land on the groove and move the slider.
        QStyleOptionSlider option;
        option.initFrom(slider);
        option.orientation = slider->orientation();
        option.minimum = slider->minimum();
        option.maximum = slider->maximum();
        option.sliderPosition = option.sliderValue = slider->value();
        const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &option,
                                                             QStyle::SC_SliderHandle, slider);
        QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, handle.center());
    } else {
        slider->setFocus();
        QTest::keyClick(slider, static_cast<Qt::Key>(key));
    }

    QCOMPARE(slider->value(), width);
    QCOMPARE(f.window->windowTitle(), QStringLiteral("Quillvane 1.3.2d, w:%1").arg(width));
    QCOMPARE(slider->toolTip(), QString::number(width));
    QCOMPARE(QByteArray::fromStdString(f.output().bytes()), output);
}

void MainWindowTest::refreshKeepsTheFirstVisibleLine()
{
    WindowFixture f;
    f.source().setBytes(WindowFixture::NumberedLines(300));
    f.context().refreshOutput();
    f.output().scrollLines(120);
    QCOMPARE(f.output().firstVisibleLine(), 120);
    SetEntries(*f.window, {{'l', "L"}}, TableChanges::Output::Refresh);
    QVERIFY(f.output().bytes().starts_with("Line 0\r\n"));
    QCOMPARE(f.output().firstVisibleLine(), 120);
}

// The old position, 120, lies past the end of the new text, whose lines run from 0 to 50. The view
// must stop at the last line and not jump back to the start.
void MainWindowTest::refreshOfAShorterTextEndsAtTheBottom()
{
    WindowFixture f;
    f.source().setBytes(WindowFixture::NumberedLines(300));
    f.context().refreshOutput();
    f.output().scrollLines(120);
    f.source().setBytes(WindowFixture::NumberedLines(50));
    f.context().refreshOutput();
    // 50 lines and the empty line after the last CR LF: the last line stands at the top.
    QCOMPARE(f.output().firstVisibleLine(), 50);
}

void MainWindowTest::refreshKeepsTheTopTextLineOfWrappedLines()
{
    WindowFixture f;
    std::string text;
    // A run of 150 letters without a space is too wide for the 500-pixel pane, so it has to be
    // broken inside the word.
    for (int i = 0; i < 300; ++i)
        text += std::string(150, static_cast<char>('a' + i % 26)) + " word\r\n";
    f.source().setBytes(text);
    f.context().refreshOutput();
    const auto topTextLine = [&f] {
        return f.output().SendScintilla(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE,
                                        static_cast<unsigned long>(f.output().firstVisibleLine()));
    };
    // The editor wraps in idle time; wait until it has wrapped the lines above the last one,
    // each into as many display lines as the first (the lines on show are wrapped at once).
    QTRY_VERIFY(f.output().SendScintilla(QsciScintillaBase::SCI_WRAPCOUNT, 0UL) > 1 &&
                f.output().SendScintilla(QsciScintillaBase::SCI_VISIBLEFROMDOCLINE, 299UL) ==
                    299 * f.output().SendScintilla(QsciScintillaBase::SCI_WRAPCOUNT, 0UL));
    f.output().scrollLines(120); // each text line takes more than one display line
    const int line = f.output().firstVisibleLine();
    const long textLine = topTextLine();
    QVERIFY(line >= 120);
    // Shows that wrapping really is in effect; without it the text line would equal the display
    // line and the test would prove nothing about wrapped lines.
    QVERIFY(textLine < 120);

    SetEntries(*f.window, {{'w', "W"}}, TableChanges::Output::Refresh);
    // The text line must be right at once, before the editor has wrapped the new text. The display
    // line is given time, as it depends on how the lines above are wrapped.
    QCOMPARE(topTextLine(), textLine);
    // Once the editor has wrapped the new text, the same display line is at the top again.
    QTRY_COMPARE(f.output().firstVisibleLine(), line);
    QCOMPARE(topTextLine(), textLine);
}

void MainWindowTest::refreshKeepsTheDisplayLineInsideAWrappedLine_data()
{
    QTest::addColumn<int>("top");        // display line at the top before the refresh
    QTest::addColumn<int>("sameLayout"); // 1: the new text wraps the same; 0: into fewer lines
    QTest::newRow("second of three") << 121 << 1;
    QTest::newRow("third of three") << 122 << 1;
    QTest::newRow("first of three") << 120 << 1;
    QTest::newRow("third of three, lines shortened to two") << 122 << 0;
}

void MainWindowTest::refreshKeepsTheDisplayLineInsideAWrappedLine()
{
    QFETCH(int, top);
    QFETCH(int, sameLayout);
    WindowFixture f;
    // Builds 200 lines of the given number of words. A word is 60 equal letters and a space, so
    // lines break at the spaces, and a table entry for one letter changes one word per line.
    const auto pieces = [](int count) {
        std::string text;
        for (int line = 0; line < 200; ++line) {
            for (int piece = 0; piece < count; ++piece)
                text += std::string(60, static_cast<char>('a' + piece)) + ' ';
            text += "\r\n";
        }
        return text;
    };
    // Each text line of three 61-character words wraps into three display lines of the pane.
    f.source().setBytes(pieces(3));
    f.context().refreshOutput();
    TextPane& out = f.output();
    const auto visibleFromTextLine = [&out](long line) {
        return out.SendScintilla(QsciScintillaBase::SCI_VISIBLEFROMDOCLINE,
                                 static_cast<unsigned long>(line));
    };
    QTRY_COMPARE(visibleFromTextLine(200), 600L); // wrapped to the end
    out.scrollLines(top);
    QCOMPARE(out.firstVisibleLine(), top);
    const long textLine = top / 3;

    // Changing a to A keeps the word lengths and so the layout. An empty entry for c removes the
    // third word and leaves its space behind, so a line needs two display lines.
    if (sameLayout)
        SetEntries(*f.window, {{'a', "A"}}, TableChanges::Output::Refresh);
    else
        SetEntries(*f.window, {{'c', ""}, {' ', " "}}, TableChanges::Output::Refresh);
    // The editor wraps the new text in the background, keeping the line at the top in place.
    const int expected = sameLayout ? top : static_cast<int>(textLine) * 2 + std::min(top % 3, 1);
    // The total comes first: 200 * 2 = 400 shows that the new text is fully wrapped, so the
    // position compared next is not a passing one.
    QTRY_COMPARE(visibleFromTextLine(200), sameLayout ? 600L : 400L);
    QTRY_COMPARE(out.firstVisibleLine(), expected);
    QCOMPARE(out.SendScintilla(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE,
                               static_cast<unsigned long>(out.firstVisibleLine())),
             textLine);
}

void MainWindowTest::paneKeepsEveryByteAndLineEnd_data()
{
    QTest::addColumn<QByteArray>("text");
    // Holds the byte values from 1 up; 0 is left out. The run contains LF before CR, so the two do
    // not form a CR LF pair.
    std::string all;
    for (int c = 1; c < 256; ++c)
        all += static_cast<char>(c);
    QTest::newRow("all bytes 1-255") << QByteArray::fromStdString(all);
    QTest::newRow("lone CR") << QByteArray("a\rb\r");
    QTest::newRow("lone LF") << QByteArray("a\nb\n");
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n");
    QTest::newRow("LF CR and mixed") << QByteArray("\n\ra\r\r\n\n");
    // Windows-1251 assigns no character to 0x98, so a conversion to Unicode and back could lose
    // it.
    QTest::newRow("0x98 and 0xFF") << QByteArray("\x98\xFF\x80\x7F");
    QTest::newRow("empty") << QByteArray();
}

void MainWindowTest::paneKeepsEveryByteAndLineEnd()
{
    QFETCH(QByteArray, text);
    WindowFixture f;
    f.source().setBytes(text.toStdString());
    // Both views of the text are compared: what the pane reports and what the editor itself holds.
    QCOMPARE(QByteArray::fromStdString(f.source().bytes()), text);
    QCOMPARE(QByteArray::fromStdString(EditorBytes(f.source())), text);
    // At width 0 with the plain preset, these texts must reach the output unchanged, line ends
    // included.
    f.context().refreshOutput();
    QCOMPARE(QByteArray::fromStdString(f.output().bytes()), text);
    QCOMPARE(QByteArray::fromStdString(EditorBytes(f.output())), text);

    // A character typed and taken back again makes the pane read its text from the editor.
    f.source().setFocus();
    // The caret goes to the end first, so x cannot split a CR LF pair and Backspace takes away x
    // alone.
    QTest::keyClick(&f.source(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(&f.source(), 'x');
    QTest::keyClick(&f.source(), Qt::Key_Backspace);
    QCOMPARE(QByteArray::fromStdString(f.source().bytes()), text);
}

// The pane starts empty, so there is no line end in the text that Enter could copy; CR LF has to
// come from the pane's own setting.
void MainWindowTest::enterTypesCrLf()
{
    WindowFixture f;
    f.source().setFocus();
    QTest::keyClicks(&f.source(), "ab");
    QTest::keyClick(&f.source(), Qt::Key_Return);
    QTest::keyClicks(&f.source(), "c");
    QCOMPARE(f.source().bytes(), "ab\r\nc");
}

// Keystrokes alone do not refresh the output. The slider tests depend on this to tell that a
// notice caused the refresh.
void MainWindowTest::typingInTheSourceLeavesTheOutputAlone()
{
    WindowFixture f;
    f.source().setFocus();
    QTest::keyClicks(&f.source(), "xyz");
    QCOMPARE(f.source().bytes(), "xyz");
    QVERIFY(f.output().bytes().empty());
}

void MainWindowTest::tabMovesTheFocusInCreationOrder()
{
    WindowFixture f;
    MainWindow& w = *f.window;
    // At start-up no control has the focus, so the first Tab goes to the window itself.
    QWidget* start = QApplication::focusWidget() ? QApplication::focusWidget() : f.window.get();
    QTest::keyClick(start, Qt::Key_Tab);
    // The order follows neither the numbers nor the places on screen: the panes, the button, the
    // slider, the field, then the cells from 0 up.
    const int expected[] = {256, 257, 302, 301, 300, 0, 1};
    for (int i = 0; i < 7; ++i) {
        QCOMPARE(w.context().controlNumber(QApplication::focusWidget()), expected[i]);
        // The focus widget is looked up again for each key, since the previous Tab has moved the
        // focus on.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // Tab never types into a pane.
    QVERIFY(f.source().bytes().empty());
    w.cells().cell(0)->setFocus();
    // Shift+Tab reaches Qt widgets as Key_Backtab with the Shift modifier, not as Key_Tab. Going
    // back from cell 0 leaves the grid for the field, and from the output pane it returns to the
    // source pane.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(w.context().controlNumber(QApplication::focusWidget()), 300);
    w.outputPane()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(w.context().controlNumber(QApplication::focusWidget()), 256);
    QVERIFY(f.output().bytes().empty());
}

void MainWindowTest::escapeClosesTheWindow()
{
    WindowFixture f;
    // Escape is sent to a cell, so the test also covers the key being handled when a control
    // inside the window has the focus.
    f.window->cells().cell(65)->setFocus();
    QTest::keyClick(f.window->cells().cell(65), Qt::Key_Escape);
    // The window closes once the key is handled.
    QTRY_VERIFY(!f.window->isVisible());
}

// Supplies main() with a QApplication, which must exist before a fixture can create widgets. The
// moc file is included below because the Q_OBJECT class is defined in this source file and its
// meta-object code needs that definition.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
