/*
 * Runs chunks through a chunk decoder into one reused output buffer and passes what gathers there
 * to the sink. Feed and Finish are the holding variants followed by a hand-over of the rest, while
 * callers of those variants empty the buffer themselves. A refusal by the sink comes back as
 * false.
 */
#include "table/StreamDecoder.h"

#include "table/ChunkDecoder.h"
#include "table/OutputBuffer.h"

StreamDecoder::StreamDecoder(const SubstitutionTable& table, std::size_t width)
    : StreamDecoder(table, width, decoding::ChunkDecoder::FlushBytes)
{
}

StreamDecoder::StreamDecoder(const SubstitutionTable& table, std::size_t width,
                             std::size_t heldBytes)
    : m_decoder(std::make_unique<decoding::ChunkDecoder>(table, width, decoding::Kernels::Best)),
      m_out(std::make_unique<decoding::OutputBuffer>()), m_heldBytes(heldBytes)
{
    Reserve();
}

// Defined here because the header only declares the two owned types, which unique_ptr must know in
// full to delete.
StreamDecoder::~StreamDecoder() = default;

StreamDecoder::StreamDecoder(const StreamDecoder& other)
    : m_decoder(std::make_unique<decoding::ChunkDecoder>(*other.m_decoder)),
      m_out(std::make_unique<decoding::OutputBuffer>()), m_heldBytes(other.m_heldBytes)
{
    // The copy gets an empty buffer: output the other still holds is not carried over.
    Reserve();
}

// The output buffer at its full size at once: growing into it would touch its memory twice.
void StreamDecoder::Reserve()
{
    m_out->Reserve(m_heldBytes + decoding::ChunkDecoder::MostPastTheFlush);
}

// A moved-from decoder has lost both pointers and can only be destroyed or assigned to.
StreamDecoder::StreamDecoder(StreamDecoder&&) noexcept = default;
StreamDecoder& StreamDecoder::operator=(StreamDecoder&&) noexcept = default;

bool StreamDecoder::HandOver(const Sink& sink)
{
    if (m_out->empty())
        return true;
    const bool taken = sink(m_out->view());
    // Cleared even after a refusal, so the same bytes are not offered twice.
    m_out->clear();
    return taken;
}

bool StreamDecoder::Feed(std::string_view chunk, const Sink& sink)
{
    // A false from the first step skips the last hand-over, so the sink is not called again.
    return FeedAndHold(chunk, sink) && HandOver(sink);
}

bool StreamDecoder::Finish(const Sink& sink)
{
    return FinishAndHold(sink) && HandOver(sink);
}

bool StreamDecoder::FeedAndHold(std::string_view chunk, const Sink& sink)
{
    return m_decoder->Feed(chunk, *m_out, &sink, m_heldBytes);
}

bool StreamDecoder::FinishAndHold(const Sink& sink)
{
    m_decoder->Finish(*m_out);
    // The CR LF may take the held output past its size.
    return m_out->size() < m_heldBytes || HandOver(sink);
}

std::string_view StreamDecoder::held() const
{
    return m_out->view();
}

void StreamDecoder::ReleaseHeld()
{
    m_out->clear();
}

std::size_t StreamDecoder::DecodedLength(std::string_view chunk) const
{
    return m_decoder->DecodedLength(chunk);
}

void StreamDecoder::SetColumn(std::size_t column)
{
    m_decoder->SetColumn(column);
}
