#include "table/StreamDecoder.h"

#include "table/DecodingKernels.h"

struct StreamDecoder::State
{
    decoding::ChunkDecoder decoder;
};

StreamDecoder::StreamDecoder(const SubstitutionTable& table, std::size_t width)
    : StreamDecoder(table, width, DecodingKernels::Best)
{
}

StreamDecoder::StreamDecoder(const SubstitutionTable& table, std::size_t width,
                             DecodingKernels kernels)
    : m_state(std::make_unique<State>(State{decoding::ChunkDecoder(table, width, kernels)}))
{
}

StreamDecoder::~StreamDecoder() = default;
StreamDecoder::StreamDecoder(StreamDecoder&&) noexcept = default;
StreamDecoder& StreamDecoder::operator=(StreamDecoder&&) noexcept = default;

void StreamDecoder::Feed(std::string_view chunk, std::string& out)
{
    m_state->decoder.Feed(chunk, out);
}

void StreamDecoder::Finish(std::string& out)
{
    m_state->decoder.Finish(out);
}
