#include "cli/PieceDecoding.h"

#include "cli/DecodePipeline.h"
#include "cli/PageBuffer.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <sched.h>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr std::uint64_t NoPiece = std::numeric_limits<std::uint64_t>::max();

// What the threads share: the inputs, read one piece at a time in turn; the column each piece
// starts at, worked out piece after piece; whose turn it is to write; and the first failure.
class Schedule
{
public:
    Schedule(InputSequence& inputs, std::size_t threads, std::size_t width)
        : m_inputs(inputs), m_waiting(threads, NoPiece), m_wakes(threads), m_width(width)
    {
    }

    struct Taken
    {
        std::uint64_t number = NoPiece; // NoPiece: nothing left to do
        InputSequence::Piece piece;
    };

    // The next piece, read into `buffer`.
    Taken Take(std::span<char> buffer, bool fill)
    {
        const std::lock_guard reading(m_readMutex);
        if (m_inputsDone || stopped())
            return {};
        Result<InputSequence::Piece> read = m_inputs.Read(buffer, fill);
        const std::uint64_t number = m_nextNumber++;
        if (!read.ok()) {
            m_inputsDone = true;
            Fail(number, read.error());
            return {};
        }
        m_inputsDone = m_inputs.done();
        return {number, read.value()};
    }

    // The column piece `number` starts at, once the pieces before it have said where they end;
    // then where this one ends, `length` decoded characters further (at 0 after an input's end).
    std::optional<std::size_t> StartColumn(std::size_t worker, std::uint64_t number,
                                           std::size_t length, bool endOfInput)
    {
        std::unique_lock lock(m_mutex);
        if (!WaitFor(lock, worker, number, m_columnsKnown))
            return std::nullopt;
        const std::size_t start = m_column;
        m_column = endOfInput ? 0 : (start + length % m_width) % m_width;
        Advance(m_columnsKnown);
        return start;
    }

    // Waits until piece `number` may write: the pieces before it are written. False when the
    // run has stopped.
    bool WaitTurn(std::size_t worker, std::uint64_t number)
    {
        std::unique_lock lock(m_mutex);
        return WaitFor(lock, worker, number, m_written);
    }

    void Written()
    {
        const std::lock_guard lock(m_mutex);
        Advance(m_written);
    }

    // Records a failure at piece `number` and stops the pieces after it. Of several, the
    // earliest piece's failure is the run's.
    void Fail(std::uint64_t number, Error error)
    {
        const std::lock_guard lock(m_mutex);
        if (number < m_failedPiece) {
            m_failedPiece = number;
            m_failure = std::move(error);
        }
        StopAll();
    }

    // Stops every piece.
    void Stop()
    {
        const std::lock_guard lock(m_mutex);
        m_failedPiece = 0;
        StopAll();
    }

    Result<void> result() const
    {
        const std::lock_guard lock(m_mutex);
        if (m_failure)
            return *m_failure;
        return {};
    }

private:
    void StopAll()
    {
        m_stop = true;
        for (std::condition_variable& wake : m_wakes)
            wake.notify_one();
    }

    bool stopped()
    {
        const std::lock_guard lock(m_mutex);
        return m_stop;
    }

    // Waits until `counter` reaches `number`: the piece before has passed that point. A failure
    // stops the waits of the pieces after it only, so that those before it are still written.
    bool WaitFor(std::unique_lock<std::mutex>& lock, std::size_t worker, std::uint64_t number,
                 const std::uint64_t& counter)
    {
        m_waiting[worker] = number;
        m_wakes[worker].wait(lock, [&] { return counter == number || number >= m_failedPiece; });
        m_waiting[worker] = NoPiece;
        return counter == number;
    }

    // Moves `counter` on by one piece and wakes the thread waiting for that piece, if any.
    void Advance(std::uint64_t& counter)
    {
        ++counter;
        for (std::size_t w = 0; w < m_waiting.size(); ++w) {
            if (m_waiting[w] == counter)
                m_wakes[w].notify_one();
        }
    }

    std::mutex m_readMutex;
    InputSequence& m_inputs;
    std::uint64_t m_nextNumber = 0;
    bool m_inputsDone = false;

    mutable std::mutex m_mutex;
    std::vector<std::uint64_t> m_waiting; // per thread, the piece it waits for
    std::vector<std::condition_variable> m_wakes;
    std::size_t m_width;
    std::uint64_t m_columnsKnown = 0; // pieces whose start column is known
    std::size_t m_column = 0;         // where the last of them ends
    std::uint64_t m_written = 0;      // pieces written
    bool m_stop = false;
    std::uint64_t m_failedPiece = NoPiece;
    std::optional<Error> m_failure;
};

// One thread's loop: take a piece, find its column, decode it, write it in its turn.
class Worker
{
public:
    // The decoder is a copy of `decoder`, sharing its tables.
    Worker(std::size_t index, const DecodePipeline& decoder, const PieceDecoding& settings,
           Schedule& schedule, const ResultWriter& write)
        : m_index(index), m_settings(settings), m_decoder(decoder), m_buffer(settings.pieceBytes),
          m_schedule(schedule), m_write(write), m_holdLimit(2 * settings.pieceBytes + 1024 * 1024)
    {
    }

    // `busy` is called after each piece that filled the buffer.
    void Run(const std::function<void()>& busy)
    {
        for (;;) {
            const Schedule::Taken taken = m_schedule.Take(m_buffer.span(), m_settings.threads > 1);
            if (taken.number == NoPiece)
                return;
            if (busy && taken.piece.size == m_buffer.span().size())
                busy();
            if (!Decode(taken))
                return;
        }
    }

private:
    bool Decode(const Schedule::Taken& taken)
    {
        const std::string_view bytes(m_buffer.span().data(), taken.piece.size);
        if (m_settings.width > 0) {
            const std::optional<std::size_t> column = m_schedule.StartColumn(
                m_index, taken.number, m_decoder.DecodedLength(bytes), taken.piece.endOfInput);
            if (!column)
                return false;
            m_decoder.SetColumn(*column);
        }
        m_number = taken.number;
        m_mine = m_settings.threads == 1;
        m_held.clear();
        const StreamDecoder::Sink sink = [this](std::string_view out) { return Put(out); };
        const bool decoded =
            taken.piece.endOfInput ? m_decoder.Finish(sink) : m_decoder.Feed(bytes, sink);
        if (!decoded || !TakeTurn())
            return false;
        m_schedule.Written();
        return true;
    }

    // Writes the bytes in this piece's turn, holding them until then while they fit.
    bool Put(std::string_view out)
    {
        if (!m_mine && m_held.size() + out.size() <= m_holdLimit) {
            m_held += out;
            return true;
        }
        return TakeTurn() && Write(out);
    }

    bool TakeTurn()
    {
        if (m_mine)
            return true;
        if (!m_schedule.WaitTurn(m_index, m_number))
            return false;
        m_mine = true;
        return m_held.empty() || Write(m_held);
    }

    bool Write(std::string_view out)
    {
        Result<void> written = m_write(out);
        if (!written.ok())
            m_schedule.Fail(m_number, written.error());
        return written.ok();
    }

    std::size_t m_index;
    const PieceDecoding& m_settings;
    DecodePipeline m_decoder;
    PageBuffer m_buffer;
    Schedule& m_schedule;
    const ResultWriter& m_write;
    std::size_t m_holdLimit;
    std::string m_held;
    std::uint64_t m_number = 0;
    bool m_mine = false; // the pieces before this one are written
};

} // namespace

std::size_t UsableProcessors()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return static_cast<std::size_t>(std::max(CPU_COUNT(&set), 1));
    return std::max(std::thread::hardware_concurrency(), 1u);
}

Result<void> DecodeInPieces(InputSequence& inputs, const SubstitutionTable& table,
                            const PieceDecoding& settings, const ResultWriter& write)
{
    Schedule schedule(inputs, settings.threads, settings.width);
    const DecodePipeline decoder(table, settings.width, settings.utf8);
    // An exception (memory running out) stops every thread and goes on from the calling one.
    std::exception_ptr exception;
    std::mutex exceptionMutex;
    const auto run = [&](std::size_t index, const std::function<void()>& busy) {
        try {
            Worker(index, decoder, settings, schedule, write).Run(busy);
        } catch (...) {
            const std::lock_guard lock(exceptionMutex);
            if (!exception)
                exception = std::current_exception();
            schedule.Stop();
        }
    };
    std::vector<std::thread> helpers;
    bool started = false;
    const std::function<void()> startHelpers = [&] {
        if (std::exchange(started, true))
            return;
        try {
            for (std::size_t k = 1; k < settings.threads; ++k)
                helpers.emplace_back(run, k, nullptr);
        } catch (const std::system_error&) {
            // Fewer threads than asked for: those that started do the work.
        }
    };
    run(0, settings.threads > 1 ? startHelpers : nullptr);
    for (std::thread& helper : helpers)
        helper.join();
    if (exception)
        std::rethrow_exception(exception);
    return schedule.result();
}
