#include "cli/DecodePipeline.h"

#include "table/Utf8Table.h"

namespace {

StreamDecoder FirstStage(const SubstitutionTable& table, std::size_t width, bool utf8,
                         std::size_t heldBytes)
{
    // Unwrapped UTF-8 needs no second stage: the table's entries are converted instead (and,
    // with no width, no column is counted).
    return utf8 && width == 0 ? StreamDecoder(ConvertToUtf8(table), 0, heldBytes)
                              : StreamDecoder(table, width, heldBytes);
}

// What the first of two stages gathers before it hands its output to the second.
constexpr std::size_t FirstStageBytes = 256 * 1024;

} // namespace

DecodePipeline::DecodePipeline(const SubstitutionTable& table, std::size_t width, bool utf8,
                               std::size_t heldBytes)
    : m_decoder(FirstStage(table, width, utf8, utf8 && width > 0 ? FirstStageBytes : heldBytes))
{
    if (utf8 && width > 0)
        m_toUtf8.emplace(Windows1251Utf8Table(), 0, heldBytes);
}

bool DecodePipeline::FeedAndHold(std::string_view chunk, const StreamDecoder::Sink& sink)
{
    if (!m_toUtf8)
        return m_decoder.FeedAndHold(chunk, sink);
    // The first stage hands over all it makes, which the second converts and holds.
    return m_decoder.Feed(
        chunk, [&](std::string_view wrapped) { return m_toUtf8->FeedAndHold(wrapped, sink); });
}

bool DecodePipeline::FinishAndHold(const StreamDecoder::Sink& sink)
{
    if (!m_toUtf8)
        return m_decoder.FinishAndHold(sink);
    return m_decoder.Finish([&](std::string_view wrapped) {
        return m_toUtf8->FeedAndHold(wrapped, sink);
    }) && m_toUtf8->FinishAndHold(sink);
}

std::string_view DecodePipeline::held() const
{
    return last().held();
}

void DecodePipeline::ReleaseHeld()
{
    last().ReleaseHeld();
}

std::size_t DecodePipeline::DecodedLength(std::string_view chunk) const
{
    return m_decoder.DecodedLength(chunk);
}

void DecodePipeline::SetColumn(std::size_t column)
{
    m_decoder.SetColumn(column);
}
