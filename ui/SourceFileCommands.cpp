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

// Files up to this size are loaded: a 255 MiB text took 7.6 s and 3.3 GiB at the peak, in
// the two panes and the copies on the way there. Larger ones are refused before they are
// read, since the file system may report any size: a sparse file claims gigabytes it lacks.
constexpr std::size_t MaxSourceFileBytes = std::size_t{256} << 20;

Result<void> ReplaceSource(const CellGrid& cells, TextPane& source,
                           const OutputRefresh& refreshOutput, const QString& path)
{
    // The size is only a hint here, for the cursor.
    const BusyCursor busy(static_cast<std::size_t>(QFileInfo(path).size()));
    const std::string pathBytes = QFile::encodeName(path).toStdString();
    Result<std::string> file = ReadWholeFile(pathBytes, MaxSourceFileBytes);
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

void LoadSourceFile(const CellGrid& cells, TextPane& source, const OutputRefresh& refreshOutput,
                    Prompts& prompts, const QString& path)
{
    // Shown once the busy cursor is gone.
    if (!ReplaceSource(cells, source, refreshOutput, path).ok())
        prompts.showMessage(QStringLiteral("error"), QStringLiteral("Error reading\n") + path);
}

void LoadStartupFiles(const CommandContext& c, const QStringList& arguments)
{
    // A table named on the command line (as the desktop's "open with" passes it) is opened
    // as a table: loaded as a source text it would only show its own lines. It is opened after
    // scrolly.txt, which must come in through the plain cells to hold what the panes held.
    const bool table = !arguments.isEmpty() && IsCharsetPath(arguments.constFirst());
    if (!arguments.isEmpty() && !table)
        LoadSourceFile(c.cells, c.source, c.refreshOutput, c.prompts, arguments.constFirst());
    const QFileInfo scrolly(QString::fromLatin1(ScrollyFileName));
    if (scrolly.isFile() && scrolly.size() > 0)
        LoadSourceFile(c.cells, c.source, c.refreshOutput, c.prompts, scrolly.filePath());
    if (table && LoadCharsetFile(c.tableChanges, c.prompts, arguments.constFirst()))
        c.refreshOutput();
}

void SaveScrollyFile(const TextPane& output, const TextPane& source, Prompts& prompts)
{
    const std::string text = ScrollyText(output.bytes(), source.bytes());
    if (!WriteFileAtomically(ScrollyFileName, text).ok())
        prompts.showMessage(QStringLiteral("Ошибка"),
                            QStringLiteral("Не удалось сохранить scrolly.txt"));
}
