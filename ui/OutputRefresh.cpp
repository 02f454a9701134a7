#include "ui/OutputRefresh.h"

#include "table/DecodedLength.h"
#include "table/Decoding.h"
#include "ui/BusyCursor.h"
#include "ui/Prompts.h"
#include "ui/TextPane.h"

#include <QSlider>

#include <algorithm>

OutputRefresh::OutputRefresh(const SubstitutionTable& table, const TextPane& source,
                             TextPane& output, const QSlider& widthSlider, Prompts& prompts)
    : m_table(table), m_source(source), m_output(output), m_widthSlider(widthSlider),
      m_prompts(prompts)
{
}

std::optional<std::size_t> OutputRefresh::outputLength(std::size_t width) const
{
    // Counted first, from the source's byte counts (which the pane keeps), so that an entry
    // grown huge costs no memory: 1 MiB of source through a cell of 32,767 characters would
    // ask for 32 GiB.
    const std::size_t length = DecodedLength(m_source.byteCounts(), m_table, width);
    if (length <= MaxTextBytes)
        return length;
    m_prompts.showMessage(
        QStringLiteral("Ошибка"),
        QStringLiteral("Вывод не обновлён: после подстановки текст занял бы %1 МиБ, а "
                       "больше %2 МиБ окно не показывает.")
            .arg(QString::number(length >> 20), QString::number(MaxTextBytes >> 20)));
    return std::nullopt;
}

void OutputRefresh::operator()() const
{
    const auto width = static_cast<std::size_t>(m_widthSlider.value());
    const std::optional<std::size_t> length = outputLength(width);
    if (!length)
        return;
    const BusyCursor busy(std::max(m_source.bytes().size(), *length));
    std::string result = m_output.takeSpareBuffer();
    DecodeAndWrapInto(m_source.bytes(), m_table, width, result);
    // Every cell event refreshes; when nothing changed the pane is left alone, which keeps
    // those refreshes instant on big texts.
    m_output.replaceBytes(std::move(result), true);
}

void OutputRefresh::soon() const
{
    const auto width = static_cast<std::size_t>(m_widthSlider.value());
    const std::optional<std::size_t> length = outputLength(width);
    if (!length)
        return;
    // The source stays as it is until the text is made: the output pane makes it before the
    // source changes (the window connects them).
    m_output.setBytesSoon(
        [table = m_table, width, &source = m_source,
         busyBytes = std::max(m_source.bytes().size(), *length)](std::string& text) {
            const BusyCursor busy(busyBytes);
            DecodeAndWrapInto(source.bytes(), table, width, text);
        });
}
