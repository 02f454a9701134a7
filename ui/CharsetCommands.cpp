#include "ui/CharsetCommands.h"

#include "source/FileBytes.h"
#include "table/CharsetFile.h"
#include "table/TblFile.h"
#include "table/Utf8Reading.h"
#include "ui/FieldLength.h"
#include "ui/FilePath.h"
#include "ui/Prompts.h"
#include "ui/TableChanges.h"
#include "ui/TblProblemMessage.h"
#include "ui/WidgetText.h"

#include <QStringList>

#include <optional>

namespace {

const QString ErrorTitle = QStringLiteral("Ошибка");
const QString WarningTitle = QStringLiteral("Предупреждение");
constexpr std::string_view CharsetExtension = ".charset";
constexpr std::string_view TblExtension = ".tbl";

// The name a table is saved under: the chosen one when it names a table file, otherwise that
// name with the extension of the filter shown (".charset" where it shows both kinds).
FilePath CompletedTablePath(const FilePath& chosen, Prompts::TableFilter filter)
{
    if (IsTablePath(chosen))
        return chosen;
    const std::string_view extension =
        filter == Prompts::TableFilter::Tbl ? TblExtension : CharsetExtension;
    return FilePath(chosen.bytes() + std::string(extension));
}

QString CellNumbers(const std::vector<int>& codes)
{
    QStringList numbers;
    for (int code : codes)
        numbers.append(QString::number(code));
    return numbers.join(QStringLiteral(", "));
}

// Why the entries cannot be stored, in the user's words.
QString UnstorableMessage(const SubstitutionTable& table,
                          const std::vector<UnstorableEntry>& unstorable)
{
    std::vector<int> withLineEnds;
    std::vector<int> escapes;
    for (const UnstorableEntry& entry : unstorable)
        (entry.reason == UnstorableReason::LineEnd ? withLineEnds : escapes).push_back(entry.code);

    QString text = QStringLiteral("Набор не сохранён.");
    if (!withLineEnds.empty()) {
        const QString sentence =
            withLineEnds.size() == 1
                ? QStringLiteral("\nЯчейка %1 содержит перевод строки или возврат каретки, а в "
                                 "файле набора каждая ячейка занимает одну строку.")
                : QStringLiteral("\nЯчейки %1 содержат перевод строки или возврат каретки, а в "
                                 "файле набора каждая ячейка занимает одну строку.");
        text += sentence.arg(CellNumbers(withLineEnds));
    }
    for (int code : escapes) {
        const QString becomes =
            code == '\n' ? QStringLiteral("переводом строки") : QStringLiteral("возвратом каретки");
        text +=
            QStringLiteral("\nЯчейка %1 содержит «%2», а при чтении набора этот текст станет %3.")
                .arg(QString::number(code), ToWidgetText(table.entry(code)), becomes);
    }
    return text + QStringLiteral("\nФайл .tbl хранит любой набор: сохраните его под именем, "
                                 "оканчивающимся на .tbl.");
}

// Gives the entries that the reading made longer than a cell holds their values from
// `before` again, takes them out of `written` and returns their codes.
std::vector<int> KeepOutLongEntries(SubstitutionTable& table, const SubstitutionTable& before,
                                    TableChanges::Cells& written)
{
    std::vector<int> kept;
    for (int code = 0; code < SubstitutionTable::Size; ++code) {
        const auto byte = static_cast<std::uint8_t>(code);
        if (written[code] && table.entry(byte).size() > MaxFieldCharacters) {
            table.setEntry(byte, before.entry(byte));
            written.reset(code);
            kept.push_back(code);
        }
    }
    return kept;
}

QString LongEntriesMessage(const std::vector<int>& codes, const QString& path)
{
    const QString text = codes.size() == 1
                             ? QStringLiteral("Ячейка %1 не изменена: в файле её текст длиннее %2 "
                                              "символов, а больше ячейка не вмещает.\n")
                             : QStringLiteral("Ячейки %1 не изменены: в файле их тексты длиннее %2 "
                                              "символов, а больше ячейка не вмещает.\n");
    return text.arg(CellNumbers(codes), QString::number(MaxFieldCharacters)) + path;
}

bool IsTblFile(const FilePath& path)
{
    return IsTblPath(path.bytes());
}

// Writes the bytes in place of the file, or says that it could not.
bool WriteTableFile(const FilePath& path, const std::string& bytes, Prompts& prompts)
{
    if (WriteFileAtomically(path.bytes(), bytes).ok())
        return true;
    prompts.showMessage(ErrorTitle, QStringLiteral("Ошибка создания файла\n") + path.shown());
    return false;
}

// The bytes of the file the table is saved as, or nothing when a charset file cannot hold it
// (which was reported).
std::optional<std::string> TableFileBytes(const SubstitutionTable& table, const FilePath& path,
                                          Prompts& prompts)
{
    if (IsTblFile(path))
        return WriteTbl(table);
    const std::vector<UnstorableEntry> unstorable = FindUnstorableEntries(table);
    if (!unstorable.empty()) {
        prompts.showMessage(ErrorTitle, UnstorableMessage(table, unstorable));
        return std::nullopt;
    }
    return WriteCharset(table);
}

} // namespace

bool SaveCharsetFile(TableChanges& changes, Prompts& prompts)
{
    // A new name is typed in the system's encoding; one that is not UTF-8 is shown nowhere.
    const Prompts::ChosenTablePath answer = prompts.askSaveCharsetPath();
    const FilePath chosen(answer.path);
    if (chosen.isEmpty())
        return false;
    const FilePath path = CompletedTablePath(chosen, answer.filter);
    const std::optional<std::string> bytes = TableFileBytes(changes.table(), path, prompts);
    if (!bytes || !WriteTableFile(path, *bytes, prompts))
        return false;
    changes.markSaved();
    return true;
}

bool IsCharsetPath(const FilePath& path)
{
    return path.endsWith(CharsetExtension);
}

bool IsTablePath(const FilePath& path)
{
    return IsCharsetPath(path) || IsTblFile(path);
}

void OpenCharsetFile(TableChanges& changes, Prompts& prompts)
{
    const FilePath path = FilePath::Chosen(prompts.askOpenCharsetPath());
    if (!path.isEmpty())
        LoadCharsetFile(changes, prompts, path);
}

bool LoadCharsetFile(TableChanges& changes, Prompts& prompts, const FilePath& path)
{
    const Result<std::string> file = ReadWholeFile(path.bytes(), MaxTableFileBytes);
    if (!file.ok()) {
        prompts.showMessage(ErrorTitle, QStringLiteral("Ошибка чтения\n") + path.shown());
        return false;
    }
    // Only the entries the file set are as a file holds them.
    TableChanges::Cells written;
    std::vector<int> tooLong;
    TblProblems problems;
    const bool tbl = IsTblFile(path);
    changes.apply(
        [&](SubstitutionTable& table) {
            const SubstitutionTable before = table;
            if (tbl) {
                TblReading reading = ReadTbl(file.value(), table);
                problems = std::move(reading.problems);
                written = reading.written;
            } else {
                written = ReadCharset(file.value(), table);
            }
            tooLong = KeepOutLongEntries(table, before, written);
            return written;
        },
        TableChanges::Output::Keep);
    changes.markSaved(written);
    if (!tooLong.empty())
        prompts.showMessage(WarningTitle, LongEntriesMessage(tooLong, path.shown()));
    if (tbl) {
        if (!problems.empty())
            prompts.showMessage(WarningTitle, TblProblemMessage(problems, path.shown()));
        return true;
    }
    // Read as Windows-1251 all the same: the file format says so, and a guess could be wrong.
    if (LooksLikeUtf8(file.value()))
        prompts.showMessage(
            WarningTitle,
            QStringLiteral("Файл набора похож на UTF-8, а прочитан, как всякий файл набора, в "
                           "Windows-1251: буквы в ячейках могут оказаться не те.\n") +
                path.shown());
    return true;
}
