#include "ui/CharsetCommands.h"

#include "source/FileBytes.h"
#include "table/CharsetFile.h"
#include "table/Utf8Reading.h"
#include "ui/Prompts.h"
#include "ui/TableChanges.h"
#include "ui/WidgetText.h"

#include <QFile>
#include <QStringList>

namespace {

const QString ErrorTitle = QStringLiteral("Ошибка");
const QString CharsetExtension = QStringLiteral(".charset");
// 256 lines of a few characters make a charset file; one far above this size is refused
// before it is read, whatever size the file system reports for it.
constexpr std::size_t MaxCharsetFileBytes = std::size_t{64} << 20;

QString WithCharsetExtension(const QString& chosen)
{
    return IsCharsetPath(chosen) ? chosen : chosen + CharsetExtension;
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
    return text;
}

} // namespace

bool SaveCharsetFile(TableChanges& changes, Prompts& prompts)
{
    const QString chosen = prompts.askSaveCharsetPath();
    if (chosen.isEmpty())
        return false;
    const QString path = WithCharsetExtension(chosen);
    const SubstitutionTable& table = changes.table();
    const std::vector<UnstorableEntry> unstorable = FindUnstorableEntries(table);
    if (!unstorable.empty()) {
        prompts.showMessage(ErrorTitle, UnstorableMessage(table, unstorable));
        return false;
    }
    if (!WriteFileAtomically(QFile::encodeName(path).toStdString(), WriteCharset(table)).ok()) {
        prompts.showMessage(ErrorTitle, QStringLiteral("Ошибка создания файла\n") + path);
        return false;
    }
    changes.markSaved();
    return true;
}

bool IsCharsetPath(const QString& path)
{
    return path.right(CharsetExtension.size()).toLower() == CharsetExtension;
}

void OpenCharsetFile(TableChanges& changes, Prompts& prompts)
{
    const QString path = prompts.askOpenCharsetPath();
    if (!path.isEmpty())
        LoadCharsetFile(changes, prompts, path);
}

bool LoadCharsetFile(TableChanges& changes, Prompts& prompts, const QString& path)
{
    const Result<std::string> file =
        ReadWholeFile(QFile::encodeName(path).toStdString(), MaxCharsetFileBytes);
    if (!file.ok()) {
        prompts.showMessage(ErrorTitle, QStringLiteral("Ошибка чтения\n") + path);
        return false;
    }
    changes.apply([&file](SubstitutionTable& table) { return ReadCharset(file.value(), table); },
                  TableChanges::Output::Keep);
    changes.markSaved();
    // Read as Windows-1251 all the same: the file format says so, and a guess could be wrong.
    if (LooksLikeUtf8(file.value()))
        prompts.showMessage(
            QStringLiteral("Предупреждение"),
            QStringLiteral("Файл набора похож на UTF-8, а прочитан, как всякий файл набора, в "
                           "Windows-1251: буквы в ячейках могут оказаться не те.\n") +
                path);
    return true;
}
