#include "cli/DecodePipeline.h"

#include "table/Utf8Table.h"

namespace {

StreamDecoder FirstStage(const SubstitutionTable& table, std::size_t width, bool utf8)
{
    // Unwrapped UTF-8 needs no second stage: the table's entries are converted instead.
    return utf8 && width == 0 ? StreamDecoder(ConvertToUtf8(table), 0)
                              : StreamDecoder(table, width);
}

} // namespace

DecodePipeline::DecodePipeline(const SubstitutionTable& table, std::size_t width, bool utf8)
    : m_decoder(FirstStage(table, width, utf8))
{
    if (utf8 && width > 0)
        m_toUtf8.emplace(Windows1251Utf8Table(), 0);
}

void DecodePipeline::Feed(std::string_view chunk, std::string& out)
{
    if (!m_toUtf8) {
        m_decoder.Feed(chunk, out);
        return;
    }
    m_wrapped.clear();
    m_decoder.Feed(chunk, m_wrapped);
    m_toUtf8->Feed(m_wrapped, out);
}

void DecodePipeline::Finish(std::string& out)
{
    if (!m_toUtf8) {
        m_decoder.Finish(out);
        return;
    }
    m_wrapped.clear();
    m_decoder.Finish(m_wrapped);
    m_toUtf8->Feed(m_wrapped, out);
    m_toUtf8->Finish(out);
}
