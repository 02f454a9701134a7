#include "MenuCommand.h"
#include "Typing.h"
#include "WindowFixture.h"

#include "ui/CellGrid.h"
#include "ui/FindBar.h"
#include "ui/MenuCommands.h"
#include "ui/WidgetText.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

using Pane = FindBar::Pane;

namespace {

FindBar& Bar(const WindowFixture& f)
{
    return f.context().findBar;
}

// Opens the bar with Ctrl+F in the widget and types the text to find.
void OpenWithCtrlF(WindowFixture& f, QWidget* widget, const QString& text)
{
    // The focus comes first, because the bar chooses the pane to search by the focused widget.
    widget->setFocus();
    QTest::keyClick(widget, Qt::Key_F, Qt::ControlModifier);
    QLineEdit* field = Bar(f).textField();
    // A failed comparison returns from this helper only: the text is then not typed, the failure
    // is recorded and the calling test runs on.
    QCOMPARE(QApplication::focusWidget(), field);
    TypeText(field, text);
}

TextRange Selection(TextPane& pane)
{
    return pane.selectedRange();
}

} // namespace

// A slot whose name ends in _data supplies the rows for the slot of the same name without that
// ending, so the two have to agree on column names and types.
class FindBarTest : public QObject
{
    Q_OBJECT

private slots:
    void theBarLiesWhereNoControlIs();
    void ctrlFOpensTheBarOnThePane_data();
    void ctrlFOpensTheBarOnThePane();
    void nextAndPreviousWalkTheMatches_data();
    void nextAndPreviousWalkTheMatches();
    void aMatchInTheOutputSelectsItsSource_data();
    void aMatchInTheOutputSelectsItsSource();
    void anEditedOutputSelectsNoSource();
    void aMatchInALongOutputStillGoingInIsSelectedWhereItIs();
    void escapeClosesTheBarAndNotTheProgram();
    void theEditKeysAndCommandsWorkInTheField();
};

void FindBarTest::theBarLiesWhereNoControlIs()
{
    WindowFixture f;
    QVERIFY(Bar(f).isHidden());
    RunMenuCommand(f.context(), MenuItem::Find);
    QVERIFY(Bar(f).isVisible());
    // geometry() counts from the parent's corner, so these checks compare like with like only
    // while the bar and the controls are laid out in the central widget.
    const QRect bar = Bar(f).geometry();
    QVERIFY(f.window->centralWidget()->rect().contains(bar));
    QList<QWidget*> controls{f.window->sourcePane(), f.window->outputPane(),
                             f.window->scrollyButton(), f.window->widthSlider(),
                             f.window->substitutionField()};
    for (int code = 0; code < 256; ++code)
        controls << f.window->cells().cell(code);
    // Intersection is tested for the five named controls and the 256 cells. On failure the tooltip
    // tells which cell is covered, for instance "65:A".
    for (QWidget* control : controls)
        QVERIFY2(!control->geometry().intersects(bar), qPrintable(control->toolTip()));
}

void FindBarTest::ctrlFOpensTheBarOnThePane_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<Pane>("searched");
    QTest::addColumn<bool>("cyrillic"); // the key of a layout with Cyrillic letters only
    QTest::newRow("source pane") << "source" << Pane::Source << false;
    QTest::newRow("output pane") << "output" << Pane::Output << false;
    // The same key is pressed as in the first row, but it yields a Cyrillic letter, so the
    // shortcut has to be found by the key and not by the letter.
    QTest::newRow("source pane, Cyrillic layout") << "source" << Pane::Source << true;
    // Elsewhere the bar keeps the pane chosen before; the output was chosen last.
    QTest::newRow("a cell") << "cell" << Pane::Output << false;
    QTest::newRow("a cell, Cyrillic layout") << "cell" << Pane::Output << true;
    QTest::newRow("the menu, a cell focused") << "menu" << Pane::Output << false;
}

void FindBarTest::ctrlFOpensTheBarOnThePane()
{
    QFETCH(QString, where);
    QFETCH(Pane, searched);
    QFETCH(bool, cyrillic);
    WindowFixture f;
    // The output is chosen beforehand so that the source rows prove a change of pane, while the
    // cell and menu rows prove that the choice is kept.
    Bar(f).paneButton(Pane::Output)->setChecked(true);
    // Both "cell" and "menu" end up at cell 65; they differ in how the command is given
    // afterwards.
    QWidget* widget = where == QLatin1String("source")   ? &f.source()
                      : where == QLatin1String("output") ? static_cast<QWidget*>(&f.output())
                                                         : f.window->cells().cell(65);
    widget->setFocus();
    if (where == QLatin1String("menu"))
        QVERIFY(ChooseMenuCommand(*f.window, MenuItem::Find));
    else if (cyrillic)
        PressInCyrillicLayout(widget, 'F');
    else
        QTest::keyClick(widget, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(Bar(f).isVisible());
    QCOMPARE(QApplication::focusWidget(), Bar(f).textField());
    QVERIFY(Bar(f).paneButton(searched)->isChecked());
    // Ctrl+F types nothing, into the pane or the cell.
    QVERIFY(f.source().bytes().empty());
    // "A" is what the plain table puts into cell 65, so a letter typed by the shortcut would show
    // here.
    QCOMPARE(f.window->cells().cell(65)->text(), QStringLiteral("A"));
}

void FindBarTest::nextAndPreviousWalkTheMatches_data()
{
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<QString>(
        "keys"); // N: next button, P: previous button, E / S: Enter, Shift+Enter
    QTest::addColumn<QList<int>>("starts"); // where each match found starts; -1 for none
    // "Кот кот КОТ ток" in Windows-1251.
    QTest::newRow("any case, next wraps") << false << "NNNN" << QList<int>{0, 4, 8, 0};
    // The search starts at the beginning of the text, so the first step back already wraps, to the
    // last match at 8.
    QTest::newRow("any case, previous wraps") << false << "PPP" << QList<int>{8, 4, 0};
    QTest::newRow("any case, Enter and Shift+Enter") << false << "EESE" << QList<int>{0, 4, 0, 4};
    // Only the second word is all lower case; the second search goes round the text and finds the
    // same match at 4 again.
    QTest::newRow("case matters") << true << "NN" << QList<int>{4, 4};
}

void FindBarTest::nextAndPreviousWalkTheMatches()
{
    QFETCH(bool, matchCase);
    QFETCH(QString, keys);
    QFETCH(QList<int>, starts);
    WindowFixture f;
    f.source().setBytes("\xCA\xEE\xF2 \xEA\xEE\xF2 \xCA\xCE\xD2 \xF2\xEE\xEA");
    OpenWithCtrlF(f, &f.source(), QStringLiteral("кот"));
    Bar(f).caseBox()->setChecked(matchCase);
    QLineEdit* field = Bar(f).textField();
    for (qsizetype i = 0; i < keys.size(); ++i) {
        switch (keys[i].toLatin1()) {
        case 'N':
            QTest::mouseClick(Bar(f).findButton(SearchDirection::Forward), Qt::LeftButton);
            break;
        case 'P':
            QTest::mouseClick(Bar(f).findButton(SearchDirection::Backward), Qt::LeftButton);
            break;
        case 'E':
            QTest::keyClick(field, Qt::Key_Return);
            break;
        case 'S':
            QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
            break;
        }
        const auto start = static_cast<std::size_t>(starts[i]);
        QCOMPARE(Selection(f.source()), (TextRange{start, start + 3}));
        // The match's byte offset, in hex and in decimal.
        QCOMPARE(Bar(f).status()->text(),
                 QStringLiteral("Смещение %1 (%2)").arg(start, 8, 16, QLatin1Char('0')).arg(start));
    }
    // The text that is not there: the selection stays, the bar says so.
    const TextRange last = Selection(f.source());
    TypeText(field, QStringLiteral("ы"));
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(Selection(f.source()), last);
    QCOMPARE(Bar(f).status()->text(), QStringLiteral("Не найдено"));
    QVERIFY(f.window->isVisible());
}

// Source offsets: b 0, a 1, b 2, CR 3, LF 4, a 5, b 6. Output offsets at width 0: xyz 0 to 2, CR
// 3, LF 4, xyz 5 to 7. A match that covers part of an entry selects the whole source byte, so "yz"
// at 1 to 3 gives the byte at 1.
void FindBarTest::aMatchInTheOutputSelectsItsSource_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("text");
    QTest::addColumn<TextRange>("output");
    QTest::addColumn<TextRange>("source");
    // The source "bab\r\nab" with 'a' as "xyz" and 'b' as "" (gone) decodes to "xyz\r\nxyz".
    QTest::newRow("within one entry") << 0 << "yz" << TextRange{1, 3} << TextRange{1, 2};
    // From z (out of the a at 1) to x (out of the a at 5): the source range runs from 1 to 6 and
    // takes in the b at 2, which left nothing in the output.
    QTest::newRow("across a line break") << 0 << "z\r\nx" << TextRange{2, 6} << TextRange{1, 6};
    // At width 4: "xyz\r\r\n\nxyz\r\n": the cutting's line break between CR and LF is no one's.
    QTest::newRow("across the cutting's line break") << 4 << "\r\r\n\n"
                                                     << TextRange{3, 7} << TextRange{3, 5};
}

void FindBarTest::aMatchInTheOutputSelectsItsSource()
{
    QFETCH(int, width);
    QFETCH(QString, text);
    QFETCH(TextRange, output);
    QFETCH(TextRange, source);
    WindowFixture f;
    f.source().setBytes("bab\r\nab");
    TypeIntoCell(f.window->cells(), 'a', QStringLiteral("xyz"));
    TypeIntoCell(f.window->cells(), 'b', QString());
    f.window->widthSlider()->setValue(width);
    OpenWithCtrlF(f, &f.output(), QString());
    Bar(f).textField()->setText(text);
    QVERIFY(Bar(f).find(SearchDirection::Forward));
    QCOMPARE(Selection(f.output()), output);
    QCOMPARE(Selection(f.source()), source);
    QCOMPARE(Bar(f).status()->text(), QStringLiteral("В исходном тексте смещение %1 (%2)")
                                          .arg(source.start, 8, 16, QLatin1Char('0'))
                                          .arg(source.start));
}

void FindBarTest::anEditedOutputSelectsNoSource()
{
    WindowFixture f;
    f.source().setBytes("abc abc");
    f.context().refreshOutput();
    // Typed into the source after the last refresh: the output no longer shows its decoding.
    f.source().setFocus();
    QTest::keyClick(&f.source(), 'Q');
    // Taken after the typing, which moves the cursor itself; from here on the search must not
    // touch the source's selection.
    const TextRange before = Selection(f.source());
    OpenWithCtrlF(f, &f.output(), QStringLiteral("bc"));
    QTest::keyClick(Bar(f).textField(), Qt::Key_Return);
    QCOMPARE(Selection(f.output()), (TextRange{1, 3}));
    QCOMPARE(Selection(f.source()), before);
    // The match in the output is still selected, but the bar has to say something about the source
    // that could not be.
    QVERIFY(!Bar(f).status()->text().isEmpty());
}

void FindBarTest::aMatchInALongOutputStillGoingInIsSelectedWhereItIs()
{
    WindowFixture f;
    // Over 2 MiB: a refresh puts it into the output pane piece by piece between events.
    const std::string text = WindowFixture::NumberedLines(200000) + "needle\r\n";
    f.source().setBytes(text);
    f.context().refreshOutput();
    QCoreApplication::processEvents();
    // One byte is replaced by one byte, so offsets in the output stay equal to those in the
    // source. The edit also starts a fresh, long refresh, which the search below comes into.
    TypeIntoCell(f.window->cells(), 'l', QStringLiteral("L"));
    // From the cell: the output pane does not take the focus, which would put the rest in.
    QVERIFY(ChooseMenuCommand(*f.window, MenuItem::Find));
    Bar(f).paneButton(Pane::Output)->setChecked(true);
    TypeText(Bar(f).textField(), QStringLiteral("needLe"));
    // With case respected, "needLe" can match only the newly decoded text and not the "needle" of
    // the previous output.
    Bar(f).caseBox()->setChecked(true);
    QTest::keyClick(Bar(f).textField(), Qt::Key_Return);
    // The last line is "needle" and CR LF, eight bytes, so the match begins eight bytes before the
    // end.
    const std::size_t at = text.size() - 8;
    QCOMPARE(Selection(f.output()), (TextRange{at, at + 6}));
    QCOMPARE(Selection(f.source()), (TextRange{at, at + 6}));
    // Asks the editor for the selected characters, which shows that the range lies over text that
    // has really gone in.
    QCOMPARE(FromWidgetText(f.output().selectedText()), "needLe");
}

void FindBarTest::escapeClosesTheBarAndNotTheProgram()
{
    WindowFixture f;
    OpenWithCtrlF(f, &f.output(), QStringLiteral("x"));
    // Escape is pressed on a control other than the text field, as it has to work from anywhere in
    // the bar.
    Bar(f).caseBox()->setFocus();
    QTest::keyClick(Bar(f).caseBox(), Qt::Key_Escape);
    // Delivers queued calls now. Had Escape also queued the closing of the window, it would happen
    // here, before the visibility checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    QVERIFY(Bar(f).isHidden());
    QVERIFY(f.window->isVisible());
    QCOMPARE(QApplication::focusWidget(), &f.output());
    // Outside the bar, Escape still ends the program.
    QTest::keyClick(&f.output(), Qt::Key_Escape);
    // The window closes after the key has been handled, hence the waiting check.
    QTRY_VERIFY(!f.window->isVisible());
    QVERIFY(f.prompts.unexpected().isEmpty());
}

void FindBarTest::theEditKeysAndCommandsWorkInTheField()
{
    WindowFixture f;
    OpenWithCtrlF(f, &f.source(), QStringLiteral("word"));
    QLineEdit* field = Bar(f).textField();
    // Ctrl+A is the window's shortcut, which selects all in the focused field.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(field->selectedText(), QStringLiteral("word"));
    // Moving the cursor drops the selection, so the menu command below has to make it anew.
    field->setCursorPosition(4);
    QVERIFY(ChooseMenuCommand(*f.window, MenuItem::SelectAll));
    QCOMPARE(field->selectedText(), QStringLiteral("word"));
    QVERIFY(ChooseMenuCommand(*f.window, MenuItem::Cut));
    QVERIFY(field->text().isEmpty());
    // The cut left "word" on the clipboard. Pasting twice gives "wordword" only if the first paste
    // leaves the cursor behind its text.
    QVERIFY(ChooseMenuCommand(*f.window, MenuItem::Paste));
    QVERIFY(ChooseMenuCommand(*f.window, MenuItem::Paste));
    QCOMPARE(field->text(), QStringLiteral("wordword"));
    // The bar's other controls have no text: the commands leave the panes and cells alone.
    f.source().setBytes("text");
    Bar(f).caseBox()->setFocus();
    // The clipboard still holds "word", so a paste that strayed into the source or the field would
    // change one of the texts compared below.
    QVERIFY(ChooseMenuCommand(*f.window, MenuItem::Paste));
    QCOMPARE(f.source().bytes(), "text");
    QCOMPARE(field->text(), QStringLiteral("wordword"));
}

QTEST_MAIN(FindBarTest)
#include "FindBarTest.moc"
