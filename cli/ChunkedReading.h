#pragma once

#include "source/Result.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Takes each chunk as it is read; a failure stops the reading and is passed on.
using ChunkConsumer = std::function<Result<void>(std::string_view chunk)>;
// Takes, before the first chunk, how many bytes the input holds from where its reading starts,
// when the input says (a regular file, standard input among them); none for a pipe or a device.
using SizeConsumer = std::function<void(std::optional<std::uint64_t> size)>;

// Reads the file (standard input for no path) from its start to its end through `buffer`,
// handing each chunk to `consume`. A chunk holds at most buffer.size() bytes and may hold
// fewer, as a pipe delivers them.
Result<void> ReadInChunks(const std::optional<std::string>& path, std::span<char> buffer,
                          const ChunkConsumer& consume, const SizeConsumer& sized = {});

// The first `limit` bytes of the file (standard input for no path), or all of it when it holds
// fewer; nothing after them is read.
Result<std::string> ReadStart(const std::optional<std::string>& path, std::size_t limit);
