#include "table/StreamDecoder.h"

#include "table/ChunkDecoder.h"
#include "table/OutputBuffer.h"

StreamDecoder::StreamDecoder(const SubstitutionTable& table, std::size_t width)
    : m_decoder(std::make_unique<decoding::ChunkDecoder>(table, width, decoding::Kernels::Best)),
      m_out(std::make_unique<decoding::OutputBuffer>())
{
}

StreamDecoder::~StreamDecoder() = default;

StreamDecoder::StreamDecoder(const StreamDecoder& other)
    : m_decoder(std::make_unique<decoding::ChunkDecoder>(*other.m_decoder)),
      m_out(std::make_unique<decoding::OutputBuffer>())
{
}

StreamDecoder::StreamDecoder(StreamDecoder&&) noexcept = default;
StreamDecoder& StreamDecoder::operator=(StreamDecoder&&) noexcept = default;

bool StreamDecoder::HandOver(const Sink& sink)
{
    if (m_out->empty())
        return true;
    const bool taken = sink(m_out->view());
    m_out->clear();
    return taken;
}

bool StreamDecoder::Feed(std::string_view chunk, const Sink& sink)
{
    // The decoder hands over whole buffers of FlushBytes; what remains goes at the end.
    m_out->clear();
    return m_decoder->Feed(chunk, *m_out, &sink) && HandOver(sink);
}

bool StreamDecoder::Finish(const Sink& sink)
{
    m_out->clear();
    m_decoder->Finish(*m_out);
    return HandOver(sink);
}

std::size_t StreamDecoder::DecodedLength(std::string_view chunk) const
{
    return m_decoder->DecodedLength(chunk);
}

void StreamDecoder::SetColumn(std::size_t column)
{
    m_decoder->SetColumn(column);
}
