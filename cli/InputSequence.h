#pragma once

#include "source/FileDescriptor.h"
#include "source/Result.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The inputs of a run (files, or standard input for none), read one after another in pieces.
class InputSequence
{
public:
    explicit InputSequence(std::vector<std::optional<std::string>> inputs);

    struct Piece
    {
        std::size_t size = 0;    // bytes read into the buffer (at most, for a claimed piece)
        bool endOfInput = false; // the input has ended: no bytes, and the next piece is the next
                                 // input's
        // A claimed piece: `size` bytes of a regular file at `offset`, which the taker reads
        // itself (ReadClaimed), so that pieces of one file are read side by side.
        std::shared_ptr<const FileDescriptor> file = {};
        std::uint64_t offset = 0;
        std::optional<std::string> path = {}; // of a claimed piece, for messages
    };

    // The next piece of the inputs into `buffer`: bytes of the current input (up to the
    // buffer's size; with `fill`, fewer only at the input's end, else as one read gives them),
    // or the end of the input once it has none left. With `claim`, the part of a regular file
    // that its size shows is handed out as claimed pieces instead, and read on from there after
    // them. Failures name the file as messages do.
    Result<Piece> Read(std::span<char> buffer, bool fill, bool claim);

    // Reads a claimed piece into `buffer`; the number of bytes there, fewer where the file has
    // shrunk since.
    static Result<std::size_t> ReadClaimed(const Piece& piece, std::span<char> buffer);

    // Whether the last input's end has been read.
    bool done() const { return m_next == m_inputs.size() && !m_file; }

private:
    Result<void> OpenNext();

    std::vector<std::optional<std::string>> m_inputs;
    std::size_t m_next = 0;                 // the input to open next
    std::shared_ptr<FileDescriptor> m_file; // the current input; none between two
    std::optional<std::string> m_path;
    bool m_regular = false;        // the current input is a regular file, read at m_position
    std::uint64_t m_position = 0;  // in a regular file: where the next piece starts
    std::uint64_t m_claimable = 0; // in a regular file: the size it had when opened
};
