#include "table/StreamDecoder.h"

#include "table/Decoding.h"

#include <algorithm>

struct StreamDecoder::State
{
    SubstitutionTable table;
    std::size_t width = 0;
    std::size_t column = 0; // characters in the open piece, always below width
};

StreamDecoder::StreamDecoder(const SubstitutionTable& table, std::size_t width)
    : m_state(std::make_unique<State>(State{table, width, 0}))
{}

StreamDecoder::~StreamDecoder() = default;
StreamDecoder::StreamDecoder(StreamDecoder&&) noexcept = default;
StreamDecoder& StreamDecoder::operator=(StreamDecoder&&) noexcept = default;

void StreamDecoder::Feed(std::string_view chunk, std::string& out)
{
    State& s = *m_state;
    const std::string decoded = Decode(chunk, s.table);
    if (s.width == 0) {
        out += decoded;
        return;
    }
    std::string_view rest = decoded;
    while (!rest.empty()) {
        const std::size_t take = std::min(rest.size(), s.width - s.column);
        out.append(rest.substr(0, take));
        rest.remove_prefix(take);
        s.column += take;
        if (s.column == s.width) {
            out += "\r\n";
            s.column = 0;
        }
    }
}

void StreamDecoder::Finish(std::string& out)
{
    if (m_state->column > 0)
        out += "\r\n";
    m_state->column = 0;
}
