/*
 * Builds the message in two passes: the kept problems are sorted into three lists of line numbers,
 * then each list with a nonzero count adds its own sentence. The totals come from the problem
 * counts, not from the lists, since a reading keeps only some of the lines.
 */
#include "ui/TblProblemMessage.h"

#include <QStringList>

#include <algorithm>

namespace {

// A file can hold thousands of bad lines; the message names the first ones.
constexpr std::size_t MaxLinesNamed = 20;
// The first lines of each kind are among those a reading keeps.
static_assert(MaxLinesNamed <= TblProblems::KeptPerFault);

// The lines of one kind of problem, of `count` in all.
struct LineList
{
    std::vector<int> first;
    std::size_t count = 0;
};

QString LineNumbers(const LineList& lines)
{
    // With 25 bad lines of which 20 or more are kept, 20 are named and the text ends with the
    // remaining 5. Subtracting from `count` also includes lines that were never kept.
    const std::size_t named = std::min(lines.first.size(), MaxLinesNamed);
    QStringList numbers;
    for (std::size_t i = 0; i < named; ++i)
        numbers.append(QString::number(lines.first[i]));
    QString text = numbers.join(QStringLiteral(", "));
    if (lines.count > named)
        text += QStringLiteral(" и ещё %1").arg(lines.count - named);
    return text;
}

} // namespace

QString TblProblemMessage(const TblProblems& problems, const QString& path)
{
    LineList notUnderstood;
    LineList severalBytes;
    LineList missing;
    for (const TblProblem& problem : problems.kept()) {
        switch (problem.fault) {
        case TblFault::SeveralBytes:
            severalBytes.first.push_back(problem.line);
            break;
        case TblFault::MissingCharacter:
            missing.first.push_back(problem.line);
            break;
        case TblFault::Unreadable:
        case TblFault::UnknownEscape:
        case TblFault::BadHexEscape:
        case TblFault::ZeroByte:
        case TblFault::NotUtf8:
            notUnderstood.first.push_back(problem.line);
            break;
        }
    }
    severalBytes.count = problems.count(TblFault::SeveralBytes);
    missing.count = problems.count(TblFault::MissingCharacter);
    // Whatever is neither of the other two kinds lands here: 30 problems with 4 and 6 of those
    // leave 20. A new fault would be counted here at once, but its lines are listed only if the
    // switch above handles it.
    notUnderstood.count = problems.total() - severalBytes.count - missing.count;

    // Each sentence below fills in its own placeholder before it is appended, so a "%1" inside the
    // path is not replaced by line numbers.
    QString text =
        QStringLiteral("Набор прочитан из файла\n%1\nно не всё в нём как есть.").arg(path);
    if (notUnderstood.count != 0)
        text += QStringLiteral("\nНе поняты строки: %1.").arg(LineNumbers(notUnderstood));
    if (severalBytes.count != 0)
        text += QStringLiteral("\nСтроки для нескольких байтов пропущены, в наборе ячейка у "
                               "каждого байта своя: %1.")
                    .arg(LineNumbers(severalBytes));
    if (missing.count != 0)
        text += QStringLiteral("\nВ строках %1 есть символы, которых нет в Windows-1251; в "
                               "ячейках вместо них «?».")
                    .arg(LineNumbers(missing));
    return text;
}
