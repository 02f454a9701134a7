#include "TableEdit.h"
#include "TestFiles.h"
#include "WindowFixture.h"

#include "table/Decoding.h"
#include "ui/DisplayPieces.h"
#include "ui/WidgetText.h"

#include <QClipboard>
#include <QFile>
#include <QPushButton>

namespace {

constexpr auto Piece = static_cast<long>(DisplayPieces::PieceBytes);

// Cyrillic words without a line end, `length` bytes: two bytes of UTF-8 each in the editor.
std::string Words(std::size_t length)
{
    const std::string word = "\xE4\xEE\xEC \xF1\xEB\xEE\xE2\xEE ";
    std::string text;
    while (text.size() < length)
        text += word;
    text.resize(length);
    return text;
}

long EditorLines(TextPane& pane)
{
    return pane.SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
}

// The longest of the editor's lines, in characters, line end left out.
long LongestEditorLine(TextPane& pane)
{
    long longest = 0;
    for (long line = 0; line < EditorLines(pane); ++line) {
        const long start = pane.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                              static_cast<unsigned long>(line));
        const long end = pane.SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION,
                                            static_cast<unsigned long>(line));
        longest = std::max(longest, pane.SendScintilla(QsciScintillaBase::SCI_COUNTCHARACTERS,
                                                       static_cast<unsigned long>(start), end));
    }
    return longest;
}

// Puts the caret at character `character` of the text and gives the pane the focus.
void PlaceCaret(TextPane& pane, std::size_t character)
{
    pane.setFocus();
    pane.selectRange({character, character});
}

// Lines of about `width` characters of words, each starting "#N " with N its number, CR LF
// after each, `size` bytes in all.
std::string NumberedLines(std::size_t size, std::size_t width)
{
    std::string text;
    text.reserve(size + width);
    for (int n = 0; text.size() < size; ++n) {
        std::string line = "#" + std::to_string(n) + " ";
        line += Words(width - line.size());
        text += line + "\r\n";
    }
    return text;
}

QString EditorLine(TextPane& pane, long line)
{
    return pane.text(static_cast<int>(line));
}

// The text line shown at the top, and the editor lines above it that are its pieces.
std::pair<int, long> TopTextLine(TextPane& pane)
{
    long line = pane.firstVisibleLine();
    long pieces = 0;
    while (line > 0 && !EditorLine(pane, line).startsWith(u'#')) {
        --line;
        ++pieces;
    }
    return {EditorLine(pane, line).mid(1).section(u' ', 0, 0).toInt(), pieces};
}

// Whether each of the editor's first lines fits the pane's width.
bool EditorLinesFit(TextPane& pane, long lines)
{
    for (long line = 0; line < std::min(lines, EditorLines(pane)); ++line) {
        const long end = pane.SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION,
                                            static_cast<unsigned long>(line));
        if (pane.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, end) >=
            pane.viewport()->width())
            return false;
    }
    return true;
}

} // namespace

class DisplayPiecesTest : public QObject
{
    Q_OBJECT

private slots:
    void aLongLineIsShownInPiecesAndReadWhole_data();
    void aLongLineIsShownInPiecesAndReadWhole();
    void theOutputOfALongLineIsShownInPiecesAndWrittenWhole();
    void aSelectionAcrossABreakCountsAndCopiesTheTextOnly();
    void editsAroundABreakChangeOnlyWhatWasTyped();
    void aLongTextIsWrappedByThePaneAtSpacesNotByTheEditor();
    void aRefreshInTheBackgroundCutsTheNewLinesAndKeepsTheTopTextLine();
    void aZoomCutsTheLinesToTheNewWidth();
};

void DisplayPiecesTest::aLongLineIsShownInPiecesAndReadWhole_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<long>("editorLines");
    const auto words = [](long length) {
        return QByteArray::fromStdString(Words(static_cast<std::size_t>(length)));
    };
    QTest::newRow("a line as long as a piece") << words(Piece) << 1L;
    QTest::newRow("a line a character longer") << words(Piece + 1) << 2L;
    QTest::newRow("three pieces and a bit") << words(3 * Piece + 5) << 4L;
    QTest::newRow("between short lines, CR LF") << "a\r\n" + words(2 * Piece) + "\r\nb\r\n" << 5L;
    QTest::newRow("ended by a lone CR at a piece's end")
        << words(Piece) + "\r" + words(Piece + 1) << 3L;
    QTest::newRow("ended by LF right after a piece") << words(2 * Piece) + "\n" << 3L;
}

void DisplayPiecesTest::aLongLineIsShownInPiecesAndReadWhole()
{
    QFETCH(QByteArray, text);
    QFETCH(long, editorLines);
    WindowFixture f;
    f.source().setBytes(text.toStdString());
    QCOMPARE(EditorLines(f.source()), editorLines);
    if (editorLines < 100)
        QVERIFY(LongestEditorLine(f.source()) <= Piece);
    QVERIFY(f.source().bytes() == text.toStdString());
    QVERIFY(f.source().editorBytes() == text.toStdString());
}

void DisplayPiecesTest::theOutputOfALongLineIsShownInPiecesAndWrittenWhole()
{
    CurrentTemporaryFolder folder;
    WindowFixture f;
    const std::string source = Words(3 * Piece);
    f.source().setBytes(source);
    f.context().refreshOutput();
    // The entry of "д" of two characters: the output is longer than the source.
    SetEntries(*f.window, {{0xE4, "\xE4\xE4"}});
    f.context().refreshOutput();
    const std::string expected = DecodeAndWrap(source, f.window->table(), 0);
    QVERIFY(expected.size() > source.size());
    QVERIFY(f.output().bytes() == expected);
    QVERIFY(f.output().editorBytes() == expected);
    QCOMPARE(EditorLines(f.output()), static_cast<long>((expected.size() + Piece - 1) / Piece));

    f.window->scrollyButton()->click();
    QFile file(QStringLiteral("scrolly.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().toStdString() == expected + "\r\n" + source + "\r\n");
}

void DisplayPiecesTest::aSelectionAcrossABreakCountsAndCopiesTheTextOnly()
{
    WindowFixture f;
    const std::string text = Words(3 * Piece);
    f.source().setBytes(text);
    for (const TextRange range : {TextRange{Piece - 3, Piece + 4}, TextRange{Piece, Piece + 1},
                                  TextRange{Piece - 1, Piece}, TextRange{1, 2 * Piece + 9}}) {
        f.source().selectRange(range);
        QCOMPARE(f.source().selectedRange().start, range.start);
        QCOMPARE(f.source().selectedRange().end, range.end);
        f.source().copy();
        QVERIFY(FromWidgetText(QGuiApplication::clipboard()->text()) ==
                text.substr(range.start, range.end - range.start));
    }
}

void DisplayPiecesTest::editsAroundABreakChangeOnlyWhatWasTyped()
{
    WindowFixture f;
    const std::string text = Words(2 * Piece);
    f.source().setBytes(text);
    PlaceCaret(f.source(), Piece);
    // The caret after the break: the character there is the text's.
    QCOMPARE(f.source().characterAtSelectionStart(), static_cast<unsigned char>(text[Piece]));
    // Back over the break, which was no character of the text, and the break undone comes
    // back as a break, not as a line end of the text.
    QTest::keyClick(&f.source(), Qt::Key_Backspace);
    QVERIFY(f.source().bytes() == text);
    QCOMPARE(EditorLines(f.source()), 1L);
    f.source().undo();
    QVERIFY(f.source().bytes() == text);
    QCOMPARE(EditorLines(f.source()), 2L);

    PlaceCaret(f.source(), Piece);
    QTest::keyClicks(&f.source(), QStringLiteral("Q"));
    QTest::keyClick(&f.source(), Qt::Key_Return);
    std::string typed = text;
    typed.insert(static_cast<std::size_t>(Piece), "Q\r\n");
    QVERIFY(f.source().bytes() == typed);
    // A selection over the break deleted and undone.
    f.source().selectRange({Piece - 2, Piece + 5});
    QTest::keyClick(&f.source(), Qt::Key_Delete);
    QVERIFY(f.source().bytes() == typed.substr(0, Piece - 2) + typed.substr(Piece + 5));
    while (f.source().isUndoAvailable())
        f.source().undo();
    QVERIFY(f.source().bytes() == text);
    QCOMPARE(EditorLines(f.source()), 2L);
}

void DisplayPiecesTest::aLongTextIsWrappedByThePaneAtSpacesNotByTheEditor()
{
    WindowFixture f;
    const std::string text = NumberedLines(DisplayPieces::OwnWrappingBytes, 200);
    f.source().setBytes(text);
    // The editor wraps by laying out every line, and a key waits for all of it.
    QCOMPARE(f.source().SendScintilla(QsciScintillaBase::SCI_GETWRAPMODE),
             long{QsciScintillaBase::SC_WRAP_NONE});
    QVERIFY(EditorLines(f.source()) > 3 * static_cast<long>(text.size() / 202));
    QVERIFY(EditorLinesFit(f.source(), 500));
    // Each piece but a line's last ends after a space, with the break.
    for (long line = 0; line < 500; ++line) {
        const QString shown = EditorLine(f.source(), line);
        QVERIFY(shown.endsWith(QStringLiteral(" \n")) || shown.endsWith(QStringLiteral("\r\n")));
    }
    QVERIFY(f.source().bytes() == text);
    QVERIFY(f.source().editorBytes() == text);
}

void DisplayPiecesTest::aRefreshInTheBackgroundCutsTheNewLinesAndKeepsTheTopTextLine()
{
    WindowFixture f;
    const std::string source = NumberedLines(3 * (std::size_t{1} << 20), 150);
    f.source().setBytes(source);
    f.context().refreshOutput();
    // The top within a text line: its second piece.
    f.output().scrollLines(9001);
    while (TopTextLine(f.output()).second != 1)
        f.output().scrollLines(1);
    const int top = TopTextLine(f.output()).first;
    // Every "о" twice: the lines grow longer, and their pieces more.
    SetEntries(*f.window, {{0xEE, "\xEE\xEE"}});
    f.context().refreshOutput();
    const std::string expected = DecodeAndWrap(source, f.window->table(), 0);
    QVERIFY(f.output().bytes() == expected);
    QCOMPARE(TopTextLine(f.output()), std::make_pair(top, 1L));
    QVERIFY(f.output().editorBytes() != expected); // the rest is still on its way
    QTRY_VERIFY_WITH_TIMEOUT(f.output().editorBytes() == expected, 20000);
    QCOMPARE(TopTextLine(f.output()), std::make_pair(top, 1L));
    QVERIFY(EditorLinesFit(f.output(), 2000));
}

void DisplayPiecesTest::aZoomCutsTheLinesToTheNewWidth()
{
    WindowFixture f;
    const std::string text = NumberedLines(DisplayPieces::OwnWrappingBytes, 200);
    f.source().setBytes(text);
    const long lines = EditorLines(f.source());
    f.source().zoomIn(2);
    QVERIFY(EditorLines(f.source()) > lines);
    QVERIFY(EditorLinesFit(f.source(), 500));
    f.source().zoomOut(4);
    QVERIFY(EditorLines(f.source()) < lines);
    QVERIFY(EditorLinesFit(f.source(), 500));
    QVERIFY(f.source().bytes() == text);
    QVERIFY(f.source().editorBytes() == text);
}

QTEST_MAIN(DisplayPiecesTest)
#include "DisplayPiecesTest.moc"
