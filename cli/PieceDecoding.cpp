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
#include <map>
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
// Each thread has two slots, each a buffer and a decoder: while one slot's piece waits to be
// written, the thread decodes the next piece in the other. A decoded piece is written in its
// turn by whichever thread holds the writing: the thread that finishes the piece whose turn has
// come writes it and every ready piece after it, so the writing never waits for a thread to
// wake up, and a thread rarely waits for its own piece to be written.
class Schedule
{
public:
    static constexpr std::size_t SlotsPerThread = 2;

    Schedule(InputSequence& inputs, std::size_t threads, std::size_t width,
             const ResultWriter& write)
        : m_inputs(inputs), m_waiting(threads, NoPiece), m_wakes(threads),
          m_ready(threads * SlotsPerThread, Ready{}), m_width(width), m_write(write)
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

    // The column piece `number` starts at: the pieces of its input before it, `length` decoded
    // characters long (and an input's end, after which the count starts at 0), told in any
    // order. Whichever thread tells the length that was missing works out the columns of all
    // the pieces it held up, so that no piece waits for another thread to wake first.
    std::optional<std::size_t> StartColumn(std::size_t worker, std::uint64_t number,
                                           std::size_t length, bool endOfInput)
    {
        std::unique_lock lock(m_mutex);
        m_lengths[number] = {length, endOfInput};
        for (auto next = m_lengths.find(m_columnsKnown);
             next != m_lengths.end() && next->first == m_columnsKnown;
             next = m_lengths.find(m_columnsKnown)) {
            m_starts[next->first] = m_column;
            m_column =
                next->second.endOfInput ? 0 : (m_column + next->second.length % m_width) % m_width;
            m_lengths.erase(next);
            Advance(m_columnsKnown);
        }
        // Woken by Advance when the count passes this piece.
        m_waiting[worker] = number + 1;
        m_wakes[worker].wait(lock,
                             [&] { return m_columnsKnown > number || number >= m_failedPiece; });
        m_waiting[worker] = NoPiece;
        if (number >= m_failedPiece)
            return std::nullopt;
        const auto start = m_starts.find(number);
        const std::size_t column = start->second;
        m_starts.erase(start);
        return column;
    }

    // Writes bytes of piece `number` that did not fit in what its slot may hold: waits for its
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

    // Piece `number` of `slot` is decoded, and `bytes`, which the slot keeps until they are
    // written, are the rest of it. Writes it and the ready pieces after it if their turn has
    // come and no other thread is writing.
    void Finished(std::size_t slot, std::uint64_t number, std::string_view bytes)
    {
        std::unique_lock lock(m_mutex);
        m_ready[slot] = {number, bytes};
        if (!m_writing)
            WriteReadyPieces(lock);
    }

    // Waits until the slot's piece, if it has one, is written; false when it never will be
    // (the run has stopped before it). The slot may then be used again.
    bool WaitForSlot(std::size_t worker, std::size_t slot)
    {
        std::unique_lock lock(m_mutex);
        m_wakes[worker].wait(lock, [&] {
            return m_ready[slot].number == NoPiece ||
                   (m_ready[slot].number >= m_failedPiece && m_writingSlot != slot);
        });
        const bool written = m_ready[slot].number == NoPiece;
        m_ready[slot] = {};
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

    // Writes the ready pieces in their turn, one after another, while the next one is ready,
    // and frees each one's slot.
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
            m_writingSlot = static_cast<std::size_t>(next - m_ready.begin());
            lock.unlock();
            const bool written = Write(number, next->bytes);
            lock.lock();
            const std::size_t slot = std::exchange(m_writingSlot, NoSlot);
            if (written) {
                m_ready[slot] = {};
                Advance(m_written);
            }
            m_wakes[slot / SlotsPerThread].notify_one();
            if (!written)
                break;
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

    static constexpr std::size_t NoSlot = std::numeric_limits<std::size_t>::max();

    std::mutex m_readMutex;
    InputSequence& m_inputs;
    std::uint64_t m_nextNumber = 0;
    bool m_inputsDone = false;

    mutable std::mutex m_mutex;
    std::vector<std::uint64_t> m_waiting; // per thread, the counter value it waits for
    std::vector<std::condition_variable> m_wakes;
    std::vector<Ready> m_ready; // per slot, its decoded piece waiting to be written
    std::size_t m_width;
    const ResultWriter& m_write;
    struct Length
    {
        std::size_t length;
        bool endOfInput;
    };
    std::map<std::uint64_t, Length> m_lengths;     // of pieces whose column is not yet known
    std::map<std::uint64_t, std::size_t> m_starts; // columns known, not yet taken
    std::uint64_t m_columnsKnown = 0;              // pieces whose start column is known
    std::size_t m_column = 0;                      // where the last of them ends
    std::uint64_t m_written = 0;                   // pieces written
    bool m_writing = false;                        // a thread is writing ready pieces
    std::size_t m_writingSlot = NoSlot;
    bool m_stop = false;
    std::uint64_t m_failedPiece = NoPiece;
    std::optional<Error> m_failure;
};

// One thread's loop: take a piece into a free slot, find its column, decode it, hand it over to
// be written in its turn.
class Worker
{
public:
    // The decoders are copies of `decoder`, sharing its tables.
    Worker(std::size_t index, const DecodePipeline& decoder, const PieceDecoding& settings,
           Schedule& schedule)
        : m_index(index),
          m_settings(settings), m_slots{Slot{decoder, PageBuffer(settings.pieceBytes)},
                                        Slot{decoder, PageBuffer(settings.pieceBytes)}},
          m_schedule(schedule)
    {
    }
    // A slot's bytes may still be waiting to be written: they are kept until they are, or will
    // not be.
    ~Worker()
    {
        for (std::size_t k = 0; k < Schedule::SlotsPerThread; ++k)
            m_schedule.WaitForSlot(m_index, SlotNumber(k));
    }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // `busy` is called after each piece that filled its buffer.
    void Run(const std::function<void()>& busy)
    {
        for (std::size_t k = 0;; k = (k + 1) % Schedule::SlotsPerThread) {
            Slot& slot = m_slots[k];
            if (!m_schedule.WaitForSlot(m_index, SlotNumber(k)))
                return;
            slot.decoder.ReleaseHeld();
            Schedule::Taken taken = m_schedule.Take(slot.buffer.span(), m_settings.threads > 1);
            if (taken.number == NoPiece)
                return;
            if (taken.piece.file) {
                const Result<std::size_t> read =
                    InputSequence::ReadClaimed(taken.piece, slot.buffer.span());
                if (!read.ok()) {
                    m_schedule.Fail(taken.number, read.error());
                    return;
                }
                taken.piece.size = read.value();
            }
            if (busy && taken.piece.size == slot.buffer.span().size())
                busy();
            if (!Decode(slot, SlotNumber(k), taken))
                return;
        }
    }

private:
    struct Slot
    {
        DecodePipeline decoder;
        PageBuffer buffer;
    };

    std::size_t SlotNumber(std::size_t k) const { return m_index * Schedule::SlotsPerThread + k; }

    bool Decode(Slot& slot, std::size_t slotNumber, const Schedule::Taken& taken)
    {
        const std::string_view bytes(slot.buffer.span().data(), taken.piece.size);
        if (m_settings.width > 0) {
            const std::optional<std::size_t> column = m_schedule.StartColumn(
                m_index, taken.number, slot.decoder.DecodedLength(bytes), taken.piece.endOfInput);
            if (!column)
                return false;
            slot.decoder.SetColumn(*column);
        }
        // Output past what the decoder holds is written as it comes, in this piece's turn.
        const StreamDecoder::Sink overflow = [&](std::string_view out) {
            return m_schedule.WriteInTurn(m_index, taken.number, out);
        };
        const bool decoded = taken.piece.endOfInput ? slot.decoder.FinishAndHold(overflow)
                                                    : slot.decoder.FeedAndHold(bytes, overflow);
        if (!decoded)
            return false;
        m_schedule.Finished(slotNumber, taken.number, slot.decoder.held());
        return true;
    }

    std::size_t m_index;
    const PieceDecoding& m_settings;
    Slot m_slots[Schedule::SlotsPerThread];
    Schedule& m_schedule;
};

// What a thread holds of a piece's output before it waits for its turn: two pieces' worth,
// which the entries of most tables stay within, and 1 MiB more for small pieces. A single
// thread's turn is always now: it writes as it goes, from a buffer that stays in the cache.
std::size_t HeldBytes(const PieceDecoding& settings)
{
    constexpr std::size_t Cached = 256 * 1024;
    return settings.threads == 1 ? Cached : 2 * settings.pieceBytes + 1024 * 1024;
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
    const DecodePipeline decoder(table, settings.width, settings.characters, HeldBytes(settings));
    // An exception (memory running out) stops every thread and goes on from the calling one.
    std::exception_ptr exception;
    std::mutex exceptionMutex;
    const auto run = [&](std::size_t index, const std::function<void()>& busy) {
        // Stopped before the worker goes, so that it need not wait for pieces behind its own.
        std::optional<Worker> worker;
        try {
            worker.emplace(index, decoder, settings, schedule);
            worker->Run(busy);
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
