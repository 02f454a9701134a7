#include "ui/SourceFileCommands.h"

#include "source/FileBytes.h"
#include "source/SourceText.h"
#include "table/DecodedLength.h"
#include "ui/BusyCursor.h"
#include "ui/CellGrid.h"
#include "ui/CharsetCommands.h"
#include "ui/CommandContext.h"
#include "ui/FilePath.h"
#include "ui/OutputRefresh.h"
#include "ui/Prompts.h"
#include "ui/TextPane.h"

#include <QFileInfo>

#include <sys/stat.h>

namespace {

// The size the file system reports, 0 when it reports none.
std::size_t ReportedSize(const std::string& path)
{
    struct stat info = {};
    return ::stat(path.c_str(), &info) == 0 && info.st_size > 0
               ? static_cast<std::size_t>(info.st_size)
               : 0;
}

Result<void> ReplaceSource(const CellGrid& cells, TextPane& source,
                           const OutputRefresh& refreshOutput, const std::string& path,
                           std::size_t fileLimit)
{
    // The size is only a hint here, for the cursor.
    const BusyCursor busy(ReportedSize(path));
    // Refused before they are read, since the file system may report any size: a sparse file
    // claims gigabytes it lacks.
    Result<std::string> file = ReadWholeFile(path, fileLimit);
    if (!file.ok())
        return file.error();
    std::string bytes = std::move(file).value();
    const SubstitutionTable cellTexts = cells.texts();
    // Cells of several characters make the text longer than its file, and a cell may hold any
    // number of them, so a small file could otherwise ask for terabytes.
    if (SubstitutedLength(bytes, cellTexts) > MaxTextBytes)
        return Error{ErrorKind::TooLarge, 0, path};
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
                    Prompts& prompts, const FilePath& path, std::size_t fileLimit)
{
    if (ReplaceSource(cells, source, refreshOutput, path.bytes(), fileLimit).ok())
        return true;
    // Shown once the busy cursor is gone.
    prompts.showMessage(QStringLiteral("error"), QStringLiteral("Error reading\n") + path.shown());
    return false;
}

void LoadSourceText(const CommandContext& c, const FilePath& path, std::size_t fileLimit)
{
    if (LoadSourceFile(c.cells, c.source, c.refreshOutput, c.prompts, path, fileLimit))
        c.sourcePath = path;
}

void RunOpenTextCommand(const CommandContext& c)
{
    const FilePath path = FilePath::Chosen(c.prompts.askOpenTextPath());
    if (!path.isEmpty())
        LoadSourceText(c, path);
}

void RunRereadCommand(const CommandContext& c)
{
    // A copy: loading sets the remembered path again.
    const FilePath path = c.sourcePath;
    if (!path.isEmpty())
        LoadSourceText(c, path);
}

void LoadStartupFiles(const CommandContext& c, const std::vector<FilePath>& arguments,
                      std::size_t fileLimit)
{
    // A table named on the command line (as the desktop's "open with" passes it) is opened
    // as a table: loaded as a source text it would only show its own lines. It is opened after
    // scrolly.txt, which must come in through the plain cells to hold what the panes held.
    const bool table = !arguments.empty() && IsTablePath(arguments.front());
    if (!arguments.empty() && !table)
        LoadSourceText(c, arguments.front(), fileLimit);
    const QFileInfo scrolly(QString::fromLatin1(ScrollyFileName));
    if (scrolly.isFile() && scrolly.size() > 0)
        LoadSourceText(c, FilePath(std::string(ScrollyFileName)), fileLimit);
    if (table && LoadCharsetFile(c.tableChanges, c.prompts, arguments.front()))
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
