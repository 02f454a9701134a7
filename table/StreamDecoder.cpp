#include "table/StreamDecoder.h"

#include "table/ChunkDecoder.h"

StreamDecoder::StreamDecoder(const SubstitutionTable& table, std::size_t width)
    : m_decoder(std::make_unique<decoding::ChunkDecoder>(table, width, decoding::Kernels::Best))
{
}

StreamDecoder::~StreamDecoder() = default;
StreamDecoder::StreamDecoder(StreamDecoder&&) noexcept = default;
StreamDecoder& StreamDecoder::operator=(StreamDecoder&&) noexcept = default;

void StreamDecoder::Feed(std::string_view chunk, std::string& out)
{
    m_decoder->Feed(chunk, out);
}

void StreamDecoder::Finish(std::string& out)
{
    m_decoder->Finish(out);
}
