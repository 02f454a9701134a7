#include "ui/ReshapeCommands.h"

#include "source/Reshaping.h"
#include "table/ReadNumber.h"
#include "ui/MainWindow.h"
#include "ui/Prompts.h"
#include "ui/TextPane.h"
#include "ui/WidgetText.h"

void RunSplitCommand(MainWindow& window)
{
    const QString answer = window.prompts().askSplitLength();
    // A cancelled prompt answers an empty text, which reads as 0 like any text without digits.
    const std::int32_t length = ReadNumber(FromWidgetText(answer));
    if (length < 1) {
        window.prompts().showMessage(QStringLiteral("Ошибка ввода"),
                                     QStringLiteral("Введено:\n") + answer);
        return;
    }
    TextPane& source = *window.sourcePane();
    source.setBytes(SplitIntoLines(source.bytes(), static_cast<std::size_t>(length)));
    window.refreshOutput();
}

void RunCapitaliseCommand(MainWindow& window, Capitalisation rule)
{
    const std::string text = window.sourcePane()->bytes();
    if (text.empty())
        return;
    TextPane& output = *window.outputPane();
    output.setBytes(rule == Capitalisation::AfterPeriod ? CapitaliseAfterPeriod(text)
                                                        : CapitaliseAfterSpace(text),
                    true);
}
