#include "ui/SourceFileCommands.h"

#include "source/FileBytes.h"
#include "source/SourceText.h"
#include "ui/CellGrid.h"
#include "ui/MainWindow.h"
#include "ui/Prompts.h"
#include "ui/TextPane.h"

#include <QFile>
#include <QFileInfo>

void LoadSourceFile(MainWindow& window, const QString& path)
{
    const FileReadResult file = ReadWholeFile(QFile::encodeName(path).toStdString());
    if (!file.ok()) {
        window.prompts().showMessage(QStringLiteral("error"),
                                     QStringLiteral("Error reading\n") + path);
        return;
    }
    if (!file.bytes.empty())
        window.sourcePane()->setBytes(SubstituteFileBytes(file.bytes, window.cells().texts()));
    window.refreshOutput();
}

void LoadStartupFiles(MainWindow& window, const QStringList& arguments)
{
    if (!arguments.isEmpty())
        LoadSourceFile(window, arguments.constFirst());
    const QFileInfo scrolly(QString::fromLatin1(ScrollyFileName));
    if (scrolly.isFile() && scrolly.size() > 0)
        LoadSourceFile(window, scrolly.filePath());
}

void SaveScrollyFile(MainWindow& window)
{
    const std::string text =
        ScrollyText(window.outputPane()->bytes(), window.sourcePane()->bytes());
    if (WriteFileAtomically(ScrollyFileName, text) != FileError::None)
        window.prompts().showMessage(QStringLiteral("Ошибка"),
                                     QStringLiteral("Не удалось сохранить scrolly.txt"));
}
