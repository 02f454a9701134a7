/*
 * Opens the real save question once per row, ends it in the way the row names and compares the
 * answer that comes back. The prompt returns only after the box has ended, so the watch is created
 * before the call, and its handler first records what the box shows and then ends it. The checks
 * on text, buttons and icon run afterwards on the recorded copy.
 */
#include "ModalDialogWatch.h"

#include "ui/QtPrompts.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using SaveAnswer = Prompts::SaveAnswer;

namespace {

// What the dialog showed when it came up.
struct SeenDialog
{
    QString text;
    QStringList buttons;
    QString defaultButton;
    // Starts as true, so a handler that never ran fails the check for no icon.
    bool icon = true;
};

} // namespace

class SaveTablePromptTest : public QObject
{
    Q_OBJECT

private slots:
    void answersByTheButtonChosen_data();
    void answersByTheButtonChosen();
};

void SaveTablePromptTest::answersByTheButtonChosen_data()
{
    QTest::addColumn<QString>("ending"); // a button's label, "Escape", "Enter" or "closed"
    QTest::addColumn<SaveAnswer>("answer");
    QTest::newRow("Да") << "Да" << SaveAnswer::Save;
    QTest::newRow("Нет") << "Нет" << SaveAnswer::Discard;
    QTest::newRow("Отмена") << "Отмена" << SaveAnswer::Cancel;
    QTest::newRow("Escape") << "Escape" << SaveAnswer::Cancel;
    QTest::newRow("closed") << "closed" << SaveAnswer::Cancel;
    QTest::newRow("Enter takes the default") << "Enter" << SaveAnswer::Save;
}

void SaveTablePromptTest::answersByTheButtonChosen()
{
    QFETCH(QString, ending);
    QFETCH(SaveAnswer, answer);
    QWidget parent;
    parent.show();
    QtPrompts prompts;
    prompts.setParent(&parent);

    SeenDialog seen;
    const ModalDialogWatch<QMessageBox> watch([&](QMessageBox& box) {
        seen.text = box.text();
        seen.icon = box.icon() != QMessageBox::NoIcon;
        QPushButton* chosen = nullptr;
        // For Escape, Enter and closed no label matches, so chosen stays null and the key or close
        // branches below end the box.
        for (QAbstractButton* button : box.buttons()) {
            seen.buttons << button->text();
            if (button->text() == ending)
                chosen = qobject_cast<QPushButton*>(button);
        }
        // With no default button the recorded text stays empty and the later comparison fails
        // instead of the handler crashing.
        if (box.defaultButton() != nullptr)
            seen.defaultButton = box.defaultButton()->text();
        if (chosen != nullptr)
            QTest::mouseClick(chosen, Qt::LeftButton);
        else if (ending == QLatin1String("Escape"))
            QTest::keyClick(&box, Qt::Key_Escape);
        else if (ending == QLatin1String("Enter"))
            QTest::keyClick(&box, Qt::Key_Return);
        else
            box.close();
    });

    const SaveAnswer result = prompts.askSaveTable();

    QCOMPARE(seen.text, QStringLiteral("Сохранить набор?"));
    // The platform's style decides the order of a message box's buttons, so the labels are
    // compared in sorted order.
    seen.buttons.sort();
    QCOMPARE(seen.buttons, QStringList({"Да", "Нет", "Отмена"}));
    QCOMPARE(seen.defaultButton, QStringLiteral("Да"));
    QVERIFY(!seen.icon);
    QCOMPARE(result, answer);
}

QTEST_MAIN(SaveTablePromptTest)
#include "SaveTablePromptTest.moc"
