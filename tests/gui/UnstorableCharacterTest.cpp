/*
 * Checks that a character Windows-1251 cannot hold is replaced by "?" in a cell, the substitution
 * field and both panes, so that a field never shows more than it keeps. Shown and Widget turn a
 * Field value into its text and its widget, which lets one test with data rows cover every field,
 * typed and pasted. A separate test follows the cursor through the replacement.
 */
#include "Typing.h"
#include "WindowFixture.h"

#include "ui/CellGrid.h"
#include "ui/MenuCommands.h"

#include <QClipboard>
#include <QLineEdit>

namespace {

enum class Field
{
    Cell65,
    SubstitutionField,
    SourcePane,
    OutputPane,
};

enum class Entry
{
    Typed,
    Pasted,
};

// What the field shows: the editor's own text for a pane, not the bytes the pane keeps.
QString Shown(WindowFixture& f, Field field)
{
    switch (field) {
    case Field::Cell65:
        return f.window->cells().cell(65)->text();
    case Field::SubstitutionField:
        return f.window->substitutionField()->text();
    case Field::SourcePane:
        return f.source().text();
    case Field::OutputPane:
        return f.output().text();
    }
    return {};
}

// The caller gets a pointer to a widget of the fixture and must not delete it or use it after the
// fixture is gone.
QWidget* Widget(WindowFixture& f, Field field)
{
    switch (field) {
    case Field::Cell65:
        return f.window->cells().cell(65);
    case Field::SubstitutionField:
        return f.window->substitutionField();
    case Field::SourcePane:
        return &f.source();
    case Field::OutputPane:
        return &f.output();
    }
    return nullptr;
}

} // namespace

Q_DECLARE_METATYPE(Field)
Q_DECLARE_METATYPE(Entry)

class UnstorableCharacterTest : public QObject
{
    Q_OBJECT

private slots:
    void fieldShowsWhatIsStored_data();
    void fieldShowsWhatIsStored();
    void cursorStaysAfterTheTakenText();
};

void UnstorableCharacterTest::fieldShowsWhatIsStored_data()
{
    QTest::addColumn<Field>("field");
    QTest::addColumn<Entry>("entry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("stored");

    // Of the five characters, "a", "€" and "б" have bytes in Windows-1251: 61, 88 and E1. The
    // other two become "?", and the emoji gives only one although it takes two UTF-16 units.
    const QString mixed = QStringLiteral("aä€б😀");
    const QString mixedShown = QStringLiteral("a?€б?");
    const QByteArray mixedStored("a?\x88\xE1?");
    for (const auto& [name, field] : {std::pair{"cell", Field::Cell65},
                                      std::pair{"substitution field", Field::SubstitutionField},
                                      std::pair{"source pane", Field::SourcePane},
                                      std::pair{"output pane", Field::OutputPane}}) {
        QTest::addRow("%s, typed ä", name) << field << Entry::Typed << QStringLiteral("ä")
                                           << QStringLiteral("?") << QByteArray("?");
        QTest::addRow("%s, typed mixed", name)
            << field << Entry::Typed << mixed << mixedShown << mixedStored;
        QTest::addRow("%s, pasted mixed", name)
            << field << Entry::Pasted << mixed << mixedShown << mixedStored;
        // Windows-1251 assigns no character to 0x98, yet U+0098 is kept as that byte and shown
        // unchanged, not as "?".
        QTest::addRow("%s, pasted, all in the code page", name)
            << field << Entry::Pasted << QStringLiteral("Ёж\u0098") << QStringLiteral("Ёж\u0098")
            << QByteArray("\xA8\xE6\x98");
    }
}

void UnstorableCharacterTest::fieldShowsWhatIsStored()
{
    QFETCH(Field, field);
    QFETCH(Entry, entry);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(QByteArray, stored);
    WindowFixture f;
    QWidget* widget = Widget(f, field);
    widget->setFocus();
    // A cell and the substitution field come with text of their own, which would otherwise mix
    // with the entered text.
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        line->clear();
    if (entry == Entry::Typed) {
        TypeText(widget, text);
    } else {
        QGuiApplication::clipboard()->setText(text);
        // The command is not told which field to use, so the paste depends on the focus set above.
        RunMenuCommand(f.context(), MenuItem::Paste);
    }

    QCOMPARE(Shown(f, field), shown);
    switch (field) {
    case Field::Cell65:
        QCOMPARE(QByteArray::fromStdString(f.window->table().entry(65)), stored);
        break;
    // For this field only the shown text is compared; the row's bytes go unused.
    case Field::SubstitutionField:
        break;
    case Field::SourcePane:
        QCOMPARE(QByteArray::fromStdString(f.source().bytes()), stored);
        break;
    case Field::OutputPane:
        QCOMPARE(QByteArray::fromStdString(f.output().bytes()), stored);
        break;
    }
}

void UnstorableCharacterTest::cursorStaysAfterTheTakenText()
{
    WindowFixture f;
    QLineEdit* cell = f.window->cells().cell(65);
    cell->setFocus();
    cell->clear();
    // A character outside the Basic Multilingual Plane takes two places until it becomes "?".
    TypeText(cell, QStringLiteral("😀x"));
    QCOMPARE(cell->text(), QStringLiteral("?x"));
    // The emoji and "x" take three UTF-16 units, but the "?" is one unit shorter. A cursor not
    // moved along with the text would be off by one.
    QCOMPARE(cell->cursorPosition(), 2);
    // Typing on shows that the cursor really is at the end: anywhere else the "y" would land
    // before the "x" or between the two.
    TypeText(cell, QStringLiteral("y"));
    QCOMPARE(cell->text(), QStringLiteral("?xy"));
}

QTEST_MAIN(UnstorableCharacterTest)
#include "UnstorableCharacterTest.moc"
