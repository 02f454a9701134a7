#pragma once

#include "source/FileDescriptor.h"
#include "source/Result.h"

#include <cstddef>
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
        std::size_t size = 0;    // bytes read into the buffer
        bool endOfInput = false; // the input has ended: no bytes, and the next piece is the next
                                 // input's
    };

    // The next piece of the inputs, read into `buffer`: bytes of the current input (up to the
    // buffer's size; with `fill`, fewer only at the input's end, else as one read gives them),
    // or the end of the input once it has none left. Failures name the file as messages do.
    Result<Piece> Read(std::span<char> buffer, bool fill);

    // Whether the last input's end has been read.
    bool done() const { return m_next == m_inputs.size() && m_fd.get() < 0; }

private:
    Result<void> OpenNext();

    std::vector<std::optional<std::string>> m_inputs;
    std::size_t m_next = 0;  // the input to open next
    FileDescriptor m_fd;     // the current input, or -1 between two
    bool m_standard = false; // the current input is standard input (not closed at its end)
    std::optional<std::string> m_path;
};
