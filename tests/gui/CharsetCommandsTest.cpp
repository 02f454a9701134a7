/*
 * Checks saving the substitution table as a .charset file and reading it back, from the menu and
 * from the names given at start-up. The format has a line for each code: three digits, an equals
 * sign, the entry in Windows-1251 bytes, then CR LF. Tests run in a temporary current folder and
 * compare whole files, folder listings and the exact messages, so a stray file or an extra prompt
 * fails them. A failed or refused save must leave the old file and the table as they were. Opening
 * changes the table and cells, but leaves the output for a later refresh.
 */
#include "TableEdit.h"
#include "TableFileDialogs.h"
#include "TestFiles.h"
#include "TestTables.h"

#include "ui/CellGrid.h"
#include "ui/SourceFileCommands.h"
#include "ui/WidgetText.h"

#include <QLineEdit>

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using Question = ScriptedPrompts::Question;
using Entries = QMap<int, QByteArray>;

namespace {

// The file the plain preset saves as, built line by line from what the format says.
QByteArray PlainCharsetFile()
{
    QByteArray file;
    // A raw LF or CR would end its line early, so the entries of 10 and 13 are written as
    // bracketed numbers. Other control characters stand as they are: code 9 gives "009=", a tab
    // and CR LF.
    for (int code = 0; code < 256; ++code) {
        const QByteArray entry = code == 0    ? QByteArray("{0}")
                                 : code == 10 ? QByteArray("[10]")
                                 : code == 13 ? QByteArray("[13]")
                                              : QByteArray(1, static_cast<char>(code));
        file += QByteArray::number(code).rightJustified(3, '0') + '=' + entry + "\r\n";
    }
    return file;
}

} // namespace

class CharsetCommandsTest : public QObject
{
    Q_OBJECT

private slots:
    void saveWritesEveryEntryAsALine();
    void saveAddsTheExtension_data();
    void saveAddsTheExtension();
    void saveReplacesAnExistingFile();
    void unstorableTableIsNotSaved_data();
    void unstorableTableIsNotSaved();
    void failedSaveIsReported_data();
    void failedSaveIsReported();
    void cancelledDialogsDoNothing();
    void openChangesOnlyTheWrittenCells();
    void unreadableCharsetIsReported_data();
    void unreadableCharsetIsReported();
    void utf8CharsetIsReadAsWindows1251WithOneWarning();
    void charsetNamedAtStartUpOpensAsTheTable();
    void charsetNamedAtStartUpLeavesScrollyRaw();
    void openDialogFindsANameThatIsNotUtf8_data();
    void openDialogFindsANameThatIsNotUtf8();
};

void CharsetCommandsTest::saveWritesEveryEntryAsALine()
{
    CurrentTemporaryFolder folder;
    WindowFixture f;
    f.source().setBytes("A");
    // A text that no decoding of "A" would give, so that a refresh caused by saving would show.
    f.output().setBytes("stale");
    SaveThroughTheMenu(f, folder.path("plain.charset"));

    const QByteArray file = ReadFileBytes(folder.path("plain.charset"));
    QVERIFY(file.startsWith("000={0}\r\n001=\x01\r\n"));
    QVERIFY(file.contains("\r\n009=\t\r\n010=[10]\r\n011=\x0B\r\n"));
    QVERIFY(file.contains("\r\n013=[13]\r\n"));
    QVERIFY(file.contains("\r\n065=A\r\n"));
    QVERIFY(file.endsWith("\r\n255=\xFF\r\n"));
    // The checks above point to the broken part of the format; this one covers the remaining lines
    // too.
    QCOMPARE(file, PlainCharsetFile());
    // Saving changes nothing in the window.
    QVERIFY(f.window->table() == PlainTable());
    QCOMPARE(f.output().bytes(), "stale");
    QVERIFY(f.prompts.messages().isEmpty());
}

// The extension counts in any letter case, but it needs its dot and must end the name. Otherwise
// it is added after whatever is there, so x.txt becomes x.txt.charset and keeps its first
// extension.
void CharsetCommandsTest::saveAddsTheExtension_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("saved");
    QTest::newRow("no extension") << QStringLiteral("set") << QStringLiteral("set.charset");
    QTest::newRow(".CHARSET kept")
        << QStringLiteral("SET.CHARSET") << QStringLiteral("SET.CHARSET");
    QTest::newRow(".Charset with Cyrillic kept")
        << QStringLiteral("набор.Charset") << QStringLiteral("набор.Charset");
    QTest::newRow(".txt") << QStringLiteral("x.txt") << QStringLiteral("x.txt.charset");
    QTest::newRow("just the eight characters")
        << QStringLiteral(".charset") << QStringLiteral(".charset");
    QTest::newRow("charset without the dot")
        << QStringLiteral("charset") << QStringLiteral("charset.charset");
    QTest::newRow("one character more")
        << QStringLiteral("a.charsets") << QStringLiteral("a.charsets.charset");
}

void CharsetCommandsTest::saveAddsTheExtension()
{
    QFETCH(QString, chosen);
    QFETCH(QString, saved);
    CurrentTemporaryFolder folder;
    WindowFixture f;
    SaveThroughTheMenu(f, folder.path(chosen));
    // The folder must hold this one file, which also rules out a leftover under the chosen name or
    // a temporary one.
    QCOMPARE(folder.names(), QStringList{saved});
    QCOMPARE(ReadFileBytes(folder.path(saved)), PlainCharsetFile());
}

void CharsetCommandsTest::saveReplacesAnExistingFile()
{
    CurrentTemporaryFolder folder;
    // The new file is 1800 bytes: 253 lines of 7, one of 9 for code 0 and two of 10 for codes 10
    // and 13. The old one is longer, so an overwrite that did not cut it would leave a tail.
    QVERIFY(WriteFileBytes(folder.path("set.charset"), QByteArray(20000, 'o')));
    WindowFixture f;
    SaveThroughTheMenu(f, folder.path("set"));
    QCOMPARE(ReadFileBytes(folder.path("set.charset")), PlainCharsetFile());
    QCOMPARE(folder.names(), QStringList{"set.charset"});
    QVERIFY(f.prompts.messages().isEmpty());
}

// Tables that would not come back the same from a file. A line end can be stored only as the whole
// entry of its own code, LF in cell 10 or CR in cell 13; elsewhere, or with more text beside it,
// it would break the line.
void CharsetCommandsTest::unstorableTableIsNotSaved_data()
{
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<QString>("says");
    QTest::newRow("line ends in cells 5 and 20")
        << Entries{{5, "a\nb"}, {20, "\r"}} << "Ячейки 5, 20 содержат перевод строки";
    QTest::newRow("LF in cell 13") << Entries{{13, "\n"}} << "Ячейка 13 содержит перевод строки";
    QTest::newRow("CR LF in cell 10")
        << Entries{{10, "\r\n"}} << "Ячейка 10 содержит перевод строки";
    // The length is given because the literal alone would be cut at its zero byte.
    QTest::newRow("zero byte in cell 7") << Entries{{7, QByteArray("x\0", 2)}} << "Ячейка 7";
    // Without the refusal this literal text would be read back as LF, since the file writes the
    // real line end the same way.
    QTest::newRow("the escape [10] in cell 10")
        << Entries{{10, "[10]"}}
        << "Ячейка 10 содержит «[10]», а при чтении набора этот текст "
           "станет переводом строки.";
    QTest::newRow("the escape [13] in cell 13")
        << Entries{{13, "[13]"}} << "Ячейка 13 содержит «[13]»";
}

void CharsetCommandsTest::unstorableTableIsNotSaved()
{
    QFETCH(Entries, entries);
    QFETCH(QString, says);
    CurrentTemporaryFolder folder;
    QVERIFY(WriteFileBytes(folder.path("set.charset"), "old"));
    WindowFixture f;
    // Starts from the plain table and alters just the listed entries, so the message can name no
    // other cell.
    ChangeTable(*f.window, [&entries](SubstitutionTable& table) {
        for (auto e = entries.cbegin(); e != entries.cend(); ++e)
            table.setEntry(static_cast<std::uint8_t>(e.key()), e.value().toStdString());
    });
    // A copy taken before the save, to show afterwards that the refusal changed nothing.
    const SubstitutionTable table = f.window->table();

    SaveThroughTheMenu(f, folder.path("set"));

    // The refusal has to come before the file is touched, or the old contents would be lost.
    QCOMPARE(ReadFileBytes(folder.path("set.charset")), QByteArray("old"));
    QCOMPARE(folder.names(), QStringList{"set.charset"});
    QCOMPARE(f.prompts.messages().size(), 1);
    QCOMPARE(f.prompts.messages().constFirst().first, QStringLiteral("Ошибка"));
    const QString text = f.prompts.messages().constFirst().second;
    QVERIFY2(text.startsWith(QStringLiteral("Набор не сохранён.")), qPrintable(text));
    // The rows give only the part of the message that matters to them, so this looks for it within
    // the whole text.
    QVERIFY2(text.contains(says), qPrintable(text));
    QVERIFY(f.window->table() == table);
}

void CharsetCommandsTest::failedSaveIsReported_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("the folder is a file") << "parent is a file";
    QTest::newRow("the disk takes no more bytes") << "write fails";
    QTest::newRow("the folder is gone") << "folder gone";
}

// Three ways for a save to fail, with one outcome: the same message, and files left as they were.
void CharsetCommandsTest::failedSaveIsReported()
{
    QFETCH(QString, fault);
    CurrentTemporaryFolder folder;
    QVERIFY(WriteFileBytes(folder.path("file"), "a file"));
    QVERIFY(WriteFileBytes(folder.path("set.charset"), "old"));
    WindowFixture f;
    QVERIFY(QDir(folder.path()).mkpath("gone"));
    // Made and removed again in all rows, so that the listing expected at the end is the same for
    // each.
    QVERIFY(QDir(folder.path("gone")).removeRecursively());
    // A name under "file" cannot be created because a file is no folder. The third choice is a
    // good path, and there the failure has to come from the writing.
    const QString chosen = folder.path(fault == "parent is a file" ? "file/set"
                                       : fault == "folder gone"    ? "gone/set"
                                                                   : "set");
    if (fault == "write fails") {
        // The limit lives only as long as this block, so the checks below run without it. The 1800
        // bytes of the plain table do not fit in it.
        const FileSizeLimit limit(16);
        SaveThroughTheMenu(f, chosen);
    } else {
        SaveThroughTheMenu(f, chosen);
    }
    // The message names the path with its extension added, which is the file that was tried and
    // not the name as chosen.
    const QPair<QString, QString> message{QStringLiteral("Ошибка"),
                                          QStringLiteral("Ошибка создания файла\n") + chosen +
                                              QStringLiteral(".charset")};
    QCOMPARE(f.prompts.messages(), QList{message});
    // With the failed write this is the file being replaced, so its old bytes must survive until
    // the new ones are complete.
    QCOMPARE(ReadFileBytes(folder.path("set.charset")), QByteArray("old"));
    QCOMPARE(ReadFileBytes(folder.path("file")), QByteArray("a file"));
    QCOMPARE(folder.names(), (QStringList{"file", "set.charset"}));
}

void CharsetCommandsTest::cancelledDialogsDoNothing()
{
    CurrentTemporaryFolder folder;
    WindowFixture f;
    // An empty path is what the dialog gives when it is cancelled.
    SaveThroughTheMenu(f, QString());
    OpenThroughTheMenu(f, QString());
    QVERIFY(folder.names().isEmpty());
    QVERIFY(f.prompts.messages().isEmpty());
    QVERIFY(f.window->table() == PlainTable());
}

void CharsetCommandsTest::openChangesOnlyTheWrittenCells()
{
    CurrentTemporaryFolder folder;
    // Codes -05 and 999 lie outside 0 to 255 and are skipped without a message. The line of 999
    // ends in LF alone, and the line after it must still be read. "066=" is a written entry that
    // happens to be empty, unlike a code the file leaves out.
    QVERIFY(WriteFileBytes(folder.path("part.charset"),
                           "065=x\r\n066=\r\n-05=q\r\n999=z\n200=\xC6\xC6\r\n"));
    WindowFixture f;
    f.source().setBytes("ABz\xC8");
    // Gives the output a decoding by the plain table, which must still be there after the file is
    // opened.
    f.context().refreshOutput();
    // Cell 0 may differ from entry 0; a file that does not write entry 0 leaves it so.
    f.window->cells().cell(0)->setText(QStringLiteral("Z"));

    OpenThroughTheMenu(f, folder.path("part.charset"));

    SubstitutionTable expected = PlainTable();
    expected.setEntry(65, "x");
    expected.setEntry(66, "");
    expected.setEntry(200, "\xC6\xC6");
    QVERIFY(f.window->table() == expected);
    QCOMPARE(f.window->cells().cell(0)->text(), QStringLiteral("Z"));
    // Starts at 1 because cell 0 was made to differ from its entry above.
    for (int code = 1; code < 256; ++code)
        QCOMPARE(f.window->cells().cell(code)->text(), ToWidgetText(expected.entry(code)));
    QCOMPARE(f.window->cells().cell(200)->text(), QStringLiteral("ЖЖ"));
    // The output keeps the previous decoding until something refreshes it.
    QCOMPARE(f.output().bytes(), "ABz\xC8");
    f.context().refreshOutput();
    // A becomes x, B is dropped, z has no line in the file and stays, and C8, which is code 200,
    // becomes two C6 bytes.
    QCOMPARE(f.output().bytes(), "xz\xC6\xC6");
    QVERIFY(f.prompts.messages().isEmpty());
}

void CharsetCommandsTest::unreadableCharsetIsReported_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing file") << "missing.charset";
    QTest::newRow("folder") << "folder.charset";
    QTest::newRow("missing, Cyrillic and spaces in the path") << "мой набор/нет.charset";
}

void CharsetCommandsTest::unreadableCharsetIsReported()
{
    QFETCH(QString, name);
    CurrentTemporaryFolder folder;
    // A folder with the right extension exists but cannot be read as a file, so it must fail just
    // as a missing name does.
    QVERIFY(QDir(folder.path()).mkpath("folder.charset"));
    WindowFixture f;
    const QString path = folder.path(name);
    OpenThroughTheMenu(f, path);
    const QPair<QString, QString> message{QStringLiteral("Ошибка"),
                                          QStringLiteral("Ошибка чтения\n") + path};
    QCOMPARE(f.prompts.messages(), QList{message});
    QVERIFY(f.window->table() == PlainTable());
    // The cells are checked besides the table, since a failed read could have altered either one.
    CompareCellsWithEntries(*f.window, PlainTable());
}

void CharsetCommandsTest::utf8CharsetIsReadAsWindows1251WithOneWarning()
{
    CurrentTemporaryFolder folder;
    // Б, В and ё in UTF-8, where a Windows-1251 file would hold one byte each.
    QVERIFY(WriteFileBytes(folder.path("utf8.charset"),
                           "065=\xD0\x91\r\n066=\xD0\x92\r\n067=\xD1\x91\r\n"));
    WindowFixture f;
    OpenThroughTheMenu(f, folder.path("utf8.charset"));

    // The warning does not stop the loading: both bytes of the letter go into the entry as they
    // are.
    QCOMPARE(f.window->table().entry('A'), "\xD0\x91");
    // In Windows-1251 the bytes D0 and 91 are the letter Р and an opening quotation mark.
    QCOMPARE(f.window->cells().cell('A')->text(), QStringLiteral("Р‘"));
    QCOMPARE(f.window->table().entry('C'), "\xD1\x91");
    // Three lines hold UTF-8 letters, yet the file gets one message as a whole.
    QCOMPARE(f.prompts.messages().size(), 1);
    QCOMPARE(f.prompts.messages().constFirst().first, QStringLiteral("Предупреждение"));
    const QString text = f.prompts.messages().constFirst().second;
    QVERIFY2(text.contains(QStringLiteral("похож на UTF-8")), qPrintable(text));
    QVERIFY2(text.endsWith(folder.path("utf8.charset")), qPrintable(text));
}

void CharsetCommandsTest::charsetNamedAtStartUpOpensAsTheTable()
{
    CurrentTemporaryFolder folder;
    QVERIFY(WriteFileBytes(folder.path("layout.CHARSET"), "065=\xC0\r\n"));
    WindowFixture f;
    // The extension decides, in any letter case, that the name goes to the table and not to the
    // source pane.
    LoadStartupFiles(f.context(), {folder.path("layout.CHARSET")});
    QCOMPARE(f.window->table().entry('A'), "\xC0");
    QCOMPARE(f.window->cells().cell('A')->text(), QStringLiteral("А"));
    QVERIFY(f.source().bytes().empty());
    QVERIFY(f.prompts.messages().isEmpty());

    LoadStartupFiles(f.context(), {folder.path("missing.charset")});
    // No message was there before this call, so the one counted here comes from the missing file.
    QCOMPARE(f.prompts.messages().size(), 1);
    QCOMPARE(f.prompts.messages().constFirst().second,
             QStringLiteral("Ошибка чтения\n") + folder.path("missing.charset"));
}

void CharsetCommandsTest::charsetNamedAtStartUpLeavesScrollyRaw()
{
    // scrolly.txt holds what the panes held; through the new table's cells it would come back
    // altered, and the next press of the button would write the altered text.
    CurrentTemporaryFolder folder;
    QVERIFY(WriteFileBytes(folder.path("scrolly.txt"), "AB\r\n"));
    QVERIFY(WriteFileBytes(folder.path("koi.charset"), "065=Z\r\n"));
    WindowFixture f;
    // No argument names scrolly.txt; start-up picks it up from the current folder by itself.
    LoadStartupFiles(f.context(), {folder.path("koi.charset")});
    // Read through the new table, the text would be "ZB" here, the same as the output below.
    QCOMPARE(QByteArray::fromStdString(f.source().bytes()), QByteArray("AB\r\n"));
    QCOMPARE(f.window->table().entry('A'), "Z");
    QCOMPARE(f.window->cells().cell('A')->text(), QStringLiteral("Z"));
    // The output shows the text through the table that was named.
    QCOMPARE(QByteArray::fromStdString(f.output().bytes()), QByteArray("ZB\r\n"));
    QVERIFY(f.prompts.messages().isEmpty());
}

void CharsetCommandsTest::openDialogFindsANameThatIsNotUtf8_data()
{
    // File names are kept as bytes because a QString could not carry these names to the disk
    // unchanged.
    QTest::addColumn<QByteArray>("meant");         // the file the answer means, as bytes
    QTest::addColumn<QList<QByteArray>>("others"); // more files there, as bytes
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("opened");

    // "Текст.charset" and "Набор" in Windows-1251; Qt lists neither, and decodes each byte of
    // them to U+FFFD.
    const QByteArray text("\xD2\xE5\xEA\xF1\xF2.charset");
    // The bytes of a folder name, put before the file name below so that both parts of the path
    // need matching.
    const QByteArray set("\xCD\xE0\xE1\xEE\xF0");
    // Five letters, so five replacement characters; the ASCII extension is decoded as usual.
    const QString lost = QString(5, QChar(0xFFFD)) + QStringLiteral(".charset");
    QTest::newRow("answered as the name shows")
        << text << QList<QByteArray>{} << QStringLiteral("Текст.charset") << true;
    QTest::newRow("answered as Qt decodes it") << text << QList<QByteArray>{} << lost << true;
    QTest::newRow("in a folder named so too")
        << set + "/" + text << QList<QByteArray>{} << QStringLiteral("Набор/Текст.charset") << true;
    // Both files could be meant by this answer, and the one whose name matches exactly in UTF-8
    // must win.
    QTest::newRow("a UTF-8 name that looks the same comes first")
        << QByteArray("Текст.charset") << QList<QByteArray>{text} << QStringLiteral("Текст.charset")
        << true;
    // The answer fits both files equally well, so neither may be opened and the read is reported
    // as failed.
    QTest::newRow("two names Qt decodes alike")
        << text << QList<QByteArray>{"\xC0\xC1\xC2\xC3\xC4.charset"} << lost << false;
}

void CharsetCommandsTest::openDialogFindsANameThatIsNotUtf8()
{
    QFETCH(QByteArray, meant);
    QFETCH(QList<QByteArray>, others);
    QFETCH(QString, answer);
    QFETCH(bool, opened);
    CurrentTemporaryFolder folder;
    const QByteArray here = QFile::encodeName(folder.path()) + "/";
    // Uses the system calls directly, since they take the name as raw bytes. The texts written
    // hold no zero byte, so strlen gives their full length.
    const auto writeBytes = [](const QByteArray& path, const char* text) {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        return fd >= 0 && ::write(fd, text, std::strlen(text)) == ssize_t(std::strlen(text)) &&
               ::close(fd) == 0;
    };
    // The folder's name is bytes too, so it is made with mkdir from the part before the slash.
    if (meant.contains('/'))
        QVERIFY(::mkdir((here + meant.left(meant.indexOf('/'))).constData(), 0755) == 0);
    QVERIFY(writeBytes(here + meant, "065=Z\r\n"));
    // The other files map A to W and the meant one to Z, so the entry tells which file was opened;
    // A means none was.
    for (const QByteArray& other : others)
        QVERIFY(writeBytes(here + other, "065=W\r\n"));
    WindowFixture f;

    OpenThroughTheMenu(f, folder.path(answer));

    QCOMPARE(f.window->table().entry('A'), opened ? "Z" : "A");
    using Messages = QList<QPair<QString, QString>>;
    // The message repeats the path as it was answered, not the bytes of any file found on the
    // disk.
    const Messages refused{
        {QStringLiteral("Ошибка"), QStringLiteral("Ошибка чтения\n") + folder.path(answer)}};
    QCOMPARE(f.prompts.messages(), opened ? Messages() : refused);
}

QTEST_MAIN(CharsetCommandsTest)
#include "CharsetCommandsTest.moc"
