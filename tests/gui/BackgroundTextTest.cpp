#include "PaintWatch.h"
#include "TableEdit.h"
#include "WindowFixture.h"

#include "table/Decoding.h"
#include "ui/WidgetText.h"

#include <QLineEdit>

namespace {

// Numbered lines of letters, 3 MiB in all: long enough to go into the editor in the
// background.
std::string Lines()
{
    std::string text;
    for (int i = 0; text.size() < (std::size_t{3} << 20); ++i)
        text += "line " + std::to_string(i) + " xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\r\n";
    return text;
}

// The pane's text line, read from the editor itself.
std::string EditorLine(TextPane& pane, long line)
{
    return FromUtf8(pane.text(static_cast<int>(line)).toStdString());
}

// Text line `line` of a text, with its line end.
std::string LineOf(const std::string& text, long line)
{
    std::size_t start = 0;
    for (long l = 0; l < line; ++l)
        start = text.find("\r\n", start) + 2;
    return text.substr(start, text.find("\r\n", start) + 2 - start);
}

// Whether the lines the pane shows are those of the text.
bool ShowsLinesOf(TextPane& pane, const std::string& text)
{
    const long first = pane.SendScintilla(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE,
                                          static_cast<unsigned long>(pane.firstVisibleLine()));
    const long count = pane.SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN);
    for (long line = first; line < first + count; ++line) {
        if (EditorLine(pane, line) != LineOf(text, line))
            return false;
    }
    return true;
}

bool HoldsWhole(TextPane& pane, const std::string& text)
{
    return FromUtf8(pane.text().toStdString()) == text;
}

} // namespace

class BackgroundTextTest : public QObject
{
    Q_OBJECT

private slots:
    void refreshesShowTheirLinesAtOnceAndTheWholeTextSoon();
    void linesScrolledIntoViewAreTheNewOnes();
    void theFocusPutsTheWholeTextInAtOnce();
    void aTextWithOtherLinesGoesInAtOnce();
    void eachRefreshFillsTheDocumentTheOneBeforeLeft();
};

void BackgroundTextTest::refreshesShowTheirLinesAtOnceAndTheWholeTextSoon()
{
    WindowFixture f;
    const std::string source = Lines();
    f.source().setBytes(source);
    f.context().refreshOutput();
    QVERIFY(HoldsWhole(f.output(), source));
    {
        const PaintWatch painted(*f.output().viewport());
        f.output().scrollLines(20000);
        QVERIFY(painted.waitForPaint());
    }
    const int top = f.output().firstVisibleLine();

    // Two refreshes in a row, the second before the first is all in.
    std::string expected;
    for (const char* entry : {"y", "z"}) {
        SetEntries(*f.window, {{'x', entry}}, TableChanges::Output::Refresh);
        expected = DecodeAndWrap(source, f.window->table(), 0);
        QVERIFY(f.output().bytes() == expected);
        QVERIFY(ShowsLinesOf(f.output(), expected));
        QCOMPARE(f.output().firstVisibleLine(), top);
    }
    QVERIFY(!HoldsWhole(f.output(), expected)); // the rest is still on its way
    QTRY_VERIFY_WITH_TIMEOUT(HoldsWhole(f.output(), expected), 20000);
    QVERIFY(ShowsLinesOf(f.output(), expected));
    QTRY_COMPARE(f.output().firstVisibleLine(), top);
}

void BackgroundTextTest::linesScrolledIntoViewAreTheNewOnes()
{
    WindowFixture f;
    const std::string source = Lines();
    f.source().setBytes(source);
    f.context().refreshOutput();
    SetEntries(*f.window, {{'x', "q"}}, TableChanges::Output::Refresh);
    const std::string expected = DecodeAndWrap(source, f.window->table(), 0);
    f.output().scrollLines(40000);
    QVERIFY(!ShowsLinesOf(f.output(), expected));
    // The paint of the lines brings them in first.
    f.output().viewport()->repaint();
    QVERIFY(ShowsLinesOf(f.output(), expected));
}

void BackgroundTextTest::theFocusPutsTheWholeTextInAtOnce()
{
    WindowFixture f;
    const std::string source = Lines();
    f.source().setBytes(source);
    f.context().refreshOutput();
    SetEntries(*f.window, {{'l', "L"}}, TableChanges::Output::Refresh);
    f.output().setFocus();
    QVERIFY(HoldsWhole(f.output(), DecodeAndWrap(source, f.window->table(), 0)));
}

void BackgroundTextTest::aTextWithOtherLinesGoesInAtOnce()
{
    WindowFixture f;
    const std::string source = Lines();
    f.source().setBytes(source);
    f.context().refreshOutput();
    // Every space a line end: the output's lines are no longer the source's.
    SetEntries(*f.window, {{' ', "\n"}}, TableChanges::Output::Refresh);
    QVERIFY(HoldsWhole(f.output(), DecodeAndWrap(source, f.window->table(), 0)));
}

void BackgroundTextTest::eachRefreshFillsTheDocumentTheOneBeforeLeft()
{
    WindowFixture f;
    const std::string source = Lines();
    f.source().setBytes(source);
    f.context().refreshOutput();
    f.output().scrollLines(30000);
    // Shorter, longer, shorter and as long (each line as short as the pane, so one line of the
    // editor): the document the last refresh left, emptied, takes the next text whatever its
    // length.
    for (const char* entry : {"", "__", "", "_"}) {
        SetEntries(*f.window, {{' ', entry}});
        f.context().refreshOutput();
        const std::string expected = DecodeAndWrap(source, f.window->table(), 0);
        QVERIFY(ShowsLinesOf(f.output(), expected));
        QTRY_VERIFY_WITH_TIMEOUT(HoldsWhole(f.output(), expected), 20000);
        QVERIFY(ShowsLinesOf(f.output(), expected));
    }
}

QTEST_MAIN(BackgroundTextTest)
#include "BackgroundTextTest.moc"
