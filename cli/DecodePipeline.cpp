#include "cli/DecodePipeline.h"

#include "table/Utf8Table.h"

namespace {

StreamDecoder FirstStage(const SubstitutionTable& table, std::size_t width, bool utf8)
{
    // Unwrapped UTF-8 needs no second stage: the table's entries are converted instead (and,
    // with no width, no column is counted).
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

bool DecodePipeline::Feed(std::string_view chunk, const StreamDecoder::Sink& sink)
{
    if (!m_toUtf8)
        return m_decoder.Feed(chunk, sink);
    return m_decoder.Feed(chunk,
                          [&](std::string_view wrapped) { return m_toUtf8->Feed(wrapped, sink); });
}

bool DecodePipeline::Finish(const StreamDecoder::Sink& sink)
{
    if (!m_toUtf8)
        return m_decoder.Finish(sink);
    return m_decoder.Finish([&](std::string_view wrapped) {
        return m_toUtf8->Feed(wrapped, sink);
    }) && m_toUtf8->Finish(sink);
}

std::size_t DecodePipeline::DecodedLength(std::string_view chunk) const
{
    return m_decoder.DecodedLength(chunk);
}

void DecodePipeline::SetColumn(std::size_t column)
{
    m_decoder.SetColumn(column);
}
