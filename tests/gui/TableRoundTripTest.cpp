#include "TableEdit.h"
#include "TableFileDialogs.h"
#include "TestFiles.h"
#include "TestTables.h"

#include "ui/FieldLength.h"

#include <random>

namespace {

// The tables a row saves and opens again.
enum class Entries
{
    // Up to six bytes, none of them CR, LF or 0; entries 10 and 13 each its own line end or not.
    HeldByACharsetFile,
    // Up to six bytes 1-255, line breaks, backslashes, 0x98 and tabs frequent.
    Any,
    // Every entry as long as a cell holds, of bytes a charset file holds.
    LongestHeldByACharsetFile,
    // Every entry as long as a cell holds, of any bytes 1-255.
    LongestAny,
};

std::string AnyEntry(std::mt19937& random, std::size_t length)
{
    static constexpr char Tricky[] = {'\r', '\n', '\\', '\x98', '\t'};
    std::string entry(length, ' ');
    for (char& c : entry)
        c = random() % 3 == 0 ? Tricky[random() % 5] : static_cast<char>(1 + random() % 255);
    return entry;
}

SubstitutionTable RandomTable(std::mt19937& random, Entries entries)
{
    SubstitutionTable table;
    for (int code = 0; code < SubstitutionTable::Size; ++code) {
        const auto byte = static_cast<std::uint8_t>(code);
        switch (entries) {
        case Entries::HeldByACharsetFile:
            table.setEntry(byte, RandomStorableEntry(random, 6));
            break;
        case Entries::Any:
            table.setEntry(byte, AnyEntry(random, random() % 7));
            break;
        case Entries::LongestHeldByACharsetFile: {
            std::string entry;
            while (entry.size() < MaxFieldCharacters)
                entry += RandomStorableEntry(random, MaxFieldCharacters - entry.size());
            table.setEntry(byte, entry);
            break;
        }
        case Entries::LongestAny:
            table.setEntry(byte, AnyEntry(random, MaxFieldCharacters));
            break;
        }
    }
    if (entries == Entries::HeldByACharsetFile) {
        // Entries 10 and 13 may also be their own line end, which goes through its escape.
        if (random() % 2 == 0)
            table.setEntry('\n', "\n");
        if (random() % 2 == 0)
            table.setEntry('\r', "\r");
    }
    return table;
}

} // namespace

Q_DECLARE_METATYPE(Entries)

// Both kinds of table file, saved through the menu by one window and opened by another.
class TableRoundTripTest : public QObject
{
    Q_OBJECT

private slots:
    void savedTablesOpenAsThemselves_data();
    void savedTablesOpenAsThemselves();
};

void TableRoundTripTest::savedTablesOpenAsThemselves_data()
{
    QTest::addColumn<QString>("chosen");  // the name typed into the save dialog
    QTest::addColumn<QString>("written"); // the file it makes
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<int>("rounds");
    QTest::addColumn<unsigned>("seed");
    QTest::newRow("charset file, entries it holds")
        << "round"
        << "round.charset" << Entries::HeldByACharsetFile << 40 << 20261222U;
    QTest::newRow(".tbl file, any entries") << "round.tbl"
                                            << "round.tbl" << Entries::Any << 20 << 20261224U;
    QTest::newRow("charset file, every entry as long as a cell holds")
        << "long.CHARSET"
        << "long.CHARSET" << Entries::LongestHeldByACharsetFile << 1 << 1U;
    QTest::newRow(".tbl file, every entry as long as a cell holds")
        << "long.TBL"
        << "long.TBL" << Entries::LongestAny << 1 << 2U;
}

void TableRoundTripTest::savedTablesOpenAsThemselves()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QFETCH(Entries, entries);
    QFETCH(int, rounds);
    QFETCH(unsigned, seed);
    CurrentTemporaryFolder folder;
    WindowFixture saving;
    WindowFixture opening;
    std::mt19937 random(seed);
    for (int round = 0; round < rounds; ++round) {
        const SubstitutionTable table = RandomTable(random, entries);
        SetTable(*saving.window, table);
        SaveThroughTheMenu(saving, folder.path(chosen));
        OpenThroughTheMenu(opening, folder.path(written));

        QVERIFY2(opening.window->table() == table, qPrintable(QString::number(round)));
        CompareCellsWithEntries(*opening.window, table);
        QVERIFY(!saving.context().tableChanges.isUnsaved());
        QVERIFY(!opening.context().tableChanges.isUnsaved());
    }
    QCOMPARE(folder.names(), QStringList{written});
    QVERIFY(saving.prompts.messages().isEmpty());
    QVERIFY(opening.prompts.messages().isEmpty());
}

QTEST_MAIN(TableRoundTripTest)
#include "TableRoundTripTest.moc"
