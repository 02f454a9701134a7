#pragma once

#include "cli/InputSequence.h"
#include "source/Result.h"
#include "table/SubstitutionTable.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

// Writes the bytes of a run's result; called for one piece after another, in order.
using ResultWriter = std::function<Result<void>(std::string_view bytes)>;

struct PieceDecoding
{
    std::size_t width = 0;
    // The character set written: entry c is the bytes of the Windows-1251 character c in it
    // (Windows1251Utf8Table() for UTF-8); none: the table's bytes as they are.
    std::optional<SubstitutionTable> characters;
    std::size_t threads = 1;
    std::size_t pieceBytes = 0;
};

// The processors this process may run on: the default number of threads.
std::size_t UsableProcessors();

// Decodes the inputs in pieces of `pieceBytes` on `threads` threads and writes the results with
// `write` in the order of the inputs, exactly as one thread decoding them one after another
// would. Each piece is wrapped from the column the pieces before it leave, which a thread works
// out from their decoded lengths before it decodes. A thread holds at most a few pieces' worth of
// output while earlier pieces are still being written, then waits its turn: the memory is bounded
// by the number of threads, not by the inputs or the entries. A failure stops the run; what came
// before it has been written. The further threads start only once a piece fills its buffer, so
// that a small input costs no threads.
Result<void> DecodeInPieces(InputSequence& inputs, const SubstitutionTable& table,
                            const PieceDecoding& settings, const ResultWriter& write);
