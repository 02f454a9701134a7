#include "cli/DecodePipeline.h"

namespace {

// The table whose entry c is entry c of `table` with each character written in the character
// set: decoding through it gives the converted text at once.
SubstitutionTable Converted(const SubstitutionTable& table, const SubstitutionTable& characters)
{
    SubstitutionTable converted;
    for (int c = 0; c < SubstitutionTable::Size; ++c) {
        std::string entry;
        for (const char character : table.entry(c))
            entry += characters.entry(static_cast<unsigned char>(character));
        converted.setEntry(c, entry);
    }
    return converted;
}

StreamDecoder FirstStage(const SubstitutionTable& table, std::size_t width,
                         const std::optional<SubstitutionTable>& characters, std::size_t heldBytes)
{
    // Unwrapped converted output needs no second stage: the table's entries are converted
    // instead (and, with no width, no column is counted).
    return characters && width == 0 ? StreamDecoder(Converted(table, *characters), 0, heldBytes)
                                    : StreamDecoder(table, width, heldBytes);
}

// What the first of two stages gathers before it hands its output to the second.
constexpr std::size_t FirstStageBytes = 256 * 1024;

} // namespace

DecodePipeline::DecodePipeline(const SubstitutionTable& table, std::size_t width,
                               const std::optional<SubstitutionTable>& characters,
                               std::size_t heldBytes)
    : m_decoder(FirstStage(table, width, characters,
                           characters && width > 0 ? FirstStageBytes : heldBytes))
{
    if (characters && width > 0)
        m_convert.emplace(*characters, 0, heldBytes);
}

bool DecodePipeline::FeedAndHold(std::string_view chunk, const StreamDecoder::Sink& sink)
{
    if (!m_convert)
        return m_decoder.FeedAndHold(chunk, sink);
    // The first stage hands over all it makes, which the second converts and holds.
    return m_decoder.Feed(
        chunk, [&](std::string_view wrapped) { return m_convert->FeedAndHold(wrapped, sink); });
}

bool DecodePipeline::FinishAndHold(const StreamDecoder::Sink& sink)
{
    if (!m_convert)
        return m_decoder.FinishAndHold(sink);
    return m_decoder.Finish([&](std::string_view wrapped) {
        return m_convert->FeedAndHold(wrapped, sink);
    }) && m_convert->FinishAndHold(sink);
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
