#pragma once

#include "source/Result.h"

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

// Which files a reading takes: the window reads regular files only, and refuses anything else
// without waiting for it, while the command line also reads what a pipe or a device delivers.
enum class AcceptedFiles
{
    RegularOnly,
    Any,
};

// Reads the file whole, as raw bytes, up to its end; the size the file system reports is only
// a hint, since a file can grow or shrink between asking and reading. A file of more than
// `limit` bytes is TooLarge, found without reading or allocating past the limit.
Result<std::string> ReadWholeFile(const std::string& path,
                                  std::size_t limit = std::numeric_limits<std::size_t>::max(),
                                  AcceptedFiles accepted = AcceptedFiles::RegularOnly);

// Replaces the file with the bytes, or leaves the previous file whole, as AtomicFileWriter
// does: through a complete temporary that then takes the file's place (or, where the file must
// stay the same file, is copied into it).
Result<void> WriteFileAtomically(const std::string& path, std::string_view bytes);
