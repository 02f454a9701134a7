/*
 * Checks when ending the program asks whether to save the substitution table: not when the table
 * is as it was at the start or as a file holds it, but otherwise yes, with the answer deciding
 * between ending and going back. A test brings the table into a state by typing, menu commands or
 * files, scripts the answers to the dialogs, ends the window through EndBy and looks at what was
 * asked and whether the window is still visible. Answers must be scripted before the step that
 * asks for them. Files live in a temporary folder made anew for each run.
 */
#include "MenuCommand.h"
#include "TestFiles.h"
#include "Typing.h"
#include "WindowFixture.h"

#include "table/CharsetFile.h"
#include "table/Presets.h"
#include "ui/CellGrid.h"
#include "ui/MenuCommands.h"

#include <QLineEdit>
#include <QWindow>

using Question = ScriptedPrompts::Question;

namespace {

// Asks the window to end in one of the three ways a user has.
void EndBy(WindowFixture& f, const QString& way)
{
    if (way == QLatin1String("Escape")) {
        QWidget* focused = QApplication::focusWidget();
        // The key goes to the focused widget, as a real one would, or to the window when nothing
        // has the focus.
        QTest::keyClick(focused != nullptr ? focused : f.window.get(), Qt::Key_Escape);
        // The program acts on the key once the key is handled.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    } else if (way == QLatin1String("Выход")) {
        // A QVERIFY that fails in this helper leaves the helper alone: the test is marked as
        // failed, but its function runs on.
        QVERIFY(ChooseMenuCommand(*f.window, MenuItem::Exit));
    } else {
        // A widget has no window handle until its native window exists, so this has to hold before
        // the call below.
        QVERIFY(f.window->windowHandle() != nullptr);
        f.window->windowHandle()->close(); // what the close button does
    }
}

// Types over cell 65, which changes entry 65.
void EditCell(WindowFixture& f, const QString& text)
{
    // 65 is the code of "A", so in a plain table the entry holds "A" before the typing.
    TypeIntoCell(f.window->cells(), 65, text);
}

} // namespace

class QuitQuestionTest : public QObject
{
    Q_OBJECT

private slots:
    void anUnchangedTableEndsWithoutAQuestion_data();
    void anUnchangedTableEndsWithoutAQuestion();
    void aChangedTableAsksFirst_data();
    void aChangedTableAsksFirst();
    void afterGoingBackTheQuestionComesAgain();
    void anEditAFileLeftAloneIsStillAskedFor_data();
    void anEditAFileLeftAloneIsStillAskedFor();
};

void QuitQuestionTest::anUnchangedTableEndsWithoutAQuestion_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("way");
    QTest::newRow("right after start, Escape") << ""
                                               << "Escape";
    QTest::newRow("right after start, Выход") << ""
                                              << "Выход";
    QTest::newRow("right after start, close button") << ""
                                                     << "close button";
    QTest::newRow("changed and saved") << "save"
                                       << "Escape";
    QTest::newRow("changed, then a whole table opened") << "open"
                                                        << "Выход";
    // What the file leaves alone was saved before: opening both files again gives the table.
    QTest::newRow("a file over some entries opened") << "open part"
                                                     << "Escape";
    QTest::newRow("typed, then undone") << "undo"
                                        << "close button";
    QTest::newRow("typed back to what the cell held") << "retype"
                                                      << "Escape";
    // Cell 0 is no entry, and a table file does not hold it.
    QTest::newRow("only cell 0 edited") << "cell 0"
                                        << "Escape";
}

void QuitQuestionTest::anUnchangedTableEndsWithoutAQuestion()
{
    QFETCH(QString, before);
    QFETCH(QString, way);
    CurrentTemporaryFolder folder;
    WindowFixture f;
    if (before == QLatin1String("save")) {
        // The edit is saved to a file, which makes the changed table the one that needs no
        // question.
        EditCell(f, QStringLiteral("x"));
        f.prompts.answer(Question::SaveCharsetPath, folder.path("t.charset"));
        QVERIFY(ChooseMenuCommand(*f.window, MenuItem::SaveCharset));
    } else if (before == QLatin1String("open")) {
        EditCell(f, QStringLiteral("x"));
        // The file holds a whole plain table with entry 66 as "y". Opening it also puts entry 65
        // back to "A", so nothing of the edit before it is left.
        SubstitutionTable whole;
        ApplyPreset(whole, PresetType::Plain);
        whole.setEntry(66, "y");
        QVERIFY(WriteFileBytes(folder.path("t.charset"),
                               QByteArray::fromStdString(WriteCharset(whole))));
        f.prompts.answer(Question::OpenCharsetPath, folder.path("t.charset"));
        QVERIFY(ChooseMenuCommand(*f.window, MenuItem::OpenCharset));
    } else if (before == QLatin1String("open part")) {
        // The .tbl code is hexadecimal: 42 is entry 66. No edit comes before, so the only
        // difference from the start is the one this file holds.
        QVERIFY(WriteFileBytes(folder.path("t.tbl"), "42=y\r\n"));
        f.prompts.answer(Question::OpenCharsetPath, folder.path("t.tbl"));
        QVERIFY(ChooseMenuCommand(*f.window, MenuItem::OpenCharset));
    } else if (before == QLatin1String("undo")) {
        EditCell(f, QStringLiteral("xy"));
        // One undo has to take back both letters for the table to be unchanged again.
        QVERIFY(ChooseMenuCommand(*f.window, MenuItem::Undo));
    } else if (before == QLatin1String("retype")) {
        // The cell holds "xA"; Home and Delete take off the "x" and leave the "A" it began with.
        // The question thus depends on what the table holds, not on whether anything was typed.
        EditCell(f, QStringLiteral("xA"));
        QTest::keyClick(f.window->cells().cell(65), Qt::Key_Home);
        QTest::keyClick(f.window->cells().cell(65), Qt::Key_Delete);
        QCOMPARE(f.window->table().entry(65), "A");
    } else if (before == QLatin1String("cell 0")) {
        QLineEdit* zero = f.window->cells().cell(0);
        zero->setFocus();
        TypeText(zero, QStringLiteral("z"));
    }
    EndBy(f, way);
    // No answer to the save question is scripted in this test, so a question that came would be
    // listed here.
    QVERIFY(f.prompts.unexpected().isEmpty());
    QVERIFY(f.prompts.allAnswered());
    QVERIFY(!f.window->isVisible());
}

void QuitQuestionTest::aChangedTableAsksFirst_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("savePath"); // the save dialog's answer; null when it is not asked
    QTest::addColumn<bool>("ends");
    QTest::addColumn<bool>("messaged");
    QTest::newRow("Нет: ends, nothing saved") << "Escape"
                                              << "Нет" << QString() << true << false;
    QTest::newRow("Отмена: goes back") << "Выход"
                                       << "Отмена" << QString() << false << false;
    // The path is given without an extension; the test then looks for "saved.charset".
    QTest::newRow("Да: saves, then ends") << "close button"
                                          << "Да"
                                          << "saved" << true << false;
    // Here the save dialog is asked for and cancelled, which is not the same as the null path of
    // the rows where it never comes. Nothing is saved, so the window must not end.
    QTest::newRow("Да, save dialog cancelled: goes back") << "Escape"
                                                          << "Да"
                                                          << "" << false << false;
    // The folder in this path does not exist, so the file cannot be created. That brings an error
    // message, and the table must not be lost by ending.
    QTest::newRow("Да, the save fails: goes back") << "Выход"
                                                   << "Да"
                                                   << "no such folder/saved" << false << true;
}

void QuitQuestionTest::aChangedTableAsksFirst()
{
    QFETCH(QString, way);
    QFETCH(QString, answer);
    QFETCH(QString, savePath);
    QFETCH(bool, ends);
    QFETCH(bool, messaged);
    CurrentTemporaryFolder folder;
    WindowFixture f;
    f.source().setBytes("AB");
    EditCell(f, QStringLiteral("Щ"));
    // A copy taken before the question, to compare with the table afterwards.
    const SubstitutionTable table = f.window->table();

    f.prompts.answer(Question::SaveTable, answer);
    // A null path scripts no answer, so a save dialog would then count as unexpected. An empty one
    // answers as a cancelled dialog does, and any other is placed in the test's own folder.
    if (!savePath.isNull())
        f.prompts.answer(Question::SaveCharsetPath,
                         savePath.isEmpty() ? QString() : folder.path(savePath));
    EndBy(f, way);
    QVERIFY(f.prompts.unexpected().isEmpty());
    QVERIFY(f.prompts.allAnswered());
    QCOMPARE(!f.window->isVisible(), ends);
    QCOMPARE(f.prompts.messages().size(), messaged ? 1 : 0);
    if (messaged)
        QVERIFY(f.prompts.messages().constFirst().second.startsWith(
            QStringLiteral("Ошибка создания файла\n")));
    // The table is as the user left it, and is in the file exactly when "Да" saved it.
    QVERIFY(f.window->table() == table);
    // "Щ" is D9 in Windows-1251, so "AB" is shown as D9 and "B". The literal is cut in two because
    // "B" is a hexadecimal digit and would be read as part of the escape.
    QCOMPARE(f.output().bytes(), "\xD9"
                                 "B");
    const bool saved = savePath == QLatin1String("saved");
    QCOMPARE(QFile::exists(folder.path("saved.charset")), saved);
    if (saved)
        QCOMPARE(ReadFileBytes(folder.path("saved.charset")),
                 QByteArray::fromStdString(WriteCharset(table)));
    // Counts the files too, so a failed or cancelled save may leave nothing behind under another
    // name.
    QCOMPARE(folder.names().size(), saved ? 1 : 0);
}

void QuitQuestionTest::afterGoingBackTheQuestionComesAgain()
{
    WindowFixture f;
    EditCell(f, QStringLiteral("x"));
    // Going back must not mark the table as saved or the question as settled: the second attempt
    // to end needs an answer of its own.
    f.prompts.answer(Question::SaveTable, QStringLiteral("Отмена"));
    EndBy(f, QStringLiteral("Escape"));
    QVERIFY(f.window->isVisible());
    // Still at work: the window takes edits as before.
    EditCell(f, QStringLiteral("y"));
    QCOMPARE(f.window->table().entry(65), "y");
    f.prompts.answer(Question::SaveTable, QStringLiteral("Нет"));
    EndBy(f, QStringLiteral("close button"));
    QVERIFY(f.prompts.unexpected().isEmpty());
    QVERIFY(f.prompts.allAnswered());
    QVERIFY(!f.window->isVisible());
}

void QuitQuestionTest::anEditAFileLeftAloneIsStillAskedFor_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("file");
    // The two formats write the code of entry 66 differently: 066 in decimal here, 42 in
    // hexadecimal in a .tbl file.
    QTest::newRow("charset file of another entry") << "t.charset" << QByteArray("066=y\r\n");
    QTest::newRow(".tbl file of another entry") << "t.tbl" << QByteArray("42=y\r\n");
    // Code 41 is entry 65, the edited one, but its value cannot be read. The line changes nothing,
    // so the edit is still unsaved although the file names its entry.
    QTest::newRow(".tbl line for the entry not understood")
        << "t.tbl" << QByteArray("41=\\xZZ\r\n42=y\r\n");
}

// Opening a file that leaves the edited entry as it is must not count that edit as saved.
void QuitQuestionTest::anEditAFileLeftAloneIsStillAskedFor()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, file);
    CurrentTemporaryFolder folder;
    WindowFixture f;
    // The edit has to come before the file is opened: the test is whether opening wipes out the
    // memory of it.
    EditCell(f, QStringLiteral("x"));
    QVERIFY(WriteFileBytes(folder.path(name), file));
    f.prompts.answer(Question::OpenCharsetPath, folder.path(name));
    QVERIFY(ChooseMenuCommand(*f.window, MenuItem::OpenCharset));
    // Proves that the file was taken in, so the question below does not come merely because the
    // opening failed.
    QCOMPARE(f.window->table().entry(66), "y");
    f.prompts.clearMessages();

    f.prompts.answer(Question::SaveTable, QStringLiteral("Отмена"));
    EndBy(f, QStringLiteral("Escape"));
    QVERIFY(f.prompts.unexpected().isEmpty());
    // The scripted answer was used, which shows that the question was asked.
    QVERIFY(f.prompts.allAnswered());
    QVERIFY(f.window->isVisible());
    QCOMPARE(f.window->table().entry(65), "x");
}

QTEST_MAIN(QuitQuestionTest)
#include "QuitQuestionTest.moc"
