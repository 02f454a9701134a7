/*
 * Checks which scrolls and zooms of one text pane carry over to the other. Scrolling with the bar
 * or the wheel must bring the partner to the same first display line, as far as its text reaches,
 * while the keyboard, typing, program calls and a refresh must leave it where it stands. Zooming
 * either pane zooms both. The scroll tests put text into the panes, mostly through Fill, which
 * waits for the scroll range, play a gesture with Perform and compare first visible lines. Several
 * let pending events run before they compare, so that a late scroll is noticed too.
 */
#include "TableEdit.h"
#include "WindowFixture.h"

#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {

// The first five gestures use the scroll bar's own functions and move it exactly; the others send
// mouse or wheel events, so they also depend on where the bar's parts lie.
enum class Gesture
{
    // Actions as the bar triggers them.
    StepDown,
    StepUp,
    PageDown,
    ToEnd,
    DragTo, // the thumb pressed, moved to `target` and let go
            // Real mouse events.
    ClickDownArrow,
    HoldDownArrow,    // pressed long enough to repeat
    ClickTroughBelow, // below the thumb: a page down
    WheelDown,        // one notch over the text
    WheelUp,
};

// Carries out one gesture on the pane as a user would. `target` is a display line and is read by
// DragTo alone.
void Perform(TextPane& pane, Gesture gesture, int target)
{
    QScrollBar* bar = pane.verticalScrollBar();
    // The bar's arrows are squares at its ends; the trough lies just above the lower one.
    const QPoint downArrow(bar->width() / 2, bar->height() - bar->width() / 2);
    // With a bar 20 wide and 400 high, the arrow is hit at y = 390 and the trough at y = 376, four
    // pixels above the arrow's square. That is below the thumb only while the thumb is not near
    // the end.
    const QPoint lowTrough(bar->width() / 2, bar->height() - bar->width() - 4);
    const QPoint overText(pane.viewport()->width() / 2, pane.viewport()->height() / 2);
    switch (gesture) {
    case Gesture::StepDown:
        // triggerAction emits actionTriggered, as a click does; a plain setValue would only report
        // a changed value and would not count as the user's action.
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    case Gesture::StepUp:
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case Gesture::PageDown:
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        break;
    case Gesture::ToEnd:
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
        break;
    case Gesture::DragTo:
        // The slider must be down while it moves: only then does QAbstractSlider emit sliderMoved,
        // as in a real drag.
        bar->setSliderDown(true);
        bar->setSliderPosition(target);
        bar->setSliderDown(false);
        break;
    case Gesture::ClickDownArrow:
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, downArrow);
        break;
    case Gesture::HoldDownArrow:
        QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, downArrow);
        // Has to outlast the delay before a held arrow starts to repeat; with a shorter wait this
        // would be just another click.
        QTest::qWait(800);
        QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, downArrow);
        break;
    case Gesture::ClickTroughBelow:
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, lowTrough);
        break;
    case Gesture::WheelDown:
    case Gesture::WheelUp: {
        // A negative vertical delta turns the wheel towards the user, which scrolls down.
        const int delta = gesture == Gesture::WheelDown ? -QWheelEvent::DefaultDeltasPerStep
                                                        : QWheelEvent::DefaultDeltasPerStep;
        QWheelEvent wheel(overText, pane.viewport()->mapToGlobal(overText), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // Wheel events of a scroll area arrive at its viewport. sendEvent delivers before it
        // returns, so the event can live on the stack and the scroll is done when Perform ends.
        QApplication::sendEvent(pane.viewport(), &wheel);
        break;
    }
    }
}

// Puts the text in the pane and waits until its scroll bar reaches the text's last line.
// Returns whether it did.
bool Fill(TextPane& pane, const std::string& text)
{
    pane.setBytes(text);
    // The editor sets its scroll range some time after the text, and scrolling before that would
    // stop short. The test is "at least", because wrapped lines take more display lines than
    // pane.lines() counts. A timeout gives false, which the callers check with QVERIFY.
    return QTest::qWaitFor([&] { return pane.verticalScrollBar()->maximum() >= pane.lines() - 1; });
}

// Runs every event waiting now, the editor's own posted updates among them, so that anything
// they would scroll has scrolled.
void RunPendingEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The first display line a pane can show at the most: its last line at the top.
int LastTopLine(const TextPane& pane)
{
    // Read anew at each call, since wrapping can still raise it.
    return pane.verticalScrollBar()->maximum();
}

// 100 lines of 200 characters: each wraps into several display lines of a 500-pixel pane.
std::string LongLines()
{
    std::string text;
    // The space put in at position 100 makes 200 characters and gives the editor a place to break
    // between words.
    for (int i = 0; i < 100; ++i)
        text += std::string(199, 'w').insert(100, 1, ' ') + "\r\n";
    return text;
}

} // namespace

// Lets a test data column hold this type. The macro has to stand at global scope, outside the
// unnamed namespace.
Q_DECLARE_METATYPE(Gesture)

class PaneCouplingTest : public QObject
{
    Q_OBJECT

private slots:
    void userScrollBringsThePartnerToTheNewFirstLine_data();
    void userScrollBringsThePartnerToTheNewFirstLine();
    void wrappedLinesCountAsTheLinesTheyTake();
    void keyboardAndTypingScrollOnePaneOnly_data();
    void keyboardAndTypingScrollOnePaneOnly();
    void refreshScrollsTheOutputOnly();
    void sidewaysWheelIsNotCoupled();
    void zoomingOnePaneZoomsBoth_data();
    void zoomingOnePaneZoomsBoth();
};

void PaneCouplingTest::userScrollBringsThePartnerToTheNewFirstLine_data()
{
    QTest::addColumn<bool>("inSource");    // the pane the user scrolls: source, else output
    QTest::addColumn<int>("partnerLines"); // the scrolled pane has 300
    QTest::addColumn<int>("start");        // both panes' first line before the gesture
    QTest::addColumn<int>("partnerStart");
    QTest::addColumn<Gesture>("gesture");
    QTest::addColumn<int>("target");    // DragTo only
    QTest::addColumn<int>("direction"); // where the scrolled pane goes: +1 down, -1 up, 0 not

    const struct
    {
        const char* name;
        Gesture gesture;
        int target;
        int direction;
    } gestures[] = {
        {"arrow step down", Gesture::StepDown, 0, 1},
        {"arrow step up", Gesture::StepUp, 0, -1},
        {"page down", Gesture::PageDown, 0, 1},
        {"drag the thumb", Gesture::DragTo, 200, 1},
        {"drag the thumb back up", Gesture::DragTo, 3, -1},
        {"click on the down arrow", Gesture::ClickDownArrow, 0, 1},
        {"hold the down arrow", Gesture::HoldDownArrow, 0, 1},
        {"click in the trough", Gesture::ClickTroughBelow, 0, 1},
        {"wheel down", Gesture::WheelDown, 0, 1},
        {"wheel up", Gesture::WheelUp, 0, -1},
    };
    // Ten gestures in each of two panes make twenty rows; the rows after the loop add the partners
    // that are too short and the panes that cannot move.
    for (const bool inSource : {true, false}) {
        for (const auto& g : gestures) {
            QTest::addRow("%s: %s", inSource ? "source" : "output", g.name)
                << inSource << 300 << 10 << 10 << g.gesture << g.target << g.direction;
        }
    }
    QTest::newRow("source to its end, partner of 50 lines ends at its last line")
        << true << 50 << 10 << 10 << Gesture::ToEnd << 0 << 1;
    QTest::newRow("source dragged past a partner of 50 lines")
        << true << 50 << 10 << 10 << Gesture::DragTo << 120 << 1;
    QTest::newRow("output wheeled past a partner of 50 lines")
        << false << 50 << 49 << 49 << Gesture::WheelDown << 0 << 1;
    QTest::newRow("a pane that cannot move still brings its partner (top)")
        << true << 300 << 0 << 120 << Gesture::StepUp << 0 << 0;
    QTest::newRow("a pane that cannot move still brings its partner (wheel at the end)")
        << false << 300 << 300 << 7 << Gesture::WheelDown << 0 << 0;
}

void PaneCouplingTest::userScrollBringsThePartnerToTheNewFirstLine()
{
    QFETCH(bool, inSource);
    QFETCH(int, partnerLines);
    QFETCH(int, start);
    QFETCH(int, partnerStart);
    QFETCH(Gesture, gesture);
    QFETCH(int, target);
    QFETCH(int, direction);
    WindowFixture f;
    TextPane& pane = inSource ? f.source() : f.output();
    TextPane& partner = inSource ? f.output() : f.source();
    QVERIFY(Fill(pane, WindowFixture::NumberedLines(300)));
    QVERIFY(Fill(partner, WindowFixture::NumberedLines(partnerLines)));
    // The program's own scrolling, not coupled.
    pane.scrollLines(start);
    partner.scrollLines(partnerStart);
    QCOMPARE(pane.firstVisibleLine(), start);
    // The start must be exact before the gesture, or the result would prove nothing. The partner's
    // is capped, as a short text may not reach the line asked for.
    QCOMPARE(partner.firstVisibleLine(), std::min(partnerStart, LastTopLine(partner)));

    Perform(pane, gesture, target);

    // The line is read from the pane and not computed, since the length of a page or of a held
    // arrow's run depends on the window and the timing.
    const int line = pane.firstVisibleLine();
    QCOMPARE(line > start ? 1 : line < start ? -1 : 0, direction);
    if (gesture == Gesture::DragTo)
        QCOMPARE(line, target);
    // A partner with enough text shows the same line. When the source is dragged to 120 and the
    // partner has 50 lines, the partner stands at its last line.
    QCOMPARE(partner.firstVisibleLine(), std::min(line, LastTopLine(partner)));
    // Still so once every pending event has run: nothing scrolls back.
    RunPendingEvents();
    QCOMPARE(pane.firstVisibleLine(), line);
    QCOMPARE(partner.firstVisibleLine(), std::min(line, LastTopLine(partner)));
}

void PaneCouplingTest::wrappedLinesCountAsTheLinesTheyTake()
{
    WindowFixture f;
    QVERIFY(Fill(f.source(), LongLines()));
    QVERIFY(Fill(f.output(), WindowFixture::NumberedLines(400)));
    // 100 text lines, each two display lines or more once the editor has wrapped them, which
    // it does lazily.
    QTRY_VERIFY(LastTopLine(f.source()) > 200);
    Perform(f.source(), Gesture::DragTo, 150);
    QCOMPARE(f.source().firstVisibleLine(), 150);
    QCOMPARE(f.output().firstVisibleLine(), 150);
    // The other direction: a display line of the output is taken over by the wrapped source, even
    // where it falls inside a wrapped text line.
    Perform(f.output(), Gesture::DragTo, 37);
    QCOMPARE(f.source().firstVisibleLine(), 37);
}

void PaneCouplingTest::keyboardAndTypingScrollOnePaneOnly_data()
{
    QTest::addColumn<bool>("inSource");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("presses");
    for (const bool inSource : {true, false}) {
        const char* pane = inSource ? "source" : "output";
        QTest::addRow("%s: Page Down", pane) << inSource << int(Qt::Key_PageDown) << 0 << 3;
        // A caret moves the view only when it leaves it, so there are enough presses to carry it
        // past the bottom of the pane.
        QTest::addRow("%s: arrow down", pane) << inSource << int(Qt::Key_Down) << 0 << 40;
        QTest::addRow("%s: Ctrl+End", pane)
            << inSource << int(Qt::Key_End) << int(Qt::ControlModifier) << 1;
        // This key scrolls the view and leaves the caret, much like a step of the bar, but it
        // comes from the keyboard and so must not be coupled.
        QTest::addRow("%s: Ctrl+arrow down scrolls the view", pane)
            << inSource << int(Qt::Key_Down) << int(Qt::ControlModifier) << 5;
        QTest::addRow("%s: typing Enter", pane) << inSource << int(Qt::Key_Return) << 0 << 40;
    }
}

void PaneCouplingTest::keyboardAndTypingScrollOnePaneOnly()
{
    QFETCH(bool, inSource);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, presses);
    WindowFixture f;
    TextPane& pane = inSource ? f.source() : f.output();
    TextPane& partner = inSource ? f.output() : f.source();
    QVERIFY(Fill(pane, WindowFixture::NumberedLines(300)));
    QVERIFY(Fill(partner, WindowFixture::NumberedLines(300)));
    pane.setFocus();
    for (int i = 0; i < presses; ++i)
        QTest::keyClick(&pane, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    RunPendingEvents();
    // Shows that the keys did scroll this pane; without it, a partner still at 0 would prove
    // nothing.
    QVERIFY(pane.firstVisibleLine() > 0);
    QCOMPARE(partner.firstVisibleLine(), 0);

    // The coupling still answers the user's next scroll.
    Perform(pane, Gesture::StepDown, 0);
    QCOMPARE(partner.firstVisibleLine(), pane.firstVisibleLine());
}

void PaneCouplingTest::refreshScrollsTheOutputOnly()
{
    WindowFixture f;
    QVERIFY(Fill(f.source(), WindowFixture::NumberedLines(300)));
    f.context().refreshOutput();
    f.source().scrollLines(50);
    f.output().scrollLines(120);
    // The refresh puts a new text in the output, which starts at its top, then brings the
    // output back to its line.
    SetEntries(*f.window, {{'l', "L"}}, TableChanges::Output::Refresh);
    RunPendingEvents();
    QVERIFY(f.output().bytes().starts_with("Line 0"));
    QCOMPARE(f.output().firstVisibleLine(), 120);
    QCOMPARE(f.source().firstVisibleLine(), 50);

    Perform(f.source(), Gesture::WheelDown, 0);
    // One notch is three lines, from 50 to 53. The output goes from 120 to 53 as well: it takes
    // over the line and is not moved by the same distance.
    QCOMPARE(f.source().firstVisibleLine(), 53);
    QCOMPARE(f.output().firstVisibleLine(), 53);
}

void PaneCouplingTest::sidewaysWheelIsNotCoupled()
{
    WindowFixture f;
    QVERIFY(Fill(f.source(), WindowFixture::NumberedLines(300)));
    QVERIFY(Fill(f.output(), WindowFixture::NumberedLines(300)));
    f.output().scrollLines(40);
    const QPoint overText(100, 100);
    QWheelEvent wheel(overText, f.source().viewport()->mapToGlobal(overText), QPoint(),
                      QPoint(-QWheelEvent::DefaultDeltasPerStep, 0), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(f.source().viewport(), &wheel);
    RunPendingEvents();
    QCOMPARE(f.source().firstVisibleLine(), 0);
    QCOMPARE(f.output().firstVisibleLine(), 40);
}

enum class Zoom
{
    CtrlWheelUp,
    CtrlWheelDown,
    CtrlKeypadPlus,
    CtrlKeypadMinus,
};

Q_DECLARE_METATYPE(Zoom)

void PaneCouplingTest::zoomingOnePaneZoomsBoth_data()
{
    QTest::addColumn<bool>("inSource");
    QTest::addColumn<QList<Zoom>>("zooms");
    QTest::addColumn<int>("level"); // the editor's zoom level after them, both panes
    QTest::newRow("Ctrl+wheel up over the source") << true << QList{Zoom::CtrlWheelUp} << 1;
    QTest::newRow("Ctrl+wheel down over the output") << false << QList{Zoom::CtrlWheelDown} << -1;
    QTest::newRow("Ctrl+keypad plus twice in the source")
        << true << QList{Zoom::CtrlKeypadPlus, Zoom::CtrlKeypadPlus} << 2;
    QTest::newRow("Ctrl+keypad minus in the output") << false << QList{Zoom::CtrlKeypadMinus} << -1;
    // One step in by the wheel and one out by the keypad cancel to 0, so both must work on the
    // same zoom level.
    QTest::newRow("in and out again in the output")
        << false << QList{Zoom::CtrlWheelUp, Zoom::CtrlKeypadMinus} << 0;
}

void PaneCouplingTest::zoomingOnePaneZoomsBoth()
{
    QFETCH(bool, inSource);
    QFETCH(QList<Zoom>, zooms);
    QFETCH(int, level);
    WindowFixture f;
    f.source().setBytes(WindowFixture::NumberedLines(50));
    f.output().setBytes(WindowFixture::NumberedLines(50));
    TextPane& pane = inSource ? f.source() : f.output();
    pane.setFocus();
    const QPoint overText(100, 100);
    for (const Zoom zoom : zooms) {
        switch (zoom) {
        case Zoom::CtrlWheelUp:
        case Zoom::CtrlWheelDown: {
            // The editor reads the held modifiers from the application, as a real Ctrl gives.
            QTest::keyPress(&pane, Qt::Key_Control);
            const int delta = zoom == Zoom::CtrlWheelUp ? QWheelEvent::DefaultDeltasPerStep
                                                        : -QWheelEvent::DefaultDeltasPerStep;
            QWheelEvent wheel(overText, pane.viewport()->mapToGlobal(overText), QPoint(),
                              QPoint(0, delta), Qt::NoButton, Qt::ControlModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(pane.viewport(), &wheel);
            // Ctrl is let go after each notch, so the next entry in the list does not start with
            // the key still held.
            QTest::keyRelease(&pane, Qt::Key_Control);
            break;
        }
        case Zoom::CtrlKeypadPlus:
            // The keypad modifier makes this the plus of the number pad and not the one in the
            // main block.
            QTest::keyClick(&pane, Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
            break;
        case Zoom::CtrlKeypadMinus:
            QTest::keyClick(&pane, Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
            break;
        }
    }
    for (TextPane* p : {&f.source(), &f.output()})
        QCOMPARE(p->SendScintilla(QsciScintillaBase::SCI_GETZOOM), level);
    QCOMPARE(f.source().SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0UL),
             f.output().SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0UL));
}

QTEST_MAIN(PaneCouplingTest)
#include "PaneCouplingTest.moc"
