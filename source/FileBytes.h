#pragma once

#include "source/FileError.h"

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

struct FileReadResult
{
    std::string bytes;
    FileError error = FileError::None;

    bool ok() const { return error == FileError::None; }
};

// Reads the file whole, as raw bytes, up to its end; the size the file system reports is only
// a hint, since a file can grow or shrink between asking and reading. A file of more than
// `limit` bytes is TooLarge, found without reading or allocating past the limit.
FileReadResult ReadWholeFile(const std::string& path,
                             std::size_t limit = std::numeric_limits<std::size_t>::max());

// Replaces the file with the bytes, or leaves the previous file whole: the bytes go to a
// temporary file in the same folder, which is renamed over the target once it is complete.
FileError WriteFileAtomically(const std::string& path, std::string_view bytes);
