#include "WindowFixture.h"

#include "table/DecodedLength.h"
#include "ui/CellGrid.h"
#include "ui/DeferredMessages.h"
#include "ui/GuardedApplication.h"

#include <QLineEdit>

#include <stdexcept>

namespace {

enum class Thrown
{
    OutOfMemory,
    RuntimeError,
    Integer,
};

// Throws once, when the watched object gets its first event of the type.
class ThrowingFilter final : public QObject
{
public:
    explicit ThrowingFilter(QEvent::Type type) : m_type(type) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == m_type && !std::exchange(m_thrown, true))
            throw std::bad_alloc();
        return QObject::eventFilter(watched, event);
    }

private:
    QEvent::Type m_type;
    bool m_thrown = false;
};

} // namespace

Q_DECLARE_METATYPE(Thrown)
Q_DECLARE_METATYPE(QEvent::Type)

// Runs with the program's own application object, whose guard is under test.
class EventGuardTest : public QObject
{
    Q_OBJECT

private slots:
    void aFailureInAHandlerBecomesAMessage_data();
    void aFailureInAHandlerBecomesAMessage();
    void aFailureInAFocusOrPaintEventIsToldFromTheEventLoop_data();
    void aFailureInAFocusOrPaintEventIsToldFromTheEventLoop();
};

void EventGuardTest::aFailureInAHandlerBecomesAMessage_data()
{
    QTest::addColumn<Thrown>("thrown");
    QTest::addColumn<QString>("says");
    QTest::newRow("out of memory") << Thrown::OutOfMemory << QStringLiteral("Не хватило памяти");
    QTest::newRow("a standard exception")
        << Thrown::RuntimeError << QStringLiteral("внутренней ошибки: broken here");
    QTest::newRow("anything else") << Thrown::Integer << QStringLiteral("внутренней ошибки");
}

void EventGuardTest::aFailureInAHandlerBecomesAMessage()
{
    QFETCH(Thrown, thrown);
    QFETCH(QString, says);
    auto& app = *static_cast<GuardedApplication*>(QCoreApplication::instance());
    QStringList reported;
    app.setReport([&reported](const QString& text) { reported << text; });
    WindowFixture f;
    f.source().setBytes("abc");
    QLineEdit* cell = f.window->cells().cell('b');
    cell->setFocus();
    cell->selectAll();
    // A handler of the cell's edits that fails once, after the edit has reached the table.
    bool fail = true;
    const auto connection = connect(cell, &QLineEdit::textEdited, this, [&fail, thrown] {
        if (!std::exchange(fail, false))
            return;
        switch (thrown) {
        case Thrown::OutOfMemory:
            throw std::bad_alloc();
        case Thrown::RuntimeError:
            throw std::runtime_error("broken here");
        case Thrown::Integer:
            throw 7;
        }
    });

    QTest::keyClick(cell, 'x'); // a real key event, delivered through the application
    QCOMPARE(reported.size(), 1);
    QVERIFY2(reported.constFirst().contains(says), qPrintable(reported.constFirst()));
    QCOMPARE(f.window->table().entry('b'), "x");

    // The program goes on: the next keystroke is handled in full.
    QTest::keyClick(cell, 'y');
    QCOMPARE(f.window->table().entry('b'), "xy");
    QCOMPARE(f.output().bytes(), "axyc");
    QCOMPARE(reported.size(), 1);
    disconnect(connection);
    app.setReport({});
}

void EventGuardTest::aFailureInAFocusOrPaintEventIsToldFromTheEventLoop_data()
{
    QTest::addColumn<QEvent::Type>("type");
    QTest::newRow("focus") << QEvent::FocusIn;
    QTest::newRow("paint") << QEvent::Paint;
}

// As the program reports: the message waits for the event loop. A box opened inside the event
// raises it again when it closes (the focus comes back, the field is painted again).
void EventGuardTest::aFailureInAFocusOrPaintEventIsToldFromTheEventLoop()
{
    QFETCH(QEvent::Type, type);
    auto& app = *static_cast<GuardedApplication*>(QCoreApplication::instance());
    WindowFixture f;
    app.setReport(
        [&f](const QString& text) { f.window->messages().show(QStringLiteral("Ошибка"), text); });
    QLineEdit* cell = f.window->cells().cell('b');
    ThrowingFilter filter(type);
    cell->installEventFilter(&filter);

    if (type == QEvent::FocusIn)
        cell->setFocus();
    else
        cell->repaint();
    QVERIFY(f.prompts.messages().isEmpty());
    QCoreApplication::processEvents();
    QCOMPARE(f.prompts.messages().size(), 1);
    QVERIFY(f.prompts.messages().constFirst().second.contains(QStringLiteral("Не хватило памяти")));

    // The program goes on.
    cell->setFocus();
    cell->repaint();
    QTest::keyClick(cell, 'x');
    QCOMPARE(f.window->table().entry('b'), "xb"); // typed before the "b" the cell showed
    QCoreApplication::processEvents();
    QCOMPARE(f.prompts.messages().size(), 1);
    app.setReport({});
}

int main(int argc, char** argv)
{
    GuardedApplication app(argc, argv);
    EventGuardTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "EventGuardTest.moc"
