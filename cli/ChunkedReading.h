#pragma once

#include "source/Result.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Takes each chunk as it is read; a failure stops the reading and is passed on.
using ChunkConsumer = std::function<Result<void>(std::string_view chunk)>;

// Reads the file (standard input for no path) from its start to its end through `buffer`,
// handing each chunk to `consume`. A chunk holds at most buffer.size() bytes and may hold
// fewer, as a pipe delivers them.
Result<void> ReadInChunks(const std::optional<std::string>& path, std::span<char> buffer,
                          const ChunkConsumer& consume);
