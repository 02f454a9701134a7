/*
 * Reshapes the source text in two ways: splitting rewrites the source pane and refreshes the
 * output from it, while capitalising writes its result to the output pane alone.
 */
#include "ui/ReshapeCommands.h"

#include "source/Reshaping.h"
#include "table/ReadNumber.h"
#include "ui/OutputRefresh.h"
#include "ui/Prompts.h"
#include "ui/TextPane.h"
#include "ui/WidgetText.h"

void RunSplitCommand(TextPane& source, Prompts& prompts, const OutputRefresh& refreshOutput)
{
    const QString answer = prompts.askSplitLength();
    // A cancelled prompt answers an empty text, which reads as 0 like any text without digits.
    const std::int32_t length = ReadNumber(FromWidgetText(answer));
    // Must come before the cast below, where a negative length would turn into a huge size.
    if (length < 1) {
        prompts.showMessage(QStringLiteral("Ошибка ввода"), QStringLiteral("Введено:\n") + answer);
        return;
    }
    source.setBytes(SplitIntoLines(source.bytes(), static_cast<std::size_t>(length)));
    refreshOutput();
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
