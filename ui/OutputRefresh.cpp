#include "ui/OutputRefresh.h"

#include "table/Decoding.h"
#include "ui/BusyCursor.h"
#include "ui/TextPane.h"

#include <QSlider>

OutputRefresh::OutputRefresh(const SubstitutionTable& table, const TextPane& source,
                             TextPane& output, const QSlider& widthSlider)
    : m_table(table), m_source(source), m_output(output), m_widthSlider(widthSlider)
{
}

void OutputRefresh::operator()() const
{
    const BusyCursor busy(m_source.bytes().size());
    std::string result =
        DecodeAndWrap(m_source.bytes(), m_table, static_cast<std::size_t>(m_widthSlider.value()));
    // Every cell event refreshes; when nothing changed the pane is left alone, which keeps
    // those refreshes instant on big texts.
    m_output.replaceBytes(std::move(result), true);
}
