/*
 * Opens the real input dialog for the split length, types into its field, ends it and compares the
 * returned text. The call returns only when the dialog is over, so the watch is set up first, and
 * its handler records the title, label and prefilled text before it touches the field. The answer
 * is the raw text of the field, or nothing when the dialog is dismissed.
 */
#include "ModalDialogWatch.h"

#include "ui/QtPrompts.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

// What the dialog showed when it came up.
struct SeenDialog
{
    QString title;
    QString label;
    QString field;
};

enum class Ending
{
    Enter,
    Escape,
    Close,
};

} // namespace

class SplitLengthPromptTest : public QObject
{
    Q_OBJECT

private slots:
    void answersWhatTheFieldHoldsOrNothing_data();
    void answersWhatTheFieldHoldsOrNothing();
};

void SplitLengthPromptTest::answersWhatTheFieldHoldsOrNothing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Ending>("ending");
    QTest::addColumn<QString>("answer");
    // A null typed value leaves the field alone, while an empty one, as in the third row, clears
    // it.
    QTest::newRow("Enter on the prefilled field") << QString() << Ending::Enter << "0032";
    QTest::newRow("typed over, Enter") << "12abc" << Ending::Enter << "12abc";
    QTest::newRow("emptied, Enter") << "" << Ending::Enter << "";
    QTest::newRow("Escape") << QString() << Ending::Escape << "";
    QTest::newRow("typed, then Escape") << "7" << Ending::Escape << "";
    QTest::newRow("closed") << "7" << Ending::Close << "";
}

void SplitLengthPromptTest::answersWhatTheFieldHoldsOrNothing()
{
    QFETCH(QString, typed);
    QFETCH(Ending, ending);
    QFETCH(QString, answer);
    QWidget parent;
    parent.show();
    QtPrompts prompts;
    prompts.setParent(&parent);

    SeenDialog seen;
    const ModalDialogWatch<QInputDialog> watch([&](QInputDialog& dialog) {
        auto* field = dialog.findChild<QLineEdit*>();
        const auto* label = dialog.findChild<QLabel*>();
        // Taken before any typing, so the field's text is the prefilled one in every row.
        seen = {dialog.windowTitle(), label ? label->text() : QString(),
                field ? field->text() : QString()};
        if (field != nullptr && !typed.isNull()) {
            // Without clearing the field first, the typed text could join the prefilled 0032 and
            // not replace it.
            field->selectAll();
            QTest::keyClick(field, Qt::Key_Delete);
            QTest::keyClicks(field, typed);
        }
        // If the field is missing the dialog gets the key, so it can still end and the test fails
        // on its checks instead of hanging.
        QWidget* target = field ? static_cast<QWidget*>(field) : &dialog;
        switch (ending) {
        case Ending::Enter:
            QTest::keyClick(target, Qt::Key_Return);
            break;
        case Ending::Escape:
            QTest::keyClick(target, Qt::Key_Escape);
            break;
        case Ending::Close:
            dialog.close();
            break;
        }
    });

    const QString result = prompts.askSplitLength();

    QCOMPARE(seen.title, QStringLiteral("Введите длину текста"));
    QCOMPARE(seen.label, QStringLiteral("длина строки"));
    QCOMPARE(seen.field, QStringLiteral("0032"));
    // Escape, closing and Enter on an emptied field all give an empty text, so a caller cannot
    // tell them apart.
    QCOMPARE(result, answer);
}

QTEST_MAIN(SplitLengthPromptTest)
#include "SplitLengthPromptTest.moc"
