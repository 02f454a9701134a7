#include "ModalDialogWatch.h"

#include "ui/QtPrompts.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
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

    SeenDialog seen;
    const ModalDialogWatch<QFileDialog> watch([&](QFileDialog& shown) {
        seen = {shown.windowTitle(), shown.nameFilters(), shown.selectedNameFilter(),
                shown.directory().absolutePath()};
        shown.reject();
    });

    const QString answer =
        dialog == Dialog::Open ? prompts.askOpenCharsetPath() : prompts.askSaveCharsetPath();

    QCOMPARE(answer, QString());
    QCOMPARE(seen.title, title);
    const QStringList filters = {QStringLiteral("Наборы (*.charset *.tbl)"),
                                 QStringLiteral("Charset (*.charset)"),
                                 QStringLiteral("Tbl (*.tbl)")};
    QCOMPARE(seen.filters, filters);
    QCOMPARE(seen.selectedFilter, filters.constFirst());
    QCOMPARE(seen.folder, QDir::currentPath());
}

QTEST_MAIN(TableDialogsTest)
#include "TableDialogsTest.moc"
