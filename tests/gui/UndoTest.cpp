#include "MenuCommand.h"
#include "TestFiles.h"
#include "Typing.h"
#include "WindowFixture.h"

#include "table/Decoding.h"
#include "ui/CellGrid.h"
#include "ui/FindBar.h"
#include "ui/MenuCommands.h"
#include "ui/WidgetText.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

using Question = ScriptedPrompts::Question;

namespace {

// A source with a byte of every group the table commands write: a control code, a tab, the
// letters the layout presets move, the substitution string's first entries, upper case.
const std::string Source = "\x01\tqQ\x02\x05pAy\xC0\r\nz";

// What the window shows of its table: every entry and every cell.
struct Shown
{
    // Kept together with the cells because the two can differ: cell 0 can show "Z" while its entry
    // is still "{0}".
    SubstitutionTable entries;
    QStringList cells;

    bool operator==(const Shown&) const = default;
};

// Copies the table and the texts, so a snapshot stays as it was while the window goes on changing.
Shown ShownBy(const WindowFixture& f)
{
    Shown shown{f.window->table(), {}};
    for (int code = 0; code < 256; ++code)
        shown.cells << f.window->cells().cell(code)->text();
    return shown;
}

// The text the output pane has to hold after a refresh. It differs from the pane whenever the
// source or the table changed without one.
std::string Decoded(const WindowFixture& f)
{
    return DecodeAndWrap(f.source().bytes(), f.window->table(), 0);
}

// The keys as a Latin layout gives them, or as a layout with Cyrillic letters only does.
void PressUndo(QWidget* target, bool cyrillic = false)
{
    if (cyrillic)
        PressInCyrillicLayout(target, 'Z');
    else
        QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier);
}

// The key that redoes, as the rows name it.
void PressRedo(QWidget* target, const QString& key, bool cyrillic = false)
{
    // Any name other than "Ctrl+Y" means Ctrl+Shift+Z, so a misspelt name in a row would not be
    // noticed here.
    const bool y = key == QLatin1String("Ctrl+Y");
    const Qt::KeyboardModifiers modifiers =
        y ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier;
    if (cyrillic)
        PressInCyrillicLayout(target, y ? 'Y' : 'Z', modifiers);
    else
        QTest::keyClick(target, y ? Qt::Key_Y : Qt::Key_Z, modifiers);
}

} // namespace

class UndoTest : public QObject
{
    Q_OBJECT

private slots:
    void everyTableCommandIsOneStep_data();
    void everyTableCommandIsOneStep();
    void keysUndoWhereNoTextFieldHasTheFocus_data();
    void keysUndoWhereNoTextFieldHasTheFocus();
    void inThePanesAndTheFindBarTheKeysStayTheirOwn();
    void inTheCellsAndTheSubstitutionFieldTheKeysAreTheTables_data();
    void inTheCellsAndTheSubstitutionFieldTheKeysAreTheTables();
    void typingInACellIsOneStepUntilTheFocusLeaves();
    void undoBringsBackAnEditedCellZero();
    void aNewChangeDropsWhatWasUndone();
};

void UndoTest::everyTableCommandIsOneStep_data()
{
    QTest::addColumn<MenuItem>("command");
    QTest::addColumn<QString>("file"); // the table file a dialog answers, if the command asks
    // Whether the command decodes the source again by itself. It selects the output expected after
    // the command and after its undo.
    QTest::addColumn<bool>("refreshes");
    QTest::newRow("Простой набор") << MenuItem::PlainPreset << QString() << true;
    QTest::newRow("Подстановка") << MenuItem::SubstitutionString << QString() << true;
    QTest::newRow("Убрать коды 0-31") << MenuItem::ControlsToSpace << QString() << true;
    QTest::newRow("Заменить коды 0-31 кроме 09/10/13 пробелами")
        << MenuItem::ControlsToSpaceExceptTabCrLf << QString() << true;
    QTest::newRow("Убрать коды 0-31 кроме 09/10/13")
        << MenuItem::ControlsToEmptyExceptTabCrLf << QString() << true;
    QTest::newRow("qwerty/яверты") << MenuItem::LayoutLowerCase << QString() << true;
    QTest::newRow("QWERTY/ЯВЕРТЫ") << MenuItem::LayoutUpperCase << QString() << true;
    QTest::newRow("KOI8-R") << MenuItem::CodePageKoi8R << QString() << true;
    QTest::newRow("Mac Cyrillic") << MenuItem::CodePageMacCyrillic << QString() << true;
    // Opening a table leaves the output until the next refresh, and so does its undo.
    QTest::newRow("Открыть набор..., a charset file")
        << MenuItem::OpenCharset << "some.charset" << false;
    QTest::newRow("Открыть набор..., a .tbl file") << MenuItem::OpenCharset << "some.tbl" << false;
}

void UndoTest::everyTableCommandIsOneStep()
{
    QFETCH(MenuItem, command);
    QFETCH(QString, file);
    QFETCH(bool, refreshes);
    CurrentTemporaryFolder folder;
    WindowFixture f;
    f.source().setBytes(Source);
    // Typed cells first, so that the plain preset has something to change and the cells
    // differ from what any command writes.
    f.window->cells().cell(0)->setFocus();
    TypeText(f.window->cells().cell(0), QStringLiteral("#"));
    f.window->cells().cell('q')->setFocus();
    TypeText(f.window->cells().cell('q'), QStringLiteral("Щ"));
    // Leaving the cell ends its run of typing, so the command below becomes a step of its own. It
    // also takes the focus out of a text field, where Ctrl+Z would undo typing instead.
    f.window->widthSlider()->setFocus();
    const Shown before = ShownBy(f);
    // Typing in the cells has already refreshed the output, so the pane and the table agree before
    // the command runs.
    QCOMPARE(f.output().bytes(), Decoded(f));
    const std::string outputBefore = f.output().bytes();

    // Both files set the same three codes, 0, 1 and that of "q". The charset file writes the code
    // in decimal, 113, and the .tbl in hexadecimal, 71.
    QVERIFY(WriteFileBytes(folder.path("some.charset"), "000=@\r\n001=<1>\r\n113=k\r\n"));
    QVERIFY(WriteFileBytes(folder.path("some.tbl"), "00=@\r\n01=<1>\r\n71=\xD0\xBA\r\n"));
    // Only the rows that open a file need an answer. The checks after the command expect it to be
    // used up and no other question to have been asked.
    if (!file.isEmpty())
        f.prompts.answer(Question::OpenCharsetPath, folder.path(file));
    QVERIFY(ChooseMenuCommand(*f.window, command));
    QVERIFY(f.prompts.allAnswered());
    QVERIFY(f.prompts.unexpected().isEmpty());
    const Shown after = ShownBy(f);
    // Without this check a command that changed nothing would pass, since undoing it would
    // trivially give the same snapshot.
    QVERIFY(after != before);
    const std::string outputAfter = f.output().bytes();
    QCOMPARE(outputAfter, refreshes ? Decoded(f) : outputBefore);

    // The source changes by hand, which refreshes nothing: only an undo that refreshes, as
    // the change did, shows it in the output.
    f.source().setBytes(Source + "q");
    PressUndo(f.window->widthSlider());
    QVERIFY(ShownBy(f) == before);
    // For an opened table the pane still shows the text from before the undo, although the table
    // is already back.
    QCOMPARE(f.output().bytes(), refreshes ? Decoded(f) : outputAfter);

    PressRedo(f.window->widthSlider(), QStringLiteral("Ctrl+Y"));
    QVERIFY(ShownBy(f) == after);
    if (refreshes)
        QCOMPARE(f.output().bytes(), Decoded(f));

    // The menu's items do the same as the keys.
    QVERIFY(ChooseMenuCommand(*f.window, MenuItem::Undo));
    QVERIFY(ShownBy(f) == before);
    QVERIFY(ChooseMenuCommand(*f.window, MenuItem::Redo));
    QVERIFY(ShownBy(f) == after);
}

void UndoTest::keysUndoWhereNoTextFieldHasTheFocus_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("redoKey");
    QTest::addColumn<bool>("cyrillic"); // the keys of a layout with Cyrillic letters only
    QTest::newRow("slider, Ctrl+Y") << "slider"
                                    << "Ctrl+Y" << false;
    QTest::newRow("slider, Ctrl+Shift+Z") << "slider"
                                          << "Ctrl+Shift+Z" << false;
    QTest::newRow("button, Ctrl+Shift+Z") << "button"
                                          << "Ctrl+Shift+Z" << false;
    QTest::newRow("nothing focused, Ctrl+Y") << "none"
                                             << "Ctrl+Y" << false;
    QTest::newRow("slider, Cyrillic layout, Ctrl+Y") << "slider"
                                                     << "Ctrl+Y" << true;
    QTest::newRow("button, Cyrillic layout, Ctrl+Shift+Z") << "button"
                                                           << "Ctrl+Shift+Z" << true;
}

void UndoTest::keysUndoWhereNoTextFieldHasTheFocus()
{
    QFETCH(QString, focus);
    QFETCH(QString, redoKey);
    QFETCH(bool, cyrillic);
    WindowFixture f;
    f.source().setBytes(Source);
    // Two commands give three states to walk through: the plain table, the layout, and the layout
    // with spaces for control codes.
    RunMenuCommand(f.context(), MenuItem::LayoutUpperCase);
    const Shown layout = ShownBy(f);
    RunMenuCommand(f.context(), MenuItem::ControlsToSpace);
    const Shown spaces = ShownBy(f);

    // Stays the window itself for the "none" rows, which send the keys to no particular control.
    QWidget* target = f.window.get();
    if (focus == QLatin1String("slider"))
        target = f.window->widthSlider();
    else if (focus == QLatin1String("button"))
        target = f.window->scrollyButton();
    // The "none" rows set no focus, so this confirms that the focus is on no numbered control to
    // begin with; otherwise they would repeat the slider or button rows.
    if (target == f.window.get())
        QCOMPARE(f.context().controlNumber(QApplication::focusWidget()), -1);
    else
        target->setFocus();

    PressUndo(target, cyrillic);
    QVERIFY(ShownBy(f) == layout);
    PressUndo(target, cyrillic);
    QCOMPARE(f.window->table().entry('q'), "q");
    // The plain table turns these bytes into themselves, so the output equals the source. This
    // holds because Source has no zero byte, whose plain entry is "{0}".
    QCOMPARE(f.output().bytes(), Source);
    PressUndo(target, cyrillic); // nothing left to undo
    QCOMPARE(f.window->table().entry('q'), "q");
    PressRedo(target, redoKey, cyrillic);
    QVERIFY(ShownBy(f) == layout);
    PressRedo(target, redoKey, cyrillic);
    QVERIFY(ShownBy(f) == spaces);
    PressRedo(target, redoKey, cyrillic); // nothing left to redo
    QVERIFY(ShownBy(f) == spaces);
    // The extra redo has to leave the output in step as well, not just the table.
    QCOMPARE(f.output().bytes(), Decoded(f));
}

void UndoTest::inThePanesAndTheFindBarTheKeysStayTheirOwn()
{
    WindowFixture f;
    f.source().setBytes("q");
    RunMenuCommand(f.context(), MenuItem::LayoutUpperCase);
    const Shown layout = ShownBy(f);

    f.source().setFocus();
    QTest::keyClick(&f.source(), 'w');
    QCOMPARE(f.source().bytes(), "wq");
    PressUndo(&f.source());
    QCOMPARE(f.source().bytes(), "q");
    PressRedo(&f.source(), QStringLiteral("Ctrl+Y"));
    QCOMPARE(f.source().bytes(), "wq");
    QVERIFY(ShownBy(f) == layout);

    RunMenuCommand(f.context(), MenuItem::Find);
    QLineEdit* field = f.context().findBar.textField();
    QCOMPARE(QApplication::focusWidget(), field);
    QTest::keyClick(field, 'k');
    PressUndo(field);
    QCOMPARE(field->text(), QString());
    QVERIFY(ShownBy(f) == layout);
}

void UndoTest::inTheCellsAndTheSubstitutionFieldTheKeysAreTheTables_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("redoKey");
    QTest::addColumn<bool>("cyrillic");
    QTest::newRow("the next cell, after Tab") << "next cell"
                                              << "Ctrl+Y" << false;
    QTest::newRow("the next cell, Ctrl+Shift+Z") << "next cell"
                                                 << "Ctrl+Shift+Z" << false;
    QTest::newRow("the next cell, Cyrillic layout") << "next cell"
                                                    << "Ctrl+Y" << true;
    QTest::newRow("the cell typed into") << "same cell"
                                         << "Ctrl+Shift+Z" << false;
    QTest::newRow("the substitution field") << "substitution field"
                                            << "Ctrl+Y" << false;
    QTest::newRow("the substitution field, Cyrillic layout") << "substitution field"
                                                             << "Ctrl+Shift+Z" << true;
}

// After typing into a cell and pressing Tab, Ctrl+Z in the next cell did nothing: that cell's
// own undo was empty. The keys there are the table's, as everywhere outside the panes.
void UndoTest::inTheCellsAndTheSubstitutionFieldTheKeysAreTheTables()
{
    QFETCH(QString, where);
    QFETCH(QString, redoKey);
    QFETCH(bool, cyrillic);
    WindowFixture f;
    f.source().setBytes("AB");
    RunMenuCommand(f.context(), MenuItem::LayoutUpperCase);
    const Shown layout = ShownBy(f);
    QLineEdit* a = f.window->cells().cell('A');
    a->setFocus();
    a->selectAll();
    TypeText(a, QStringLiteral("xy"));
    QLineEdit* target = a;
    if (where == QLatin1String("next cell")) {
        QTest::keyClick(a, Qt::Key_Tab);
        target = f.window->cells().cell('B');
    } else if (where == QLatin1String("substitution field")) {
        target = f.window->substitutionField();
    }
    target->setFocus();
    QCOMPARE(QApplication::focusWidget(), target);
    const QString targetText = target->text();
    f.runPostedRefresh();
    QCOMPARE(f.output().bytes(), "xyB");
    const Shown typed = ShownBy(f);

    // The typing is one step, whole, and the layout preset the one before it.
    PressUndo(target, cyrillic);
    QVERIFY(ShownBy(f) == layout);
    QCOMPARE(f.output().bytes(), "AB");
    PressUndo(target, cyrillic);
    QCOMPARE(f.window->table().entry('q'), "q");
    PressRedo(target, redoKey, cyrillic);
    PressRedo(target, redoKey, cyrillic);
    QVERIFY(ShownBy(f) == typed);
    QCOMPARE(f.output().bytes(), "xyB");
    // The field's own text is no step: the keys left it as it was.
    if (target != a)
        QCOMPARE(target->text(), targetText);

    // Typing after an undo is a step of its own.
    PressUndo(target, cyrillic);
    a->setFocus();
    a->setCursorPosition(1);
    QTest::keyClick(a, 'z');
    QCOMPARE(f.window->table().entry('A'), "Az");
    PressUndo(a, cyrillic);
    QVERIFY(ShownBy(f) == layout);
}

void UndoTest::typingInACellIsOneStepUntilTheFocusLeaves()
{
    WindowFixture f;
    f.source().setBytes("AB");
    QLineEdit* a = f.window->cells().cell('A');
    a->setFocus();
    a->selectAll();
    TypeText(a, QStringLiteral("xyz"));
    // Deleting belongs to the same run as typing: the cell goes from "A" through "xyz" to "xy",
    // and all of it is one step.
    QTest::keyClick(a, Qt::Key_Backspace);
    // The source is "AB", so "A" now decodes to "xy" and "B" is still itself.
    QCOMPARE(f.output().bytes(), "xyB");
    // Tab moves the focus on to the next cell: a new run starts there.
    QTest::keyClick(a, Qt::Key_Tab);
    QLineEdit* b = f.window->cells().cell('B');
    QCOMPARE(QApplication::focusWidget(), b);
    b->selectAll();
    TypeText(b, QStringLiteral("uv"));
    QCOMPARE(f.output().bytes(), "xyuv");

    // Ends the run in the second cell and moves the keys from the cell's own undo to the table's.
    f.window->widthSlider()->setFocus();
    PressUndo(f.window->widthSlider());
    // One undo takes back the whole run in "B", both letters and the replaced text, and leaves the
    // run in "A" alone.
    QCOMPARE(b->text(), QStringLiteral("B"));
    QCOMPARE(a->text(), QStringLiteral("xy"));
    QCOMPARE(f.output().bytes(), "xyB");
    PressUndo(f.window->widthSlider());
    QCOMPARE(a->text(), QStringLiteral("A"));
    QCOMPARE(f.window->table().entry('A'), "A");
    QCOMPARE(f.output().bytes(), "AB");
    // One redo brings back the first run only, so "B" stays plain and the output is "xyB" again,
    // not "xyuv".
    PressRedo(f.window->widthSlider(), QStringLiteral("Ctrl+Y"));
    QCOMPARE(f.window->table().entry('A'), "xy");
    QCOMPARE(f.output().bytes(), "xyB");
}

void UndoTest::undoBringsBackAnEditedCellZero()
{
    CurrentTemporaryFolder folder;
    WindowFixture f;
    QLineEdit* zero = f.window->cells().cell(0);
    zero->setFocus();
    zero->selectAll();
    TypeText(zero, QStringLiteral("Z"));
    // Closes the typing in cell 0 as one step, so that the preset after it is undone separately.
    f.window->widthSlider()->setFocus();
    RunMenuCommand(f.context(), MenuItem::PlainPreset);
    QCOMPARE(zero->text(), QStringLiteral("{0}"));

    PressUndo(f.window->widthSlider());
    QCOMPARE(zero->text(), QStringLiteral("Z"));
    // The undo restores the cell's text although the entry never held it. A history of the entries
    // alone would bring back "{0}" in the cell.
    QCOMPARE(f.window->table().entry(0), "{0}");
    // What cell 0 shows is what a zero byte of a loaded file becomes.
    QVERIFY(WriteFileBytes(folder.path("zero.txt"), QByteArray("a\0b", 3)));
    // The file is the three bytes "a", zero, "b". The zero byte is replaced while loading, so the
    // source itself already holds "Z".
    f.loadSourceFile(folder.path("zero.txt"));
    QCOMPARE(f.source().bytes(), "aZb");

    // The second step back is the typing, after which the cell and the entry agree again.
    PressUndo(f.window->widthSlider());
    QCOMPARE(zero->text(), QStringLiteral("{0}"));
    QCOMPARE(f.window->table().entry(0), "{0}");
}

void UndoTest::aNewChangeDropsWhatWasUndone()
{
    WindowFixture f;
    RunMenuCommand(f.context(), MenuItem::LayoutUpperCase);
    RunMenuCommand(f.context(), MenuItem::Undo);
    RunMenuCommand(f.context(), MenuItem::ControlsToSpace);
    // Has nothing to bring back, because the command just before it dropped the undone layout. If
    // the layout were kept, "q" would change here.
    RunMenuCommand(f.context(), MenuItem::Redo);
    QCOMPARE(f.window->table().entry('q'), "q");
    QCOMPARE(f.window->table().entry(1), " ");
    RunMenuCommand(f.context(), MenuItem::Undo);
    // A single undo is enough to restore the control code, so the redo above added no step of its
    // own.
    QCOMPARE(f.window->table().entry(1), "\x01");
    QCOMPARE(f.window->table().entry('q'), "q");
}

QTEST_MAIN(UndoTest)
#include "UndoTest.moc"
