/*
 * Gives the program files and cell texts that are missing, unreadable, huge or oddly formed, and
 * checks what it takes in and what it leaves alone. A data row says what to make at a path;
 * MakeFile() makes it in a temporary folder, the program loads it, and the test compares messages,
 * panes, table and cells with the row. The panes are filled beforehand, so a refused input shows
 * by the old texts still being there. A watching thread runs during the pipe rows, so that a
 * program stuck on the pipe fails the test and does not hang it. The last test lets the output
 * outgrow its limit through the table and not through a file.
 */
#include "CompareText.h"
#include "EditorText.h"
#include "MenuCommand.h"
#include "TestFiles.h"
#include "TestTables.h"
#include "WindowFixture.h"

#include "table/Decoding.h"
#include "table/Presets.h"
#include "ui/CellGrid.h"
#include "ui/FieldLength.h"
#include "ui/SourceFileCommands.h"
#include "ui/WidgetText.h"

#include <QClipboard>
#include <QLineEdit>
#include <QSlider>

#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// What a row makes at the path before the program reads it.
enum class Make
{
    // The path stays missing, though the folder it lies in is made.
    Nothing,
    Folder,
    Bytes,  // a file of the row's bytes
    Sparse, // a file of the row's size that takes no disk space
    Pipe,   // a named pipe that nothing writes to
};
// Lets addColumn() and QFETCH carry the enum in a test's data table.
Q_DECLARE_METATYPE(Make)

using CellTexts = QMap<int, QString>;
using Entries = QMap<int, QByteArray>;
using Messages = QList<QPair<QString, QString>>;

namespace {

// The longest text a cell holds: with it, 70,000 bytes of a file would make a text of 573 MB.
constexpr int LongCellText = MaxFieldCharacters;

// What the panes hold before a load. The two texts differ so that a refresh can be told from none:
// after one, the output shows the kept source and no longer the stale text.
const QByteArray KeptSource("kept source");
const QByteArray StaleOutput("stale output");

// Makes what the row asks for and returns whether that worked. The bytes matter just for Bytes and
// the size just for Sparse; the other kinds ignore both.
bool MakeFile(const QString& path, Make make, const QByteArray& bytes, qint64 size)
{
    // A row's name may have a folder in it, as "папка с пробелами/текст 1.txt" does, and neither
    // QFile nor mkfifo() makes the folders of a path.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    switch (make) {
    case Make::Nothing:
        return true;
    case Make::Folder:
        // Makes the folder at the path and another one inside it, so the folder is not empty.
        return QDir().mkpath(path + "/inner");
    case Make::Bytes:
        return WriteFileBytes(path, bytes);
    case Make::Sparse:
        return file.open(QIODevice::WriteOnly) && file.resize(size); // ftruncate
    case Make::Pipe:
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    }
    // Each case above returns, so this is reached just by a value outside the enum.
    return false;
}

// Opening a named pipe for reading waits until a writer comes. Should the program wait on
// the pipe for more than a few seconds, this opens its other end, so that the test ends and
// can tell.
class PipeUnblocker
{
public:
    // The thread is started in the constructor's body, when the mutex, the condition and the flags
    // it uses have all been constructed.
    explicit PipeUnblocker(const QString& path) : m_path(QFile::encodeName(path))
    {
        m_thread = std::thread([this] {
            std::unique_lock lock(m_mutex);
            // Returns the predicate's value: true once finish() has set the flag, false when five
            // seconds have passed without it. The predicate is also tested before the first wait,
            // so a finish() that comes before the thread gets here is not missed.
            if (m_done.wait_for(lock, std::chrono::seconds(5), [this] { return m_finished; }))
                return;
            m_needed = true;
            // Succeeds only while a reader waits in its open().
            const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
            // Closing the only writing end gives the waiting reader an end of file, so its read
            // ends as well as its open().
            if (fd >= 0)
                ::close(fd);
        });
    }
    // A check that fails between the start and finish() leaves the test early. Destroying a
    // std::thread that is still joinable would end the whole program, so the thread is joined
    // here.
    ~PipeUnblocker() { finish(); }
    // The thread holds a pointer to this object, so a copy would not be the one it watches.
    PipeUnblocker(const PipeUnblocker&) = delete;
    PipeUnblocker& operator=(const PipeUnblocker&) = delete;

    // Whether the program had waited on the pipe.
    bool finish()
    {
        // After the first call the thread is no longer joinable, so the destructor may call this
        // again and just gets the same answer.
        if (m_thread.joinable()) {
            {
                // The lock is let go at the end of this block, before join(): the woken thread
                // needs the mutex to leave its wait, and holding it here would block both for
                // good.
                const std::lock_guard lock(m_mutex);
                m_finished = true;
            }
            m_done.notify_one();
            m_thread.join();
        }
        // Read without the lock, which is sound because the thread that writes it has been joined.
        return m_needed;
    }

private:
    QByteArray m_path;
    std::mutex m_mutex;
    std::condition_variable m_done;
    // Written and read under m_mutex, since both threads use it.
    bool m_finished = false;
    bool m_needed = false;
    std::thread m_thread;
};

// The byte at index b has the value b, which the expected results count on: mid(1) leaves out the
// NUL, and mid(18) starts at the byte 18.
QByteArray AllByteValues()
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    return all;
}

// 64 MiB of letters, spaces and Cyrillic without a CR or LF.
QByteArray OneLongLine()
{
    QByteArray line(64 << 20, ' ');
    // The pattern has exactly eight bytes, so the index i % 8 stays clear of the literal's closing
    // NUL.
    for (qsizetype i = 0; i < line.size(); ++i)
        line[i] = "ab \xC0\xFF\x98\t."[i % 8];
    return line;
}

// Answers the open dialog with a file it removes before the program gets to it, as another
// program may between the dialog and the reading.
class RemovingPrompts final : public Prompts
{
public:
    // The path is given back even though its file is gone, so the program meets the failure when
    // it opens the file and not in the dialog. The other questions get an empty answer or Cancel,
    // and messages are collected for the test to read.
    explicit RemovingPrompts(QString path) : m_path(std::move(path)) {}

    ChosenTablePath askSaveCharsetPath() override { return {}; }
    QString askOpenCharsetPath() override
    {
        QFile::remove(m_path);
        return m_path;
    }
    QString askOpenTextPath() override { return QString(); }
    QString askSplitLength() override { return QString(); }
    void showMessage(const QString& title, const QString& text) override
    {
        m_messages.append({title, text});
    }
    SaveAnswer askSaveTable() override { return SaveAnswer::Cancel; }
    const QList<QPair<QString, QString>>& messages() const { return m_messages; }

private:
    QString m_path;
    QList<QPair<QString, QString>> m_messages;
};

} // namespace

// Each data row gets its own folder and window, so a table or text changed by one row does not
// reach the next. The last test's rows and body stand at the end of the file, after the main
// function.
class HostileInputTest : public QObject
{
    Q_OBJECT

private slots:
    void sourceFile_data();
    void sourceFile();
    void charsetFile_data();
    void charsetFile();
    void charsetFileRemovedAfterTheDialog();
    void anOutputAboveTheLimitLeavesTheOldOne_data();
    void anOutputAboveTheLimitLeavesTheOldOne();
};

// The cells column holds texts put into cells before the load. A refused row expects the kept
// source and the stale output; a row that loads expects the file's text in both panes, apart from
// the empty file.
void HostileInputTest::sourceFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Make>("make");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<CellTexts>("cells");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("output");

    const CellTexts plain;
    QTest::newRow("missing path") << "missing.txt" << Make::Nothing << QByteArray() << 0LL << plain
                                  << true << KeptSource << StaleOutput;
    QTest::newRow("folder") << "folder" << Make::Folder << QByteArray() << 0LL << plain << true
                            << KeptSource << StaleOutput;
    // An empty file is no error: there is no message and the source keeps its text, but the output
    // is made anew from that source, which the plain table leaves as it is.
    QTest::newRow("empty file: the output is refreshed")
        << "empty.txt" << Make::Bytes << QByteArray() << 0LL << plain << false << KeptSource
        << KeptSource;
    const QByteArray all = AllByteValues();
    // A NUL byte comes into the source as the three characters "{0}" and the other 255 bytes as
    // themselves, which makes 258 bytes of the file's 256.
    const QByteArray allLoaded = "{0}" + all.mid(1);
    QTest::newRow("all 256 byte values")
        << "all.bin" << Make::Bytes << all << 0LL << plain << false << allLoaded << allLoaded;
    // The length 6 is given because a QByteArray made from the literal alone would stop at the
    // first NUL. The lone CRs stay as they are and get no LF.
    QTest::newRow("NUL bytes and lone CRs")
        << "nul.bin" << Make::Bytes << QByteArray("\0\r\0\rx\r", 6) << 0LL << plain << false
        << QByteArray("{0}\r{0}\rx\r") << QByteArray("{0}\r{0}\rx\r");
    const QByteArray line = OneLongLine();
    QTest::newRow("64 MiB without a line break")
        << "line.txt" << Make::Bytes << line << 0LL << plain << false << line << line;
    QTest::newRow("named pipe") << "pipe" << Make::Pipe << QByteArray() << 0LL << plain << true
                                << KeptSource << StaleOutput;
    // 3 GiB is 3,221,225,472, more than a signed 32-bit number holds, so the size is counted in 64
    // bits throughout.
    QTest::newRow("sparse file reported as 3 GiB")
        << "sparse.bin" << Make::Sparse << QByteArray() << (3LL << 30) << plain << true
        << KeptSource << StaleOutput;
    QTest::newRow("sparse file a byte over 256 MiB")
        << "over.bin" << Make::Sparse << QByteArray() << (256LL << 20) + 1 << plain << true
        << KeptSource << StaleOutput;
    // 70,000 bytes whose cell holds 8,192 characters would make a text of 573 MB.
    QTest::newRow("cells that make the text too long")
        << "long cells.txt" << Make::Bytes << QByteArray(70000, 'x') << 0LL
        << CellTexts{{'x', QString(LongCellText, u'y')}} << true << KeptSource << StaleOutput;
    QTest::newRow("Cyrillic and spaces in the path")
        << "папка с пробелами/текст 1.txt" << Make::Bytes << QByteArray("ok\r\n") << 0LL << plain
        << false << QByteArray("ok\r\n") << QByteArray("ok\r\n");
    QTest::newRow("missing, Cyrillic and spaces in the path")
        << "папка с пробелами/нет такого.txt" << Make::Nothing << QByteArray() << 0LL << plain
        << true << KeptSource << StaleOutput;
}

void HostileInputTest::sourceFile()
{
    QFETCH(QString, name);
    QFETCH(Make, make);
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, size);
    QFETCH(CellTexts, cells);
    QFETCH(bool, refused);
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, output);
    CurrentTemporaryFolder folder;
    const QString path = folder.path(name);
    QVERIFY(MakeFile(path, make, bytes, size));
    WindowFixture f;
    // setText() does not count as the user's edit and emits no textEdited(). The table therefore
    // stays plain, as the check near the end expects, while the load is still refused because of
    // the cell's long text.
    for (auto cell = cells.cbegin(); cell != cells.cend(); ++cell)
        f.window->cells().cell(cell.key())->setText(cell.value());
    f.source().setBytes(KeptSource.toStdString());
    f.output().setBytes(StaleOutput.toStdString());

    std::optional<PipeUnblocker> unblocker;
    // Constructed in place, since the object can be neither copied nor moved, and before the load,
    // which is what it has to watch.
    if (make == Make::Pipe)
        unblocker.emplace(path);
    f.loadSourceFile(path);
    // Asked right after the load, so that the time the comparisons take does not count towards the
    // five seconds.
    QVERIFY2(!unblocker || !unblocker->finish(), "the loading waited on the pipe");

    const Messages message{{"error", "Error reading\n" + path}};
    QCOMPARE(f.prompts.messages(), refused ? message : Messages());
    COMPARE_TEXT(f.source().bytes(), source.toStdString());
    COMPARE_TEXT(f.output().bytes(), output.toStdString());
    COMPARE_TEXT(EditorBytes(f.source()), source.toStdString());
    COMPARE_TEXT(EditorBytes(f.output()), output.toStdString());
    // Loading a source leaves the table alone, whether the file is taken or refused.
    QVERIFY(f.window->table() == PlainTable());
    // Laying out a line of megabytes takes the editor seconds; the window never shows it.
    f.source().setBytes("");
    f.output().setBytes("");
}

// The written column lists just the entries that the file changes; all others must stay as in the
// plain table. A refused file and an entry kept out therefore add nothing to it.
void HostileInputTest::charsetFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Make>("make");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<Entries>("written");
    // Entries whose text in the file is longer than a cell holds: the file's other lines apply.
    QTest::addColumn<QList<int>>("keptOut");

    QTest::newRow("missing path") << "missing.charset" << Make::Nothing << QByteArray() << 0LL
                                  << true << Entries{} << QList<int>{};
    QTest::newRow("folder") << "folder.charset" << Make::Folder << QByteArray() << 0LL << true
                            << Entries{} << QList<int>{};
    QTest::newRow("empty file writes nothing") << "empty.charset" << Make::Bytes << QByteArray()
                                               << 0LL << false << Entries{} << QList<int>{};
    // A line without an index reads as index 0.
    QTest::newRow("a blank line empties entry 0")
        << "blank.charset" << Make::Bytes << QByteArray("\r\n") << 0LL << false << Entries{{0, ""}}
        << QList<int>{};
    // The lines: "" (ended by NUL), bytes 1-9, bytes 11-12, bytes 14-255; none starts with
    // digits, so each goes to entry 0, and the last one wins from its fifth byte on.
    QTest::newRow("all 256 byte values")
        << "all.charset" << Make::Bytes << AllByteValues() << 0LL << false
        << Entries{{0, AllByteValues().mid(18)}} << QList<int>{};
    // 10,485,760 characters for entry 65, followed by a short line for entry 66, which shows that
    // reading goes on behind the long line.
    const QByteArray tenMiB(10 << 20, 'q');
    QTest::newRow("a 10 MiB line is kept out")
        << "long.charset" << Make::Bytes << "065=" + tenMiB + "\r\n066=b\r\n"
        << 0LL << false << Entries{{66, "b"}} << QList<int>{65};
    const QByteArray longest(LongCellText, 'q');
    // This row and the next hold the limit from both sides: 8,192 characters are taken, 8,193 are
    // not.
    QTest::newRow("a line of the longest entry a cell holds")
        << "longest.charset" << Make::Bytes << "065=" + longest + "\r\n"
        << 0LL << false << Entries{{65, longest}} << QList<int>{};
    QTest::newRow("entries a character longer than a cell holds are kept out")
        << "longer.charset" << Make::Bytes
        << "065=" + longest + "q\r\n066=b\r\n067=" + longest + "q\r\n"
        << 0LL << false << Entries{{66, "b"}} << QList<int>{65, 67};
    // The codes of a .tbl file are hexadecimal, so 41 here is the cell that the message calls 65.
    QTest::newRow("a .tbl entry longer than a cell holds is kept out")
        << "long.tbl" << Make::Bytes << "41=" + longest + "q\n42=b\n"
        << 0LL << false << Entries{{0x42, "b"}} << QList<int>{0x41};
    // Built with '|' and then replaced, because a QByteArray made from a literal with a NUL in it
    // would end there.
    const QByteArray nulEnded = QByteArray("065=a|066=b|").replace('|', '\0');
    QTest::newRow("NUL bytes end lines") << "nul.charset" << Make::Bytes << nulEnded << 0LL << false
                                         << Entries{{65, "a"}, {66, "b"}} << QList<int>{};
    QTest::newRow("lone CRs end lines")
        << "cr.charset" << Make::Bytes << QByteArray("065=a\r066=b\r") << 0LL << false
        << Entries{{65, "a"}, {66, "b"}} << QList<int>{};
    // The index is read from the first three characters only, the text after the fourth:
    // "%11" is 3, and "11111=w" its text.
    QTest::newRow("indices -5, 999, $FF, %11111111")
        << "indices.charset" << Make::Bytes
        << QByteArray("-5=x\r\n999=y\r\n$FF=z\r\n%11111111=w\r\n") << 0LL << false
        << Entries{{255, "z"}, {3, "11111=w"}} << QList<int>{};
    QTest::newRow("named pipe") << "pipe.charset" << Make::Pipe << QByteArray() << 0LL << true
                                << Entries{} << QList<int>{};
    QTest::newRow("sparse file reported as 3 GiB")
        << "sparse.charset" << Make::Sparse << QByteArray() << (3LL << 30) << true << Entries{}
        << QList<int>{};
    QTest::newRow("Cyrillic and spaces in the path")
        << "мой набор/набор 1.charset" << Make::Bytes << QByteArray("065=\xC6\r\n") << 0LL << false
        << Entries{{65, "\xC6"}} << QList<int>{};
}

void HostileInputTest::charsetFile()
{
    QFETCH(QString, name);
    QFETCH(Make, make);
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, size);
    QFETCH(bool, refused);
    QFETCH(Entries, written);
    QFETCH(QList<int>, keptOut);
    CurrentTemporaryFolder folder;
    const QString path = folder.path(name);
    QVERIFY(MakeFile(path, make, bytes, size));
    WindowFixture f;
    // With the output stale, the last check can tell that opening a charset file does not refresh
    // it, even in the rows that change the entries of A and B.
    f.source().setBytes("AB");
    f.output().setBytes(StaleOutput.toStdString());

    // The answer has to be ready before the command, which asks for the path while it runs.
    f.prompts.answer(ScriptedPrompts::Question::OpenCharsetPath, path);
    std::optional<PipeUnblocker> unblocker;
    if (make == Make::Pipe)
        unblocker.emplace(path);
    QVERIFY(ChooseMenuCommand(*f.window, MenuItem::OpenCharset));
    QVERIFY2(!unblocker || !unblocker->finish(), "the reading waited on the pipe");

    const Messages message{{"Ошибка", "Ошибка чтения\n" + path}};
    // A row with entries kept out expects one warning that names them all; the file as a whole is
    // not refused, and its other lines are checked below like those of any row.
    if (keptOut.isEmpty()) {
        QCOMPARE(f.prompts.messages(), refused ? message : Messages());
    } else {
        QStringList codes;
        for (int code : keptOut)
            codes << QString::number(code);
        QCOMPARE(f.prompts.messages().size(), 1);
        QCOMPARE(f.prompts.messages().constFirst().first, QStringLiteral("Предупреждение"));
        const QString& text = f.prompts.messages().constFirst().second;
        // "Ячейка 65 не изменена", "Ячейки 65, 67 не изменены"
        QVERIFY2(text.contains(QStringLiteral(" ") + codes.join(QStringLiteral(", ")) +
                               QStringLiteral(" не измен")),
                 qPrintable(text));
        QVERIFY2(text.contains(QString::number(MaxFieldCharacters)), qPrintable(text));
        QVERIFY(text.endsWith(path));
    }
    SubstitutionTable expected = PlainTable();
    for (auto e = written.cbegin(); e != written.cend(); ++e)
        expected.setEntry(e.key(), e.value().toStdString());
    QVERIFY(f.window->table() == expected);
    // The table and the cells are two places that hold an entry, so both are compared, over all
    // 256 codes and not just those written.
    for (int code = 0; code < 256; ++code) {
        const QString entry = ToWidgetText(expected.entry(code));
        QCOMPARE(f.window->cells().cell(code)->text(), entry);
    }
    QCOMPARE(f.output().bytes(), StaleOutput.toStdString());
}

void HostileInputTest::charsetFileRemovedAfterTheDialog()
{
    CurrentTemporaryFolder folder;
    const QString path = folder.path("gone.charset");
    QVERIFY(WriteFileBytes(path, "065=x\r\n"));
    // The window is built by hand because these prompts have to act when asked. They are declared
    // before it and so outlive it.
    RemovingPrompts prompts(path);
    MainWindow window(prompts);
    QVERIFY(ChooseMenuCommand(window, MenuItem::OpenCharset));
    // The same message as for a file that was missing from the start.
    const Messages message{{"Ошибка", "Ошибка чтения\n" + path}};
    QCOMPARE(prompts.messages(), message);
    QVERIFY(window.table() == PlainTable());
    QCOMPARE(window.cells().cell(65)->text(), QStringLiteral("A"));
}

// The main function needs just the class declared above, so the remaining test may be defined
// below it.
QTEST_MAIN(HostileInputTest)
#include "HostileInputTest.moc"

enum class Grow
{
    PasteIntoCell,   // the most a cell holds, 8,192 characters, pasted into cell 97
    CharsetAtStart,  // a charset file named at start, with an entry 97 of 8,192 characters
    PasteAtWidthOne, // 171 characters pasted into cell 97: 171 MiB, and CR LF after each
};
Q_DECLARE_METATYPE(Grow)

void HostileInputTest::anOutputAboveTheLimitLeavesTheOldOne_data()
{
    QTest::addColumn<Grow>("grow");
    QTest::addColumn<qint64>("sourceBytes"); // of the letter a
    // Each of the 1,048,576 letters would become 8,192 characters, 8 GiB in all.
    QTest::newRow("8,192 characters pasted into a cell, 1 MiB of source")
        << Grow::PasteIntoCell << (qint64{1} << 20);
    QTest::newRow("a charset file with an entry of 8,192 characters named at start, 1 MiB of "
                  "scrolly.txt")
        << Grow::CharsetAtStart << (qint64{1} << 20);
    // The text alone would be 171 MiB. At width 1 each character is followed by CR LF, so three
    // bytes stand for one and the output would be 513 MiB.
    QTest::newRow("171 characters pasted into a cell at width 1, 1 MiB of source")
        << Grow::PasteAtWidthOne << (qint64{1} << 20);
}

void HostileInputTest::anOutputAboveTheLimitLeavesTheOldOne()
{
    QFETCH(Grow, grow);
    QFETCH(qint64, sourceBytes);
    CurrentTemporaryFolder folder;
    const std::string source(static_cast<std::size_t>(sourceBytes), 'a');
    WindowFixture f;
    if (grow == Grow::CharsetAtStart) {
        // Only the charset file is named to LoadStartupFiles(); scrolly.txt is found by its name,
        // and the checks below expect it in the source pane.
        QVERIFY(WriteFileBytes(folder.path("scrolly.txt"), QByteArray::fromStdString(source)));
        QVERIFY(WriteFileBytes(folder.path("big.charset"),
                               "097=" + QByteArray(LongCellText, 'y') + "\r\n"));
        LoadStartupFiles(f.context(), {folder.path("big.charset")});
    } else {
        f.source().setBytes(source);
        // The width is set before the refresh, so that the output to be kept is already wrapped as
        // the row asks.
        f.window->widthSlider()->setValue(grow == Grow::PasteAtWidthOne ? 1 : 0);
        f.context().refreshOutput();
        QLineEdit* cell = f.window->cells().cell('a');
        cell->setFocus();
        // The paste has to replace the cell's "a". Without the selection it would be added to it,
        // and the entry would be a character longer than the row says.
        cell->selectAll();
        const int length = grow == Grow::PasteIntoCell ? LongCellText : 171;
        QGuiApplication::clipboard()->setText(QString(length, u'x'));
        QVERIFY(ChooseMenuCommand(*f.window, MenuItem::Paste));
    }

    // The message is posted and not shown during the refresh, so it has to be delivered before the
    // prompts are read.
    f.showPostedMessages();
    QCOMPARE(f.prompts.messages().size(), 1);
    QCOMPARE(f.prompts.messages().constFirst().first, QStringLiteral("Ошибка"));
    QVERIFY(
        f.prompts.messages().constFirst().second.startsWith(QStringLiteral("Вывод не обновлён")));
    // The output is the source through the plain table, as the last refresh that fitted left
    // it; the table keeps what the user gave it.
    QCOMPARE(f.source().bytes().size(), source.size());
    // Taken from the slider so that it also holds for the row that starts from files, which sets
    // no width itself.
    const auto width = static_cast<std::size_t>(f.window->widthSlider()->value());
    QVERIFY(f.output().bytes() == DecodeAndWrap(source, PlainTable(), width));
    const std::size_t entry = grow == Grow::PasteAtWidthOne ? 171 : LongCellText;
    QCOMPARE(f.window->table().entry('a').size(), entry);
}
