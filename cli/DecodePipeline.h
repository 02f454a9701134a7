#pragma once

#include "table/StreamDecoder.h"
#include "table/SubstitutionTable.h"

#include <cstddef>
#include <optional>
#include <string_view>

// Decodes a text fed in chunks into the bytes to write: Windows-1251 as the table gives them,
// or those characters in another character set (UTF-8, the locale's), where `characters` gives
// each Windows-1251 character's bytes. The width counts Windows-1251 characters after
// substitution either way, as the window does, so converted output is cut at the same places
// and never inside a character.
// It holds up to about `heldBytes` of output until its caller's turn to write (see
// StreamDecoder); a copy shares the tables.
class DecodePipeline
{
public:
    DecodePipeline(const SubstitutionTable& table, std::size_t width,
                   const std::optional<SubstitutionTable>& characters, std::size_t heldBytes);

    // As StreamDecoder's; lengths and columns count Windows-1251 characters.
    bool FeedAndHold(std::string_view chunk, const StreamDecoder::Sink& sink);
    bool FinishAndHold(const StreamDecoder::Sink& sink);
    std::string_view held() const;
    void ReleaseHeld();
    std::size_t DecodedLength(std::string_view chunk) const;
    void SetColumn(std::size_t column);

private:
    // The stage whose output is written: the second where there is one.
    StreamDecoder& last() { return m_convert ? *m_convert : m_decoder; }
    const StreamDecoder& last() const { return m_convert ? *m_convert : m_decoder; }

    StreamDecoder m_decoder;
    // Wrapped converted output only: converts the wrapped Windows-1251 text.
    std::optional<StreamDecoder> m_convert;
};
