#include "cli/PieceDecoding.h"

#include "cli/DecodePipeline.h"
#include "cli/PageBuffer.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <mutex>
#include <new>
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
// starts at, worked out piece after piece; the decoded pieces waiting to be written and whose
// turn it is; and the first failure. Pieces are numbered in the order they are taken, which is
// the order of the inputs.
//
// A decoded piece is written in its turn by whichever thread holds the writing: the thread that
// finishes the piece whose turn has come writes it and every ready piece after it, so the
// writing never waits for a thread to wake up. A piece's thread keeps its bytes until they are
// written, then takes the next piece.
class Schedule
{
public:
    Schedule(InputSequence& inputs, std::size_t threads, std::size_t width,
             const ResultWriter& write)
        : m_inputs(inputs), m_waiting(threads, NoPiece), m_wakes(threads),
          m_ready(threads, Ready{}), m_width(width), m_write(write)
    {
    }

    struct Taken
    {
        std::uint64_t number = NoPiece; // NoPiece: nothing left to do
        InputSequence::Piece piece;
    };

    // The next piece, read into `buffer`, or claimed to be read there (see InputSequence).
    Taken Take(std::span<char> buffer, bool sideBySide)
    {
        const std::lock_guard reading(m_readMutex);
        if (m_inputsDone || stopped())
            return {};
        Result<InputSequence::Piece> read = m_inputs.Read(buffer, sideBySide, sideBySide);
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

    // Writes bytes of piece `number` that did not fit in what its thread may hold: waits for its
    // turn (the pieces before it written) and writes them. False when the run has stopped.
    bool WriteInTurn(std::size_t worker, std::uint64_t number, std::string_view bytes)
    {
        {
            std::unique_lock lock(m_mutex);
            if (!WaitFor(lock, worker, number, m_written))
                return false;
        }
        // No other thread writes now: the writing stops at this piece, which is not ready.
        return Write(number, bytes);
    }

    // Piece `number` is decoded and `bytes` are the rest of it; waits until they are written
    // (by this thread, or another that holds the writing). False when the run has stopped.
    bool Finished(std::size_t worker, std::uint64_t number, std::string_view bytes)
    {
        std::unique_lock lock(m_mutex);
        m_ready[worker] = {number, bytes};
        if (!m_writing)
            WriteReadyPieces(lock);
        m_waiting[worker] = number + 1;
        m_wakes[worker].wait(lock, [&] { return m_written > number || Abandoned(worker); });
        m_waiting[worker] = NoPiece;
        const bool written = m_written > number;
        m_ready[worker] = {};
        return written;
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

    // Stops every piece; a thread whose piece is being written waits for that write to end.
    void Stop()
    {
        const std::lock_guard lock(m_mutex);
        m_failedPiece = 0;
        StopAll();
    }

    // Takes back a piece that a thread leaves before it is written (when an exception ends
    // the thread), once no write of it is going on.
    void Withdraw(std::size_t worker)
    {
        std::unique_lock lock(m_mutex);
        m_wakes[worker].wait(lock, [&] { return m_writingWorker != worker; });
        m_ready[worker] = {};
    }

    Result<void> result() const
    {
        const std::lock_guard lock(m_mutex);
        if (m_failure)
            return *m_failure;
        return {};
    }

private:
    struct Ready
    {
        std::uint64_t number = NoPiece;
        std::string_view bytes;
    };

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

    // The piece of `worker` will not be written, and no write of it is going on.
    bool Abandoned(std::size_t worker) const
    {
        return m_ready[worker].number >= m_failedPiece && m_writingWorker != worker;
    }

    // Waits until `counter` reaches `number`: the piece before has passed that point. A failure
    // stops the waits of the pieces after it only, so that those before it are still written.
    bool WaitFor(std::unique_lock<std::mutex>& lock, std::size_t worker, std::uint64_t number,
                 const std::uint64_t& counter)
    {
        m_waiting[worker] = number;
        m_wakes[worker].wait(lock, [&] { return counter >= number || number >= m_failedPiece; });
        m_waiting[worker] = NoPiece;
        return counter >= number && number < m_failedPiece;
    }

    // Moves `counter` on by one piece and wakes the thread waiting for that value, if any.
    void Advance(std::uint64_t& counter)
    {
        ++counter;
        for (std::size_t w = 0; w < m_waiting.size(); ++w) {
            if (m_waiting[w] == counter)
                m_wakes[w].notify_one();
        }
    }

    // Writes the ready pieces in their turn, one after another, while the next one is ready.
    void WriteReadyPieces(std::unique_lock<std::mutex>& lock)
    {
        m_writing = true;
        for (;;) {
            const auto next = std::find_if(m_ready.begin(), m_ready.end(), [&](const Ready& r) {
                return r.number == m_written && r.number < m_failedPiece;
            });
            if (next == m_ready.end())
                break;
            const std::uint64_t number = next->number;
            m_writingWorker = static_cast<std::size_t>(next - m_ready.begin());
            lock.unlock();
            const bool written = Write(number, next->bytes);
            lock.lock();
            const std::size_t worker = std::exchange(m_writingWorker, NoWorker);
            m_wakes[worker].notify_one();
            if (!written)
                break;
            Advance(m_written);
        }
        m_writing = false;
    }

    // Writes outside the lock; a failure stops the run at this piece. Nothing is thrown from
    // here, so that the writing always ends in the state it started in.
    bool Write(std::uint64_t number, std::string_view bytes)
    {
        if (bytes.empty())
            return true;
        Result<void> written;
        try {
            written = m_write(bytes);
        } catch (const std::bad_alloc&) {
            written = Error{ErrorKind::WriteFailed, ENOMEM};
        }
        if (!written.ok())
            Fail(number, written.error());
        return written.ok();
    }

    static constexpr std::size_t NoWorker = std::numeric_limits<std::size_t>::max();

    std::mutex m_readMutex;
    InputSequence& m_inputs;
    std::uint64_t m_nextNumber = 0;
    bool m_inputsDone = false;

    mutable std::mutex m_mutex;
    std::vector<std::uint64_t> m_waiting; // per thread, the counter value it waits for
    std::vector<std::condition_variable> m_wakes;
    std::vector<Ready> m_ready; // per thread, its decoded piece waiting to be written
    std::size_t m_width;
    const ResultWriter& m_write;
    std::uint64_t m_columnsKnown = 0; // pieces whose start column is known
    std::size_t m_column = 0;         // where the last of them ends
    std::uint64_t m_written = 0;      // pieces written
    bool m_writing = false;           // a thread is writing ready pieces
    std::size_t m_writingWorker = NoWorker;
    bool m_stop = false;
    std::uint64_t m_failedPiece = NoPiece;
    std::optional<Error> m_failure;
};

// One thread's loop: take a piece, find its column, decode it, have it written in its turn.
class Worker
{
public:
    // The decoder is a copy of `decoder`, sharing its tables.
    Worker(std::size_t index, const DecodePipeline& decoder, const PieceDecoding& settings,
           Schedule& schedule)
        : m_index(index), m_settings(settings), m_decoder(decoder), m_buffer(settings.pieceBytes),
          m_schedule(schedule)
    {
    }
    ~Worker() { m_schedule.Withdraw(m_index); }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // `busy` is called after each piece that filled the buffer.
    void Run(const std::function<void()>& busy)
    {
        for (;;) {
            Schedule::Taken taken = m_schedule.Take(m_buffer.span(), m_settings.threads > 1);
            if (taken.number == NoPiece)
                return;
            if (taken.piece.file) {
                const Result<std::size_t> read =
                    InputSequence::ReadClaimed(taken.piece, m_buffer.span());
                if (!read.ok()) {
                    m_schedule.Fail(taken.number, read.error());
                    return;
                }
                taken.piece.size = read.value();
            }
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
        // Output past what the decoder holds is written as it comes, in this piece's turn.
        const StreamDecoder::Sink overflow = [&](std::string_view out) {
            return m_schedule.WriteInTurn(m_index, taken.number, out);
        };
        const bool decoded = taken.piece.endOfInput ? m_decoder.FinishAndHold(overflow)
                                                    : m_decoder.FeedAndHold(bytes, overflow);
        const bool written =
            decoded && m_schedule.Finished(m_index, taken.number, m_decoder.held());
        m_decoder.ReleaseHeld();
        return written;
    }

    std::size_t m_index;
    const PieceDecoding& m_settings;
    DecodePipeline m_decoder;
    PageBuffer m_buffer;
    Schedule& m_schedule;
};

// What a thread holds of a piece's output before it waits for its turn: two pieces' worth,
// which the entries of most tables stay within, and 1 MiB more for small pieces.
std::size_t HeldBytes(std::size_t pieceBytes)
{
    return 2 * pieceBytes + 1024 * 1024;
}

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
    Schedule schedule(inputs, settings.threads, settings.width, write);
    const DecodePipeline decoder(table, settings.width, settings.utf8,
                                 HeldBytes(settings.pieceBytes));
    // An exception (memory running out) stops every thread and goes on from the calling one.
    std::exception_ptr exception;
    std::mutex exceptionMutex;
    const auto run = [&](std::size_t index, const std::function<void()>& busy) {
        try {
            Worker(index, decoder, settings, schedule).Run(busy);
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
