/*
 * Drives the Qt file dialogs that QtPrompts opens for tables, checking both what they offer and
 * which answer comes back. Each test sets up its ModalDialogWatch before asking for a path,
 * because the asking call returns only after the dialog has closed; until then the watch's
 * callback is what reads the dialog or acts in it.
 */
#include "ModalDialogWatch.h"
#include "TestFiles.h"

#include "ui/QtPrompts.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

namespace {

// What the file dialog showed when it came up, recorded from inside its event loop and checked
// after it has closed.
struct SeenDialog
{
    QString title;
    QStringList filters;
    QString selectedFilter;
    QString folder;
};

enum class Dialog
{
    Open,
    Save,
};

} // namespace

class TableDialogsTest : public QObject
{
    Q_OBJECT

private slots:
    void bothDialogsOfferCharsetAndTblFiles_data();
    void bothDialogsOfferCharsetAndTblFiles();
    void saveTellsTheFilterTheNameWasChosenWith_data();
    void saveTellsTheFilterTheNameWasChosenWith();
};

void TableDialogsTest::bothDialogsOfferCharsetAndTblFiles_data()
{
    QTest::addColumn<Dialog>("dialog");
    QTest::addColumn<QString>("title");
    QTest::newRow("open") << Dialog::Open << QStringLiteral("Открыть файл");
    QTest::newRow("save") << Dialog::Save << QStringLiteral("Сохранить файл как");
}

void TableDialogsTest::bothDialogsOfferCharsetAndTblFiles()
{
    QFETCH(Dialog, dialog);
    QFETCH(QString, title);
    QWidget parent;
    parent.show();
    QtPrompts prompts;
    prompts.setParent(&parent);

    // Filled by reference from the callback, so it has to outlive the watch. If no dialog came up
    // it stays empty and the title comparison fails.
    SeenDialog seen;
    const ModalDialogWatch<QFileDialog> watch([&](QFileDialog& shown) {
        seen = {shown.windowTitle(), shown.nameFilters(), shown.selectedNameFilter(),
                shown.directory().absolutePath()};
        // Ends the dialog's event loop, so that the asking call can return. A cancelled dialog is
        // expected to answer with an empty path.
        shown.reject();
    });

    const QString answer =
        dialog == Dialog::Open ? prompts.askOpenCharsetPath() : prompts.askSaveCharsetPath().path;

    QCOMPARE(answer, QString());
    QCOMPARE(seen.title, title);
    const QStringList filters = {QStringLiteral("Наборы (*.charset *.tbl)"),
                                 QStringLiteral("Charset (*.charset)"),
                                 QStringLiteral("Tbl (*.tbl)")};
    QCOMPARE(seen.filters, filters);
    QCOMPARE(seen.selectedFilter, filters.constFirst());
    QCOMPARE(seen.folder, QDir::currentPath());
}

void TableDialogsTest::saveTellsTheFilterTheNameWasChosenWith_data()
{
    using Filter = Prompts::TableFilter;
    QTest::addColumn<QString>("shown");
    QTest::addColumn<Filter>("filter");
    QTest::newRow("both") << "Наборы (*.charset *.tbl)" << Filter::Both;
    QTest::newRow("charset") << "Charset (*.charset)" << Filter::Charset;
    QTest::newRow("tbl") << "Tbl (*.tbl)" << Filter::Tbl;
}

void TableDialogsTest::saveTellsTheFilterTheNameWasChosenWith()
{
    QFETCH(QString, shown);
    QFETCH(Prompts::TableFilter, filter);
    // The name typed below is relative and the answer is expected inside this folder, so the
    // folder has to exist before the dialog opens.
    CurrentTemporaryFolder folder;
    QWidget parent;
    parent.show();
    QtPrompts prompts;
    prompts.setParent(&parent);

    // The user picks the filter, types a name and presses Enter. The name field is Qt's own,
    // reached by the name Qt gives it.
    const ModalDialogWatch<QFileDialog> watch([&](QFileDialog& dialog) {
        dialog.selectNameFilter(shown);
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // Closing the dialog here lets the test fail on its comparisons instead of waiting for
        // ever.
        if (name == nullptr) {
            dialog.reject();
            return;
        }
        name->clear();
        QTest::keyClicks(name, QStringLiteral("set"));
        QTest::keyClick(name, Qt::Key_Return);
    });

    const Prompts::ChosenTablePath answer = prompts.askSaveCharsetPath();

    // The prompt adds no extension: "set" comes back as typed, with the filter reported beside it
    // for the caller to act on.
    QCOMPARE(answer.path, folder.path(QStringLiteral("set")));
    QCOMPARE(answer.filter, filter);
}

QTEST_MAIN(TableDialogsTest)
#include "TableDialogsTest.moc"
