/*
 * Chooses code pages from the window's menu and checks that the table then turns text of that code
 * page into Windows-1251. One choice must replace all 256 entries, rewrite the cells and refresh
 * the output, while the source bytes stay as they were. A byte whose character Windows-1251 lacks
 * comes out as its hexadecimal code in braces. The later tests leave a code page again, by the
 * plain preset or by Undo, which must take back the whole table in one step.
 */
#include "MenuCommand.h"
#include "WindowFixture.h"

#include "table/CodePages.h"
#include "table/Presets.h"
#include "ui/CellGrid.h"
#include "ui/WidgetText.h"

#include <QLineEdit>

class CodePageMenuTest : public QObject
{
    Q_OBJECT

private slots:
    void choosingACodePageFillsTheTableAndTheCells_data();
    void choosingACodePageFillsTheTableAndTheCells();
    void plainPresetUndoesACodePage();
    void aCodePageIsOneStepUndoTakesBack();
};

void CodePageMenuTest::choosingACodePageFillsTheTableAndTheCells_data()
{
    QTest::addColumn<MenuItem>("item");
    QTest::addColumn<CodePage>("codePage");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("output");
    // "привет" in each code page, and a byte whose character Windows-1251 lacks.
    QTest::newRow("KOI8-R") << MenuItem::CodePageKoi8R << CodePage::Koi8R
                            << QByteArray("\xD0\xD2\xC9\xD7\xC5\xD4\x80")
                            << QByteArray("\xEF\xF0\xE8\xE2\xE5\xF2{80}");
    // Here the last byte does have a counterpart: 0xA4 is є in KOI8-U, and Windows-1251 has that
    // letter at 0xBA.
    QTest::newRow("KOI8-U") << MenuItem::CodePageKoi8U << CodePage::Koi8U
                            << QByteArray("\xD0\xD2\xC9\xD7\xC5\xD4\xA4")
                            << QByteArray("\xEF\xF0\xE8\xE2\xE5\xF2\xBA");
    QTest::newRow("CP866") << MenuItem::CodePageCp866 << CodePage::Cp866
                           << QByteArray("\xAF\xE0\xA8\xA2\xA5\xE2\xB0")
                           << QByteArray("\xEF\xF0\xE8\xE2\xE5\xF2{B0}");
    QTest::newRow("ISO-8859-5") << MenuItem::CodePageIso8859_5 << CodePage::Iso8859_5
                                << QByteArray("\xDF\xE0\xD8\xD2\xD5\xE2\x98")
                                << QByteArray("\xEF\xF0\xE8\xE2\xE5\xF2{98}");
    // Mac Cyrillic keeps these six small letters at the same codes as Windows-1251, so only the
    // last byte shows a conversion: 0x80 is А and becomes 0xC0.
    QTest::newRow("Mac Cyrillic") << MenuItem::CodePageMacCyrillic << CodePage::MacCyrillic
                                  << QByteArray("\xEF\xF0\xE8\xE2\xE5\xF2\x80")
                                  << QByteArray("\xEF\xF0\xE8\xE2\xE5\xF2\xC0");
    // Windows-1251 assigns no character to 0x98, but its own table passes the byte through instead
    // of writing {98}.
    QTest::newRow("Windows-1251") << MenuItem::CodePageWindows1251 << CodePage::Windows1251
                                  << QByteArray("\xEF\xF0\xE8\xE2\xE5\xF2\x98")
                                  << QByteArray("\xEF\xF0\xE8\xE2\xE5\xF2\x98");
}

void CodePageMenuTest::choosingACodePageFillsTheTableAndTheCells()
{
    QFETCH(MenuItem, item);
    QFETCH(CodePage, codePage);
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, output);
    WindowFixture f;
    // Something else in the table first, cell 0 included, so that every entry must change.
    QVERIFY(ChooseMenuCommand(*f.window, MenuItem::LayoutUpperCase));
    f.window->cells().cell(0)->setText(QStringLiteral("zero"));
    f.source().setBytes(source.toStdString());

    QVERIFY(ChooseMenuCommand(*f.window, item));

    const SubstitutionTable expected = CodePageTable(codePage);
    QVERIFY(f.window->table() == expected);
    // Cell 0 is included, so the "zero" put there by hand must be overwritten. Opening a charset
    // file that does not name code 0 would leave it.
    for (int code = 0; code < 256; ++code)
        QCOMPARE(f.window->cells().cell(code)->text(), ToWidgetText(expected.entry(code)));
    QCOMPARE(QByteArray::fromStdString(f.output().bytes()), output);
    QCOMPARE(QByteArray::fromStdString(f.source().bytes()), source);
    QVERIFY(f.prompts.messages().isEmpty());
}

void CodePageMenuTest::plainPresetUndoesACodePage()
{
    WindowFixture f;
    QVERIFY(ChooseMenuCommand(*f.window, MenuItem::CodePageCp866));
    QVERIFY(ChooseMenuCommand(*f.window, MenuItem::PlainPreset));
    SubstitutionTable plain;
    ApplyPreset(plain, PresetType::Plain);
    QVERIFY(f.window->table() == plain);
    // CP866 has А at 0x80, so seeing Ђ, the Windows-1251 character, shows that the cells were
    // reset along with the table.
    QCOMPARE(f.window->cells().cell(0x80)->text(), QStringLiteral("Ђ"));
}

void CodePageMenuTest::aCodePageIsOneStepUndoTakesBack()
{
    WindowFixture f;
    QVERIFY(ChooseMenuCommand(*f.window, MenuItem::LayoutUpperCase));
    const SubstitutionTable layout = f.window->table();
    f.source().setBytes("q\xC1");
    QVERIFY(ChooseMenuCommand(*f.window, MenuItem::CodePageKoi8R));
    // 0xC1 is а in KOI8-R, hence 0xE0, and q is no longer replaced as the layout would do.
    QCOMPARE(f.output().bytes(), "q\xE0");

    QVERIFY(ChooseMenuCommand(*f.window, MenuItem::Undo));
    QVERIFY(f.window->table() == layout);
    QCOMPARE(f.window->cells().cell(0xC1)->text(), QStringLiteral("Б"));
    // With the layout back, q gives Я, which is 0xDF, and 0xC1 stays Б. Undo must refresh the
    // output itself, since nothing else here does.
    QCOMPARE(f.output().bytes(), "\xDF\xC1");
    QVERIFY(ChooseMenuCommand(*f.window, MenuItem::Redo));
    QVERIFY(f.window->table() == CodePageTable(CodePage::Koi8R));
}

QTEST_MAIN(CodePageMenuTest)
#include "CodePageMenuTest.moc"
