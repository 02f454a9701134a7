#include "WindowFixture.h"

#include "ui/WrapPacing.h"

#include <QLineEdit>

namespace {

constexpr unsigned long LineCount = 3000;

// Lines that each wrap into several display lines of a pane.
std::string LongLines()
{
    std::string text;
    for (unsigned long i = 0; i < LineCount; ++i)
        text += std::string(200, static_cast<char>('a' + i % 26)) + " word\r\n";
    return text;
}

// The display line on which the last text line starts: each line above it that the editor has
// wrapped adds the display lines it takes beyond the first.
long LastLineStart(TextPane& pane)
{
    return pane.SendScintilla(QsciScintillaBase::SCI_VISIBLEFROMDOCLINE, LineCount - 1);
}

bool WrappedWhole(TextPane& pane)
{
    const long perLine = pane.SendScintilla(QsciScintillaBase::SCI_WRAPCOUNT, 0UL);
    return perLine > 1 && LastLineStart(pane) == static_cast<long>(LineCount - 1) * perLine;
}

} // namespace

class WrapPacingTest : public QObject
{
    Q_OBJECT

private slots:
    void theRestWaitsWhileTheUserTypes();
};

void WrapPacingTest::theRestWaitsWhileTheUserTypes()
{
    WindowFixture f;
    QLineEdit* field = f.window->substitutionField();
    field->setFocus();
    f.source().setBytes(LongLines());
    // Keys well within the quiet time of each other, the first before the editor has wrapped
    // anything. Unpaced, the editor wraps the text in well under the time this takes.
    const int spacing = static_cast<int>(WrapPacing::Quiet.count() / 5);
    for (int key = 0; key < 15; ++key) {
        QTest::keyClick(field, key % 2 == 0 ? Qt::Key_End : Qt::Key_Home);
        QTest::qWait(spacing);
        // Only the lines on show are wrapped, as they are painted.
        QVERIFY2(LastLineStart(f.source()) < static_cast<long>(LineCount) + 200,
                 std::to_string(LastLineStart(f.source())).c_str());
    }
    QVERIFY(LastLineStart(f.source()) > static_cast<long>(LineCount) - 1); // painted, wrapped

    // Once the user has been quiet, the rest is wrapped.
    QTRY_VERIFY_WITH_TIMEOUT(WrappedWhole(f.source()), 30000);
}

QTEST_MAIN(WrapPacingTest)
#include "WrapPacingTest.moc"
