#include "TestFiles.h"
#include "WindowFixture.h"

#include "ui/CharsetCommands.h"
#include "ui/FilePath.h"

#include <QProcess>
#include <QSlider>

// On a text without zero bytes the command-line decoder writes exactly what the output pane
// shows after the file is loaded with the plain cells and the table is then opened, whatever the
// table does with the characters of "{0}", the line ends or entry 0. (A zero byte parts them on
// purpose: the window loads it as cell 0's text, the decoder decodes it through entry 0.)
class DecoderAgreementTest : public QObject
{
    Q_OBJECT

private slots:
    void decoderWritesWhatTheOutputPaneShows_data();
    void decoderWritesWhatTheOutputPaneShows();
};

namespace {

// A timeout of 30 seconds or a non-zero exit code only logs a warning with the error output.
// Whatever was written to standard output is still returned for the caller to compare.
QByteArray RunDecoder(const QStringList& arguments)
{
    QProcess decoder;
    decoder.start(QStringLiteral(QUILLVANE_DECODE), arguments);
    if (!decoder.waitForFinished(30000) || decoder.exitCode() != 0)
        qWarning("quillvane-decode failed: %s", decoder.readAllStandardError().constData());
    return decoder.readAllStandardOutput();
}

} // namespace

void DecoderAgreementTest::decoderWritesWhatTheOutputPaneShows_data()
{
    QTest::addColumn<QByteArray>("charset");
    QTest::addColumn<int>("width");
    // An empty charset file names no code, so the table stays plain.
    QTest::newRow("plain table") << QByteArray() << 0;
    // All three characters of "{0}" are remapped along with entry 0: the opening brace to <<, the
    // digit to nothing and the closing brace to two bytes.
    QTest::newRow("braces and zero remapped")
        << QByteArray("123=<<\r\n048=\r\n125=\xC0\xC1\r\n000=entry zero\r\n") << 0;
    QTest::newRow("braces and zero remapped, width 7")
        << QByteArray("123=<<\r\n048=\r\n125=\xC0\xC1\r\n000=entry zero\r\n") << 7;
    QTest::newRow("line ends remapped, width 3") << QByteArray("010=LF\r\n013=\r\n") << 3;
    QTest::newRow("entry zero empty") << QByteArray("000=\r\n") << 1;
}

void DecoderAgreementTest::decoderWritesWhatTheOutputPaneShows()
{
    QFETCH(QByteArray, charset);
    QFETCH(int, width);
    CurrentTemporaryFolder folder;
    QByteArray bytes;
    for (int c = 1; c < 256; ++c)
        bytes += static_cast<char>(c);
    bytes += QByteArray("{0}\r\n\r\n");
    QVERIFY(WriteFileBytes(folder.path("text.bin"), bytes));
    QVERIFY(WriteFileBytes(folder.path("table.charset"), charset));

    WindowFixture f;
    f.loadSourceFile(folder.path("text.bin"));
    QVERIFY(LoadCharsetFile(f.context().tableChanges, f.prompts, folder.path("table.charset")));
    f.window->widthSlider()->setValue(width);
    f.context().refreshOutput();
    QVERIFY(f.prompts.messages().isEmpty());

    const QByteArray written =
        RunDecoder({QStringLiteral("-w"), QString::number(width), QStringLiteral("-c"),
                    folder.path("table.charset"), folder.path("text.bin")});
    QCOMPARE(written, QByteArray::fromStdString(f.output().bytes()));
}

QTEST_MAIN(DecoderAgreementTest)
#include "DecoderAgreementTest.moc"
