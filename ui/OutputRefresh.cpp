#include "ui/OutputRefresh.h"

#include "table/DecodedLength.h"
#include "table/Decoding.h"
#include "ui/BusyCursor.h"
#include "ui/OutputLimitNotice.h"
#include "ui/TextPane.h"

#include <QSlider>

#include <algorithm>

OutputRefresh::OutputRefresh(const SubstitutionTable& table, const TextPane& source,
                             TextPane& output, const QSlider& widthSlider,
                             OutputLimitNotice& limitNotice)
    : m_table(table), m_source(source), m_output(output), m_widthSlider(widthSlider),
      m_limitNotice(limitNotice)
{
}

std::size_t OutputRefresh::outputLength(const ByteCounts& counts) const
{
    return DecodedLength(counts, m_table, static_cast<std::size_t>(m_widthSlider.value()));
}

std::optional<std::size_t> OutputRefresh::checkedLength(std::size_t width) const
{
    // Counted first, from the source's byte counts (which the pane keeps), so that an entry
    // grown long costs no memory: 1 MiB of source through a full cell of 8,192 characters would
    // ask for 8 GiB.
    const std::size_t length = DecodedLength(m_source.byteCounts(), m_table, width);
    if (length <= MaxTextBytes) {
        m_limitNotice.forget();
        return length;
    }
    m_limitNotice.tell(m_table, width, m_source.byteCounts(), length);
    return std::nullopt;
}

void OutputRefresh::operator()() const
{
    const auto width = static_cast<std::size_t>(m_widthSlider.value());
    const std::optional<std::size_t> length = checkedLength(width);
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
    const std::optional<std::size_t> length = checkedLength(width);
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
