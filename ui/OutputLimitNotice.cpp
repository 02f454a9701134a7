/*
 * Queues the message about a refused output, unless width, byte counts and table all equal the
 * last refusal told.
 */
#include "ui/OutputLimitNotice.h"

#include "ui/DeferredMessages.h"

void OutputLimitNotice::tell(const SubstitutionTable& table, std::size_t width,
                             const ByteCounts& counts, std::size_t length)
{
    if (m_told && m_told->width == width && m_told->counts == counts && m_told->table == table)
        return;
    m_told = Refused{table, width, counts};
    // Shifting by 20 rounds down to whole MiB: 3,670,016 bytes (3.5 MiB) read as 3.
    m_messages.show(QStringLiteral("Ошибка"),
                    QStringLiteral("Вывод не обновлён: после подстановки текст занял бы %1 МиБ, а "
                                   "больше %2 МиБ окно не показывает.")
                        .arg(QString::number(length >> 20), QString::number(MaxTextBytes >> 20)));
}
