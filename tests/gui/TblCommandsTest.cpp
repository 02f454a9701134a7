/*
 * Opens and saves substitution tables as .tbl text files through the menu, and opens one at
 * start-up. The extension of the name, in upper or lower case, decides between this format and the
 * charset file; the dialog's filter counts only when the name has neither extension. Each test
 * works in a temporary folder of its own, writes or saves a file there and compares the window's
 * table, its cells, the file's bytes and the messages shown. Lines that cannot be used do not stop
 * a file from opening but are gathered by kind into one message.
 */
#include "TableEdit.h"
#include "TableFileDialogs.h"
#include "TestFiles.h"
#include "TestTables.h"

#include "table/CharsetFile.h"
#include "table/Presets.h"
#include "table/TblFile.h"
#include "ui/CellGrid.h"
#include "ui/TableChanges.h"
#include "ui/WidgetText.h"

#include <QLineEdit>

using Question = ScriptedPrompts::Question;

// The scripted prompts record the messages, so a test can check both that a problem is reported
// once and that a clean run stays silent.
class TblCommandsTest : public QObject
{
    Q_OBJECT

private slots:
    void openReadsATblAndShowsTheEntries_data();
    void openReadsATblAndShowsTheEntries();
    void linesNotUnderstoodAreListedInOneMessage();
    void aLongListOfBadLinesIsCut();
    void eachKindOfProblemIsCutWithItsOwnTotal();
    void saveWritesATblWhenTheNameEndsInTbl_data();
    void saveWritesATblWhenTheNameEndsInTbl();
    void aNameWithoutExtensionTakesTheChosenFilters_data();
    void aNameWithoutExtensionTakesTheChosenFilters();
    void aTableACharsetCannotHoldIsRefusedAndCanBeSavedAsTbl();
    void tblNamedAtStartUpOpensAsTheTable();
};

// The rows vary only the name: the extension is matched in any case, and a name outside ASCII has
// to reach the file system whole.
void TblCommandsTest::openReadsATblAndShowsTheEntries_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("lower case") << "set.tbl";
    QTest::newRow("upper case") << "SET.TBL";
    QTest::newRow("Cyrillic name") << "набор.Tbl";
}

void TblCommandsTest::openReadsATblAndShowsTheEntries()
{
    QFETCH(QString, name);
    CurrentTemporaryFolder folder;
    // One file mixes what the reader accepts: a UTF-8 byte order mark, both comment styles, empty
    // lines, CR LF and bare LF, codes in either case, the "/" and "*" lines and escapes. A doubled
    // backslash here is a single one in the file.
    QVERIFY(WriteFileBytes(folder.path(name), "\xEF\xBB\xBF# a table from a hex editor\r\n"
                                              "41=\xD0\x91\r\n"     // Б
                                              "c2=\xD0\xB6\xD0\xB6" // жж
                                              "\n"
                                              "// comment\n"
                                              "\n"
                                              "0a=\\n\r\n"
                                              "/43\r\n"
                                              "*44\r\n"
                                              "45=a\\tb\\\\\\x98\r\n"));
    WindowFixture f;
    f.source().setBytes("AB");
    // The output shows "AB" through the plain table. A refresh after opening would change the A,
    // so the check of the output below would notice one.
    f.context().refreshOutput();

    OpenThroughTheMenu(f, folder.path(name));

    // Codes that the file does not name keep their plain entries.
    SubstitutionTable expected = PlainTable();
    // The file holds UTF-8 and the table Windows-1251, so D0 91 becomes the one byte C1.
    expected.setEntry(0x41, "\xC1");
    expected.setEntry(0xC2, "\xE6\xE6");
    // The escape \n stands for CR LF, not for a lone LF, and the "*" line gives the same entry.
    // The "/" line gives an empty one.
    expected.setEntry(0x0A, "\r\n");
    expected.setEntry(0x43, "");
    expected.setEntry(0x44, "\r\n");
    expected.setEntry(0x45, "a\tb\\\x98");
    QVERIFY(f.window->table() == expected);
    CompareCellsWithEntries(*f.window, expected);
    QCOMPARE(f.window->cells().cell(0x41)->text(), QStringLiteral("Б"));
    // Like a charset file, opening leaves the output to the next refresh.
    QCOMPARE(f.output().bytes(), "AB");
    QVERIFY(f.prompts.messages().isEmpty());
}

void TblCommandsTest::linesNotUnderstoodAreListedInOneMessage()
{
    CurrentTemporaryFolder folder;
    // The numbers in the message count from 1. The last line has no line break and must be read
    // all the same.
    QVERIFY(WriteFileBytes(folder.path("bad.tbl"), "41=x\r\n"     // 1
                                                   "42 = y\r\n"   // 2
                                                   "43=\\xZZ\r\n" // 3
                                                   "44=\xC3\xA9\r\n"
                                                   "8140=z\r\n"  // 5
                                                   "45=\xC1\r\n" // 6: not UTF-8
                                                   "46=\\q\r\n"  // 7
                                                   "47=ok"));
    WindowFixture f;
    OpenThroughTheMenu(f, folder.path("bad.tbl"));

    QCOMPARE(f.prompts.messages().size(), 1);
    QCOMPARE(f.prompts.messages().constFirst().first, QStringLiteral("Предупреждение"));
    const QString text = f.prompts.messages().constFirst().second;
    QVERIFY2(text.contains(folder.path("bad.tbl")), qPrintable(text));
    // Spaces round the code, a broken or unknown escape and bytes that are not UTF-8 all fall
    // under one heading. The code of two bytes and the character that Windows-1251 lacks have
    // their own.
    QVERIFY2(text.contains(QStringLiteral("Не поняты строки: 2, 3, 6, 7.")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("для нескольких байтов пропущены, в наборе ячейка у "
                                          "каждого байта своя: 5.")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("В строках 4 есть символы, которых нет в Windows-1251")),
             qPrintable(text));

    SubstitutionTable expected = PlainTable();
    expected.setEntry(0x41, "x");
    expected.setEntry(0x44, "?");
    expected.setEntry(0x47, "ok");
    QVERIFY(f.window->table() == expected);
    CompareCellsWithEntries(*f.window, expected);
}

void TblCommandsTest::aLongListOfBadLinesIsCut()
{
    CurrentTemporaryFolder folder;
    QByteArray file;
    for (int i = 0; i < 1000; ++i)
        file += "junk\n";
    QVERIFY(WriteFileBytes(folder.path("junk.tbl"), file));
    WindowFixture f;
    OpenThroughTheMenu(f, folder.path("junk.tbl"));
    QCOMPARE(f.prompts.messages().size(), 1);
    const QString text = f.prompts.messages().constFirst().second;
    // The first 20 numbers are listed and the rest only counted: 1000 - 20 = 980.
    QVERIFY2(text.contains(QStringLiteral("Не поняты строки: 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, "
                                          "12, 13, 14, 15, 16, 17, 18, 19, 20 и ещё 980.")),
             qPrintable(text));
    QVERIFY(f.window->table() == PlainTable());
}

// The limit of 20 holds for each kind separately: 100, 30 and 25 bad lines leave 80, 10 and 5
// unlisted. A limit shared by the kinds would give other totals.
void TblCommandsTest::eachKindOfProblemIsCutWithItsOwnTotal()
{
    CurrentTemporaryFolder folder;
    QByteArray file;
    for (int i = 0; i < 100; ++i) // lines 1-100: two faults that are both "not understood"
        file += i % 2 == 0 ? "junk\n" : "41=\\q\n";
    for (int i = 0; i < 30; ++i) // 101-130: a character Windows-1251 lacks
        file += "42=\xE3\x81\x82\n";
    for (int i = 0; i < 25; ++i) // 131-155
        file += "8140=x\n";
    QVERIFY(WriteFileBytes(folder.path("mixed.tbl"), file));
    WindowFixture f;
    OpenThroughTheMenu(f, folder.path("mixed.tbl"));

    QCOMPARE(f.prompts.messages().size(), 1);
    const QString text = f.prompts.messages().constFirst().second;
    // Builds the numbers as the message lists them: lines(1, 3) gives "1, 2, 3".
    const auto lines = [](int first, int last) {
        QStringList numbers;
        for (int line = first; line <= last; ++line)
            numbers.append(QString::number(line));
        return numbers.join(QStringLiteral(", "));
    };
    QVERIFY2(text.contains(QStringLiteral("Не поняты строки: %1 и ещё 80.").arg(lines(1, 20))),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("каждого байта своя: %1 и ещё 5.").arg(lines(131, 150))),
             qPrintable(text));
    QVERIFY2(
        text.contains(QStringLiteral("В строках %1 и ещё 10 есть символы").arg(lines(101, 120))),
        qPrintable(text));
    QCOMPARE(f.window->table().entry(0x42), "?");
}

void TblCommandsTest::saveWritesATblWhenTheNameEndsInTbl_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::newRow("lower case") << "set.tbl";
    QTest::newRow("upper case") << "SET.TBL";
    QTest::newRow("Cyrillic name") << "набор.tbl";
}

void TblCommandsTest::saveWritesATblWhenTheNameEndsInTbl()
{
    QFETCH(QString, chosen);
    CurrentTemporaryFolder folder;
    // The old file has to be replaced whole, and the folder must hold nothing but that name
    // afterwards, so no helper file may be left behind.
    QVERIFY(WriteFileBytes(folder.path(chosen), "old"));
    WindowFixture f;
    SaveThroughTheMenu(f, folder.path(chosen));
    QCOMPARE(folder.names(), QStringList{chosen});
    const QByteArray file = ReadFileBytes(folder.path(chosen));
    QCOMPARE(file, QByteArray::fromStdString(WriteTbl(PlainTable())));
    // Code 0A is written as \x0A because \n would be read back as CR LF. Byte 98 needs an escape
    // too, as Windows-1251 assigns it no character. The line breaks on both sides make each check
    // match a whole line.
    QVERIFY(file.contains("\r\n0A=\\x0A\r\n"));
    QVERIFY(file.contains("\r\n0D=\\r\r\n"));
    QVERIFY(file.contains("\r\n98=\\x98\r\n"));
    QVERIFY(f.prompts.messages().isEmpty());
}

// A known extension wins over the filter, so "set.charset" stays as typed under the .tbl filter.
// Any other extension counts as part of the name and gets the filter's own added: "set.txt"
// becomes "set.txt.tbl". With both kinds shown, a bare name becomes a charset file.
void TblCommandsTest::aNameWithoutExtensionTakesTheChosenFilters_data()
{
    using Filter = Prompts::TableFilter;
    QTest::addColumn<Filter>("filter");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::newRow("tbl filter, no extension") << Filter::Tbl << "set"
                                              << "set.tbl";
    QTest::newRow("tbl filter, other extension") << Filter::Tbl << "set.txt"
                                                 << "set.txt.tbl";
    QTest::newRow("tbl filter, .charset typed") << Filter::Tbl << "set.charset"
                                                << "set.charset";
    QTest::newRow("tbl filter, .TBL typed") << Filter::Tbl << "set.TBL"
                                            << "set.TBL";
    QTest::newRow("charset filter, no extension") << Filter::Charset << "set"
                                                  << "set.charset";
    QTest::newRow("charset filter, .tbl typed") << Filter::Charset << "set.tbl"
                                                << "set.tbl";
    QTest::newRow("both kinds, no extension") << Filter::Both << "set"
                                              << "set.charset";
}

void TblCommandsTest::aNameWithoutExtensionTakesTheChosenFilters()
{
    QFETCH(Prompts::TableFilter, filter);
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    CurrentTemporaryFolder folder;
    WindowFixture f;
    // An edited table gives a file unlike that of the plain one, so saving the wrong table would
    // show.
    SetEntries(*f.window, {{0x41, "\xC1"}});
    const SubstitutionTable table = f.window->table();

    SaveThroughTheMenu(f, folder.path(chosen), filter);

    QCOMPARE(folder.names(), QStringList{written});
    QVERIFY(f.prompts.messages().isEmpty());
    const std::string file = ReadFileBytes(folder.path(written)).toStdString();
    // The expected format follows the name that was written, not the filter: "set.tbl" saved under
    // the charset filter must hold .tbl text.
    QCOMPARE(file, IsTblPath(written.toStdString()) ? WriteTbl(table) : WriteCharset(table));
    QVERIFY(!f.context().tableChanges.isUnsaved());
}

void TblCommandsTest::aTableACharsetCannotHoldIsRefusedAndCanBeSavedAsTbl()
{
    CurrentTemporaryFolder folder;
    WindowFixture f;
    // A line break inside an entry is something a .tbl file can escape and a charset file cannot
    // hold.
    SetEntries(*f.window, {{5, "a\r\nb"}});
    const SubstitutionTable table = f.window->table();

    SaveThroughTheMenu(f, folder.path("set"));
    // The refusal comes before anything is left on disk, so not even an empty file appears.
    QVERIFY(folder.names().isEmpty());
    QCOMPARE(f.prompts.messages().size(), 1);
    QCOMPARE(f.prompts.messages().constFirst().first, QStringLiteral("Ошибка"));
    const QString text = f.prompts.messages().constFirst().second;
    QVERIFY2(text.startsWith(QStringLiteral("Набор не сохранён.")), qPrintable(text));
    QVERIFY2(text.endsWith(QStringLiteral("Файл .tbl хранит любой набор: сохраните его под "
                                          "именем, оканчивающимся на .tbl.")),
             qPrintable(text));

    // Without this the refusal would still be in the list when the second save is checked for
    // silence.
    f.prompts.clearMessages();
    SaveThroughTheMenu(f, folder.path("set.tbl"));
    QCOMPARE(folder.names(), QStringList{"set.tbl"});
    QVERIFY(f.prompts.messages().isEmpty());
    // A second window has only the file to go by, so equality proves what was saved and not what
    // the first window still holds.
    WindowFixture opening;
    OpenThroughTheMenu(opening, folder.path("set.tbl"));
    QVERIFY(opening.window->table() == table);
}

void TblCommandsTest::tblNamedAtStartUpOpensAsTheTable()
{
    CurrentTemporaryFolder folder;
    QVERIFY(WriteFileBytes(folder.path("start.TBL"), "41=\xD0\x90\r\n"));
    WindowFixture f;
    LoadStartupFiles(f.context(), {folder.path("start.TBL")});
    // D0 90 is the Cyrillic capital that looks like a Latin A; it becomes byte C0, and the cell
    // shows the Cyrillic letter.
    QCOMPARE(f.window->table().entry('A'), "\xC0");
    QCOMPARE(f.window->cells().cell('A')->text(), QStringLiteral("А"));
    // A file named at start-up could also be meant as text, so the source must stay empty when the
    // name ends in .tbl.
    QVERIFY(f.source().bytes().empty());
    QVERIFY(f.prompts.messages().isEmpty());
}

QTEST_MAIN(TblCommandsTest)
#include "TblCommandsTest.moc"
