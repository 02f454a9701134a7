#include "ui/TblProblemMessage.h"

#include <QStringList>

namespace {

// A file can hold thousands of bad lines; the message names the first ones.
constexpr int MaxLinesNamed = 20;

QString LineNumbers(const std::vector<int>& lines)
{
    QStringList numbers;
    for (std::size_t i = 0; i < lines.size() && i < MaxLinesNamed; ++i)
        numbers.append(QString::number(lines[i]));
    QString text = numbers.join(QStringLiteral(", "));
    if (lines.size() > MaxLinesNamed)
        text += QStringLiteral(" и ещё %1").arg(lines.size() - MaxLinesNamed);
    return text;
}

} // namespace

QString TblProblemMessage(const std::vector<TblProblem>& problems, const QString& path)
{
    std::vector<int> notUnderstood;
    std::vector<int> severalBytes;
    std::vector<int> missing;
    for (const TblProblem& problem : problems) {
        switch (problem.fault) {
        case TblFault::SeveralBytes:
            severalBytes.push_back(problem.line);
            break;
        case TblFault::MissingCharacter:
            missing.push_back(problem.line);
            break;
        case TblFault::Unreadable:
        case TblFault::UnknownEscape:
        case TblFault::BadHexEscape:
        case TblFault::ZeroByte:
        case TblFault::NotUtf8:
            notUnderstood.push_back(problem.line);
            break;
        }
    }

    QString text =
        QStringLiteral("Набор прочитан из файла\n%1\nно не всё в нём как есть.").arg(path);
    if (!notUnderstood.empty())
        text += QStringLiteral("\nНе поняты строки: %1.").arg(LineNumbers(notUnderstood));
    if (!severalBytes.empty())
        text += QStringLiteral("\nСтроки для нескольких байтов пропущены, в наборе ячейка у "
                               "каждого байта своя: %1.")
                    .arg(LineNumbers(severalBytes));
    if (!missing.empty())
        text += QStringLiteral("\nВ строках %1 есть символы, которых нет в Windows-1251; в "
                               "ячейках вместо них «?».")
                    .arg(LineNumbers(missing));
    return text;
}
