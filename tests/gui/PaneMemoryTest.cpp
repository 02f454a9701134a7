#include "WindowFixture.h"

#include "ui/WidgetText.h"

#include <fstream>

namespace {

// The resident memory of this process, in bytes.
std::size_t ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    std::size_t resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Lines of 70 characters and CR LF, `size` bytes in all, of the byte `letter`.
std::string Lines(std::size_t size, char letter)
{
    std::string text(size, letter);
    for (std::size_t end = 70; end + 1 < size; end += 72) {
        text[end] = '\r';
        text[end + 1] = '\n';
    }
    return text;
}

} // namespace

class PaneMemoryTest : public QObject
{
    Q_OBJECT

private slots:
    void aPaneHoldsALongTextOnceAsBytesAndOnceAsUtf8_data();
    void aPaneHoldsALongTextOnceAsBytesAndOnceAsUtf8();
};

void PaneMemoryTest::aPaneHoldsALongTextOnceAsBytesAndOnceAsUtf8_data()
{
    QTest::addColumn<char>("letter");
    QTest::newRow("Latin, one byte of UTF-8 each") << 'x';
    QTest::newRow("Cyrillic, two bytes each") << '\xE0';
}

void PaneMemoryTest::aPaneHoldsALongTextOnceAsBytesAndOnceAsUtf8()
{
    QFETCH(char, letter);
    WindowFixture f;
    const std::size_t before = ResidentBytes();
    std::string text = Lines(std::size_t{64} << 20, letter);
    const std::size_t utf8 = Utf8Length(text);
    f.source().setBytes(std::move(text));
    const std::size_t grown = ResidentBytes() - before;
    // The pane's bytes and the editor's UTF-8, and a little for the editor's lines; the
    // editor grew its room to twice the text and a sixth more when the text filled it (the
    // pages it wrote: 16-22 % more than these two).
    const std::size_t kept = (std::size_t{64} << 20) + utf8;
    QVERIFY2(
        grown < kept + kept / 10,
        qPrintable(QStringLiteral("grew by %1 MiB for %2 MiB").arg(grown >> 20).arg(kept >> 20)));
}

QTEST_MAIN(PaneMemoryTest)
#include "PaneMemoryTest.moc"
