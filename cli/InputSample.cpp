#include "cli/InputSample.h"

#include "cli/ChunkedReading.h"

#include <algorithm>

namespace {

constexpr std::size_t Stretches = InputSample::SampleStretches;
constexpr std::uint64_t StretchBytes = InputSample::StretchBytes;

// Takes the stretches of an input out of its bytes as they are read, in order.
class StretchTaker
{
public:
    // A size known beforehand places the stretches; otherwise they begin at multiples of a step
    // that starts at the stretch's length, and doubles as often as they would be too many.
    explicit StretchTaker(std::optional<std::uint64_t> size)
    {
        if (!size || *size <= Stretches * StretchBytes)
            return;
        for (std::uint64_t k = 0; k < Stretches; ++k)
            m_planned.push_back(k * (*size - StretchBytes) / (Stretches - 1));
    }

    void Take(std::string_view chunk)
    {
        while (!chunk.empty()) {
            if (!m_taking) {
                const std::uint64_t start = NextStart();
                if (start >= m_position + chunk.size()) {
                    m_position += chunk.size();
                    return;
                }
                chunk.remove_prefix(static_cast<std::size_t>(start - m_position));
                m_position = start;
                if (!MakeRoom())
                    continue; // the step doubled, and this is no longer a start
                m_stretches.push_back({m_position, {}});
                m_stretches.back().bytes.reserve(StretchBytes);
                m_taking = true;
            }
            std::string& bytes = m_stretches.back().bytes;
            const std::size_t part = static_cast<std::size_t>(
                std::min<std::uint64_t>(chunk.size(), StretchBytes - bytes.size()));
            bytes.append(chunk.substr(0, part));
            chunk.remove_prefix(part);
            m_position += part;
            m_taking = bytes.size() < StretchBytes;
        }
    }

    InputSample Finish() &&
    {
        InputSample sample;
        std::uint64_t end = 0;
        std::uint64_t taken = 0;
        for (Stretch& stretch : m_stretches) {
            taken += stretch.bytes.size();
            const bool follows = !sample.stretches.empty() && stretch.offset == end;
            end = stretch.offset + stretch.bytes.size();
            // Stretches that follow on one another are one.
            if (follows)
                sample.stretches.back() += stretch.bytes;
            else
                sample.stretches.push_back(std::move(stretch.bytes));
        }
        // Stretches never overlap: holding every byte read, they are the input, as one.
        sample.whole = taken == m_position;
        return sample;
    }

private:
    struct Stretch
    {
        std::uint64_t offset;
        std::string bytes;
    };

    // Where the next stretch begins: never before the reading stands.
    std::uint64_t NextStart() const
    {
        if (!m_planned.empty()) {
            const std::size_t next = m_stretches.size();
            return next < m_planned.size() ? std::max(m_planned[next], m_position) : UINT64_MAX;
        }
        return (m_position + m_step - 1) / m_step * m_step;
    }

    // Whether a stretch may begin where the reading stands: with the stretches at their most,
    // every other one goes, and those left begin at multiples of the doubled step.
    bool MakeRoom()
    {
        if (!m_planned.empty() || m_stretches.size() < Stretches)
            return true;
        m_step *= 2;
        std::erase_if(m_stretches, [&](const Stretch& s) { return s.offset % m_step != 0; });
        return m_position % m_step == 0;
    }

    std::vector<std::uint64_t> m_planned; // the offsets of the stretches, when the size is known
    std::uint64_t m_step = StretchBytes;
    std::vector<Stretch> m_stretches;
    std::uint64_t m_position = 0; // of the next byte read
    bool m_taking = false;        // inside the last stretch
};

} // namespace

Result<InputSample> SampleInput(const std::optional<std::string>& path, std::span<char> buffer)
{
    std::optional<StretchTaker> taker;
    std::array<std::uint64_t, 256> counts{};
    Result<void> read = ReadInChunks(
        path, buffer,
        [&](std::string_view chunk) {
            for (const char c : chunk)
                ++counts[static_cast<unsigned char>(c)];
            taker->Take(chunk);
            return Result<void>();
        },
        [&](std::optional<std::uint64_t> size) { taker.emplace(size); });
    if (!read.ok())
        return read.error();
    InputSample sample = std::move(*taker).Finish();
    sample.counts = counts;
    return sample;
}
