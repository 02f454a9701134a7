// Which entries count as set by hand, and so are kept by a guess and checked by a crib: those
// the user typed into their cells and no command has written over since. An undo and a redo
// take the marks along with the entries.
#include "MenuCommand.h"
#include "TestFiles.h"
#include "Typing.h"
#include "WindowFixture.h"

#include "ui/CellGrid.h"
#include "ui/MenuCommands.h"
#include "ui/TableChanges.h"

#include <QLineEdit>

#include <utility>

using Question = ScriptedPrompts::Question;

namespace {

// The cells typed into: the edges of the ranges that the commands write (the control codes,
// tab, LF and CR, the ASCII letters, the upper half, the Cyrillic letters).
constexpr int Typed[] = {1,   9,   10,  13,  31,  32,  48,  65,  90,  97,       122,
                         127, 128, 152, 168, 184, 192, 223, 224, 255, 0x41 + 7, 0x61 + 7};
// No command writes this entry.
const std::string HandSet = "\xA7\xA7"; // §§

// How a row's command is carried out, with its file or field ready.
struct Command
{
    MenuItem item;
    Question question = Question::OpenCharsetPath; // for the items that open a file
    QByteArray file = {};                          // for those, the file's bytes
    const char* fileName = nullptr;
    QString substitution = {}; // the substitution field's text, for SubstitutionString
};

} // namespace

Q_DECLARE_METATYPE(Command)

class GivenEntriesTest final : public QObject
{
    Q_OBJECT

private slots:
    void aCommandThatWritesOverAHandSetEntryTakesItsMark_data();
    void aCommandThatWritesOverAHandSetEntryTakesItsMark();
};

void GivenEntriesTest::aCommandThatWritesOverAHandSetEntryTakesItsMark_data()
{
    QTest::addColumn<Command>("command");
    const std::pair<MenuItem, const char*> commands[] = {
        {MenuItem::PlainPreset, "Простой набор"},
        {MenuItem::ControlsToSpace, "Убрать коды 0-31"},
        {MenuItem::ControlsToSpaceExceptTabCrLf, "Заменить коды 0-31 кроме 09/10/13 пробелами"},
        {MenuItem::ControlsToEmptyExceptTabCrLf, "Убрать коды 0-31 кроме 09/10/13"},
        {MenuItem::LayoutUpperCase, "QWERTY/ЯВЕРТЫ"},
        {MenuItem::LayoutLowerCase, "qwerty/яверты"},
        {MenuItem::CodePageKoi8R, "KOI8-R"},
        {MenuItem::CodePageKoi8U, "KOI8-U"},
        {MenuItem::CodePageCp866, "CP866"},
        {MenuItem::CodePageIso8859_5, "ISO-8859-5"},
        {MenuItem::CodePageMacCyrillic, "Mac Cyrillic"},
        {MenuItem::CodePageWindows1251, "Windows-1251"},
    };
    for (const auto& [item, name] : commands)
        QTest::newRow(name) << Command{item};
    QTest::newRow("Подстановка") << Command{.item = MenuItem::SubstitutionString,
                                            .substitution = QStringLiteral("abcdefghijklmnop")};
    QTest::newRow("a charset file") << Command{.item = MenuItem::OpenCharset,
                                               .file = QByteArray("065=y\r\n224=z\r\n"),
                                               .fileName = "t.charset"};
    QTest::newRow("a .tbl file") << Command{
        .item = MenuItem::OpenCharset, .file = QByteArray("0A=y\r\nC0=z\r\n"), .fileName = "t.tbl"};
}

void GivenEntriesTest::aCommandThatWritesOverAHandSetEntryTakesItsMark()
{
    QFETCH(Command, command);
    CurrentTemporaryFolder folder;
    WindowFixture f;
    for (const int code : Typed)
        TypeIntoCell(f.window->cells(), code, QString::fromUtf8("§§"));
    f.window->cells().cell(0)->setFocus();
    const TableChanges& changes = f.context().tableChanges;
    for (const int code : Typed) {
        QCOMPARE(f.window->table().entry(code), HandSet);
        QVERIFY(changes.givenEntries()[code]);
    }
    const TableChanges::Cells typed = changes.givenEntries();

    if (!command.substitution.isEmpty())
        f.window->substitutionField()->setText(command.substitution);
    if (command.fileName != nullptr) {
        QVERIFY(WriteFileBytes(folder.path(command.fileName), command.file));
        f.prompts.answer(command.question, folder.path(command.fileName));
    }
    QVERIFY(ChooseMenuCommand(*f.window, command.item));
    QVERIFY(f.prompts.unexpected().isEmpty());

    // An entry is still set by hand exactly when it still holds what the user typed.
    const auto expectMarks = [&] {
        int overwritten = 0;
        for (int code = 0; code < 256; ++code) {
            const bool handSet = typed[code] && f.window->table().entry(code) == HandSet;
            overwritten += typed[code] && !handSet;
            if (changes.givenEntries()[code] != handSet)
                return QString("entry %1 %2 set by hand").arg(code).arg(handSet ? "is" : "is not");
        }
        return overwritten > 0 ? QString() : QStringLiteral("the command wrote over no entry");
    };
    QCOMPARE(expectMarks(), QString());
    RunMenuCommand(f.context(), MenuItem::Undo);
    QCOMPARE(changes.givenEntries(), typed);
    RunMenuCommand(f.context(), MenuItem::Redo);
    QCOMPARE(expectMarks(), QString());
}

QTEST_MAIN(GivenEntriesTest)
#include "GivenEntriesTest.moc"
