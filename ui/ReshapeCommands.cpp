#include "ui/ReshapeCommands.h"

#include "source/Reshaping.h"
#include "table/DecodedLength.h"
#include "table/ReadNumber.h"
#include "ui/OutputRefresh.h"
#include "ui/Prompts.h"
#include "ui/TextPane.h"
#include "ui/WidgetText.h"

namespace {

// The bytes of a text of `counts` once cut into lines of `length`, and how long that text is.
struct SplitSize
{
    ByteCounts counts;
    std::size_t bytes = 0;
};

SplitSize SizeOfSplit(const ByteCounts& counts, std::size_t textBytes, std::size_t length)
{
    const std::size_t lines = textBytes / length + (textBytes % length != 0 ? 1 : 0);
    SplitSize split{counts, textBytes + 2 * lines};
    split.counts['\r'] += lines;
    split.counts['\n'] += lines;
    return split;
}

QString TooLongMessage(std::size_t bytes, const char* what)
{
    return QStringLiteral("Текст не разбит: %1 занял бы %2 МиБ, а больше %3 МиБ окно не "
                          "показывает.")
        .arg(QString::fromUtf8(what), QString::number(bytes >> 20),
             QString::number(MaxTextBytes >> 20));
}

} // namespace

void RunSplitCommand(TextPane& source, Prompts& prompts, const OutputRefresh& refreshOutput)
{
    const QString answer = prompts.askSplitLength();
    // A cancelled prompt answers an empty text, which reads as 0 like any text without digits.
    const std::int32_t length = ReadNumber(FromWidgetText(answer));
    if (length < 1) {
        prompts.showMessage(QStringLiteral("Ошибка ввода"), QStringLiteral("Введено:\n") + answer);
        return;
    }
    // Nothing changes unless both panes can take their new texts: the sizes are worked out
    // first, and should memory run out on the way, the source gets its text back.
    const SplitSize split =
        SizeOfSplit(source.byteCounts(), source.bytes().size(), static_cast<std::size_t>(length));
    const std::size_t outputBytes = refreshOutput.outputLength(split.counts);
    if (split.bytes > MaxTextBytes || outputBytes > MaxTextBytes) {
        prompts.showMessage(QStringLiteral("Ошибка"),
                            split.bytes > MaxTextBytes
                                ? TooLongMessage(split.bytes, "исходный текст")
                                : TooLongMessage(outputBytes, "вывод"));
        return;
    }
    std::string before = source.bytes();
    try {
        source.setBytes(SplitIntoLines(before, static_cast<std::size_t>(length)));
        refreshOutput();
    } catch (...) {
        source.setBytes(std::move(before));
        // The output may have taken part of its new text when memory ran out.
        refreshOutput();
        throw;
    }
}

void RunCapitaliseCommand(const TextPane& source, TextPane& output, Capitalisation rule)
{
    const std::string text = source.bytes();
    // Without this an empty source would blank the output pane.
    if (text.empty())
        return;
    output.setBytes(rule == Capitalisation::AfterPeriod ? CapitaliseAfterPeriod(text)
                                                        : CapitaliseAfterSpace(text),
                    true);
}
