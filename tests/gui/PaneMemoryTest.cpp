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

// Lines of 40 characters and CR LF, `size` bytes in all, of the byte `letter`: short enough
// for the pane's width.
std::string Lines(std::size_t size, char letter)
{
    std::string text(size, letter);
    for (std::size_t end = 40; end + 1 < size; end += 42) {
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
#ifdef __SANITIZE_ADDRESS__
    QSKIP("AddressSanitizer keeps freed memory aside, so the resident memory counts it too");
#endif
    WindowFixture f;
    const std::size_t before = ResidentBytes();
    std::string text = Lines(std::size_t{64} << 20, letter);
    const std::size_t utf8 = Utf8Length(text);
    f.source().setBytes(std::move(text));
    const std::size_t grown = ResidentBytes() - before;
    // The pane's bytes and the editor's UTF-8, and for each line the editor's tables (its
    // start, about 24 bytes); the editor grew its room to twice the text and a sixth more when
    // the text filled it (16-22 % more than the bytes and the UTF-8).
    const std::size_t kept = (std::size_t{64} << 20) + utf8;
    const std::size_t allowed = kept + (std::size_t{64} << 20) / 42 * 24 + (std::size_t{8} << 20);
    QVERIFY2(
        grown < allowed,
        qPrintable(
            QStringLiteral("grew by %1 MiB, %2 MiB allowed").arg(grown >> 20).arg(allowed >> 20)));
}

QTEST_MAIN(PaneMemoryTest)
#include "PaneMemoryTest.moc"
