#include "ui/SourceFileCommands.h"

#include "source/FileBytes.h"
#include "source/SourceText.h"
#include "table/DecodedLength.h"
#include "ui/BusyCursor.h"
#include "ui/CellGrid.h"
#include "ui/CharsetCommands.h"
#include "ui/CommandContext.h"
#include "ui/OutputRefresh.h"
#include "ui/Prompts.h"
#include "ui/TextPane.h"

#include <QFile>
#include <QFileInfo>

namespace {

Result<void> ReplaceSource(const CellGrid& cells, TextPane& source,
                           const OutputRefresh& refreshOutput, const QString& path,
                           std::size_t fileLimit)
{
    // The size is only a hint here, for the cursor.
    const BusyCursor busy(static_cast<std::size_t>(QFileInfo(path).size()));
    const std::string pathBytes = QFile::encodeName(path).toStdString();
    // Refused before they are read, since the file system may report any size: a sparse file
    // claims gigabytes it lacks.
    Result<std::string> file = ReadWholeFile(pathBytes, fileLimit);
    if (!file.ok())
        return file.error();
    std::string bytes = std::move(file).value();
    const SubstitutionTable cellTexts = cells.texts();
    // Cells of several characters make the text longer than its file, and a cell may hold any
    // number of them, so a small file could otherwise ask for terabytes.
    if (SubstitutedLength(bytes, cellTexts) > MaxTextBytes)
        return Error{ErrorKind::TooLarge, 0, pathBytes};
    if (!bytes.empty()) {
        std::string text = SubstituteFileBytes(bytes, cellTexts);
        bytes = std::string(); // gone before the pane makes the text's UTF-8
        source.setBytes(std::move(text));
    }
    refreshOutput();
    return {};
}

} // namespace

bool LoadSourceFile(const CellGrid& cells, TextPane& source, const OutputRefresh& refreshOutput,
                    Prompts& prompts, const QString& path, std::size_t fileLimit)
{
    if (ReplaceSource(cells, source, refreshOutput, path, fileLimit).ok())
        return true;
    // Shown once the busy cursor is gone.
    prompts.showMessage(QStringLiteral("error"), QStringLiteral("Error reading\n") + path);
    return false;
}

void LoadSourceText(const CommandContext& c, const QString& path, std::size_t fileLimit)
{
    if (LoadSourceFile(c.cells, c.source, c.refreshOutput, c.prompts, path, fileLimit))
        c.sourcePath = path;
}

void RunOpenTextCommand(const CommandContext& c)
{
    const QString path = c.prompts.askOpenTextPath();
    if (!path.isEmpty())
        LoadSourceText(c, path);
}

void RunRereadCommand(const CommandContext& c)
{
    // A copy: loading sets the remembered path again.
    const QString path = c.sourcePath;
    if (!path.isEmpty())
        LoadSourceText(c, path);
}

void LoadStartupFiles(const CommandContext& c, const QStringList& arguments, std::size_t fileLimit)
{
    // A table named on the command line (as the desktop's "open with" passes it) is opened
    // as a table: loaded as a source text it would only show its own lines. It is opened after
    // scrolly.txt, which must come in through the plain cells to hold what the panes held.
    const bool table = !arguments.isEmpty() && IsTablePath(arguments.constFirst());
    if (!arguments.isEmpty() && !table)
        LoadSourceText(c, arguments.constFirst(), fileLimit);
    const QFileInfo scrolly(QString::fromLatin1(ScrollyFileName));
    if (scrolly.isFile() && scrolly.size() > 0)
        LoadSourceText(c, scrolly.filePath(), fileLimit);
    if (table && LoadCharsetFile(c.tableChanges, c.prompts, arguments.constFirst()))
        c.refreshOutput();
}

void SaveScrollyFile(const TextPane& output, const TextPane& source, Prompts& prompts,
                     std::size_t fileLimit)
{
    // What the next start could not load back is not written either; the file there stays.
    const std::size_t size = ScrollyTextSize(output.bytes(), source.bytes());
    if (size > fileLimit ||
        !WriteFileAtomically(ScrollyFileName, ScrollyText(output.bytes(), source.bytes())).ok())
        prompts.showMessage(QStringLiteral("Ошибка"),
                            QStringLiteral("Не удалось сохранить scrolly.txt"));
}
