#include "MenuCommand.h"
#include "TestFiles.h"
#include "Typing.h"
#include "WindowFixture.h"

#include "table/Decoding.h"
#include "ui/CellGrid.h"
#include "ui/FieldLength.h"
#include "ui/WidgetText.h"

#include <QClipboard>
#include <QLineEdit>
#include <QSlider>

#include <string>

namespace {

// The application, noting while it delivers a focus, activation or paint event: no modal box
// may open then, for closing it raises the event again.
class WatchingApplication final : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
        case QEvent::ActivationChange:
        case QEvent::Paint:
            break;
        default:
            return QApplication::notify(receiver, event);
        }
        ++m_depth;
        const bool handled = QApplication::notify(receiver, event);
        --m_depth;
        return handled;
    }

    bool insideFocusActivationOrPaint() const { return m_depth > 0; }

private:
    int m_depth = 0;
};

WatchingApplication& App()
{
    return *static_cast<WatchingApplication*>(QCoreApplication::instance());
}

// About 1 MiB of lines of 63 "A", CR LF after each: through cell 65 of 600 characters or more
// it would make an output above the window's 512 MiB.
std::string LinesOfA()
{
    std::string text;
    while (text.size() < (std::size_t{1} << 20))
        text += std::string(63, 'A') + "\r\n";
    return text;
}

// How the refresh that fails comes about.
enum class Failure
{
    PasteIntoCell,    // 1,000 characters pasted into cell 65 with Ctrl+V
    TableFileOpened,  // a table file with such an entry 65, then a cell focused
    SliderToWidthOne, // cell 65 of 180 characters fits at width 0, not at width 1
};

} // namespace

Q_DECLARE_METATYPE(Failure)

class MessageTrapTest : public QObject
{
    Q_OBJECT

private slots:
    void aFailedRefreshIsToldOnceWhateverTheFocusDoes_data();
    void aFailedRefreshIsToldOnceWhateverTheFocusDoes();
    void aNewChangeThatFailsIsToldAgain();
    void aTextLongerThanAFieldHoldsIsRefusedWithOneMessage_data();
    void aTextLongerThanAFieldHoldsIsRefusedWithOneMessage();
};

void MessageTrapTest::aFailedRefreshIsToldOnceWhateverTheFocusDoes_data()
{
    QTest::addColumn<Failure>("failure");
    QTest::newRow("a paste into cell 65") << Failure::PasteIntoCell;
    QTest::newRow("a table file opened, then a cell focused") << Failure::TableFileOpened;
    QTest::newRow("the slider moved to width 1") << Failure::SliderToWidthOne;
}

// The trap of message boxes: a refresh that failed opened its box at once, also from a cell's
// focus event; closing the box gave the focus back to the cell, whose focus event refreshed
// again and opened the next box, for ever.
void MessageTrapTest::aFailedRefreshIsToldOnceWhateverTheFocusDoes()
{
    QFETCH(Failure, failure);
    CurrentTemporaryFolder folder;
    WindowFixture f;
    int insideEvents = 0;
    f.prompts.onMessage([&insideEvents] {
        if (App().insideFocusActivationOrPaint())
            ++insideEvents;
    });
    const std::string source = LinesOfA();
    f.source().setBytes(source);
    f.context().refreshOutput();
    // A change the question before quitting asks about, whatever becomes of cell 65.
    TypeIntoCell(f.window->cells(), 66, QStringLiteral("b"));
    QLineEdit* cell = f.window->cells().cell(65);

    switch (failure) {
    case Failure::PasteIntoCell:
        cell->setFocus();
        cell->selectAll();
        QGuiApplication::clipboard()->setText(QString(1000, u'x'));
        QTest::keyClick(cell, Qt::Key_V, Qt::ControlModifier);
        break;
    case Failure::TableFileOpened: {
        const QString path = folder.path(QStringLiteral("long.charset"));
        QVERIFY(WriteFileBytes(path, "065=" + QByteArray(1000, 'x') + "\r\n"));
        f.prompts.answer(ScriptedPrompts::Question::OpenCharsetPath, path);
        QVERIFY(ChooseMenuCommand(*f.window, MenuItem::OpenCharset));
        QVERIFY(f.prompts.messages().isEmpty()); // the output stays until the next refresh
        cell->setFocus();
        break;
    }
    case Failure::SliderToWidthOne:
        cell->setFocus();
        cell->selectAll();
        QGuiApplication::clipboard()->setText(QString(180, u'x'));
        QTest::keyClick(cell, Qt::Key_V, Qt::ControlModifier);
        QCoreApplication::processEvents();
        QVERIFY(f.prompts.messages().isEmpty());
        f.window->widthSlider()->setFocus();
        QTest::keyClick(f.window->widthSlider(), Qt::Key_Right);
        QCOMPARE(f.window->widthSlider()->value(), 1);
        break;
    }
    QCoreApplication::processEvents();
    QCOMPARE(f.prompts.messages().size(), 1);
    QCOMPARE(f.prompts.messages().constFirst().first, QStringLiteral("Ошибка"));
    QVERIFY(
        f.prompts.messages().constFirst().second.startsWith(QStringLiteral("Вывод не обновлён")));

    // The focus goes round the cells and the panes, the window loses its activation and gets
    // it back, and everything is painted: each of these refreshes again, and says nothing.
    for (int code : {64, 65, 66, 65})
        f.window->cells().cell(code)->setFocus();
    f.source().setFocus();
    cell->setFocus();
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    f.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    cell->setFocus();
    f.window->repaint();
    QCoreApplication::processEvents();
    QCOMPARE(f.prompts.messages().size(), 1);
    QCOMPARE(insideEvents, 0);
    // The last output that fitted: at width 0, the source through the table.
    const std::string fitted =
        failure == Failure::SliderToWidthOne ? DecodeAndWrap(source, f.window->table(), 0) : source;
    QVERIFY(f.output().bytes() == fitted);

    // The way out: Ctrl+Z takes the paste (the file, the edit) back, or the slider goes back.
    if (failure == Failure::SliderToWidthOne) {
        QTest::keyClick(f.window->widthSlider(), Qt::Key_Left);
        QCOMPARE(f.window->widthSlider()->value(), 0);
    } else {
        cell->setFocus();
        QTest::keyClick(cell, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.window->table().entry(65), "A");
        QCOMPARE(cell->text(), QStringLiteral("A"));
    }
    QCoreApplication::processEvents();
    f.runPostedRefresh();
    QVERIFY(f.output().bytes() == fitted);
    QCOMPARE(f.prompts.messages().size(), 1);

    // Escape ends the program with the question, as usual.
    f.prompts.answer(ScriptedPrompts::Question::SaveTable, QStringLiteral("Нет"));
    QWidget* focused = QApplication::focusWidget();
    QTest::keyClick(focused != nullptr ? focused : f.window.get(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    QVERIFY(f.prompts.allAnswered());
    QVERIFY(f.prompts.unexpected().isEmpty());
    QVERIFY(!f.window->isVisible());
    QCOMPARE(f.prompts.messages().size(), 1);
}

// One message per change of the table: a further change that fails too is told as well.
void MessageTrapTest::aNewChangeThatFailsIsToldAgain()
{
    WindowFixture f;
    f.source().setBytes(LinesOfA());
    f.context().refreshOutput();
    QLineEdit* cell = f.window->cells().cell(65);
    cell->setFocus();
    cell->selectAll();
    QGuiApplication::clipboard()->setText(QString(1000, u'x'));
    QTest::keyClick(cell, Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::processEvents();
    QCOMPARE(f.prompts.messages().size(), 1);
    QTest::keyClick(cell, 'y');
    QCoreApplication::processEvents();
    QCOMPARE(f.prompts.messages().size(), 2);
    f.window->cells().cell(64)->setFocus();
    QCoreApplication::processEvents();
    QCOMPARE(f.prompts.messages().size(), 2);
}

void MessageTrapTest::aTextLongerThanAFieldHoldsIsRefusedWithOneMessage_data()
{
    QTest::addColumn<bool>("substitutionField"); // else cell 65
    QTest::addColumn<bool>("typed");             // else pasted with Ctrl+V
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("refused");
    const int limit = MaxFieldCharacters;
    QTest::newRow("cell: the most it holds, pasted") << false << false << limit << false;
    QTest::newRow("cell: one more, pasted") << false << false << limit + 1 << true;
    QTest::newRow("cell: 40,000 characters, pasted") << false << false << 40000 << true;
    QTest::newRow("cell: 50 MiB, pasted") << false << false << (50 << 20) << true;
    QTest::newRow("cell: one more, typed") << false << true << limit + 1 << true;
    QTest::newRow("substitution field: the most it holds") << true << false << limit << false;
    QTest::newRow("substitution field: 50 MiB, pasted") << true << false << (50 << 20) << true;
    QTest::newRow("substitution field: one more, typed") << true << true << limit + 1 << true;
}

// A 50 MiB paste into a cell ended the program: the cell took it all, and laying it out failed
// under a 4 GB address-space limit.
void MessageTrapTest::aTextLongerThanAFieldHoldsIsRefusedWithOneMessage()
{
    QFETCH(bool, substitutionField);
    QFETCH(bool, typed);
    QFETCH(int, length);
    QFETCH(bool, refused);
    WindowFixture f;
    f.source().setBytes("ABC\r\n");
    f.context().refreshOutput();
    QLineEdit* field =
        substitutionField ? f.window->substitutionField() : f.window->cells().cell(65);
    const QString before = field->text();
    field->setFocus();
    if (typed) {
        // The field holds one character less than the length, and the last one is typed.
        field->selectAll();
        QGuiApplication::clipboard()->setText(QString(length - 1, u'x'));
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(field->text().size(), length - 1);
        QTest::keyClick(field, 'y');
    } else {
        field->selectAll();
        QGuiApplication::clipboard()->setText(QString(length, u'x'));
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    }
    QCoreApplication::processEvents();
    f.runPostedRefresh();

    if (!refused) {
        QCOMPARE(field->text().size(), length);
        QVERIFY(f.prompts.messages().isEmpty());
        return;
    }
    QCOMPARE(f.prompts.messages().size(), 1);
    QCOMPARE(f.prompts.messages().constFirst().first, QStringLiteral("Ошибка"));
    QVERIFY2(f.prompts.messages().constFirst().second.contains(QString::number(MaxFieldCharacters)),
             qPrintable(f.prompts.messages().constFirst().second));
    // The field keeps what it held before the refused change, and so do the table and output.
    const QString kept = typed ? QString(length - 1, u'x') : before;
    QCOMPARE(field->text(), kept);
    if (!substitutionField) {
        QCOMPARE(f.window->table().entry(65), FromWidgetText(kept));
        QCOMPARE(f.output().bytes(), DecodeAndWrap("ABC\r\n", f.window->table(), 0));
    }
}

int main(int argc, char** argv)
{
    WatchingApplication app(argc, argv);
    MessageTrapTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "MessageTrapTest.moc"
