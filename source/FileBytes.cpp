#include "source/FileBytes.h"

#include "source/AtomicFileWriter.h"
#include "source/FileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <new>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

FileReadResult ReadWholeFile(const std::string& path, std::size_t limit)
{
    FileReadResult result;
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        result.error = FileError::CannotOpen;
        return result;
    }

    const auto reported = static_cast<std::uintmax_t>(info.st_size > 0 ? info.st_size : 0);
    if (reported > limit) {
        result.error = FileError::TooLarge;
        return result;
    }

    try {
        // One spare byte tells the end from a full buffer.
        result.bytes.resize(static_cast<std::size_t>(reported) + 1);
        std::size_t used = 0;
        for (;;) {
            if (used == result.bytes.size()) {
                if (used > limit) {
                    result.bytes = std::string();
                    result.error = FileError::TooLarge;
                    return result;
                }
                // Grows to at most one byte past the limit: reading that byte is what tells.
                result.bytes.resize(used + std::min(used, limit - used + 1));
            }
            const ssize_t n = ::read(fd.get(), result.bytes.data() + used,
                                     result.bytes.size() - used);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                result.bytes.clear();
                result.error = FileError::ReadFailed;
                return result;
            }
            if (n == 0)
                break;
            used += static_cast<std::size_t>(n);
        }
        result.bytes.resize(used);
    } catch (const std::bad_alloc&) {
        result.bytes = std::string();
        result.error = FileError::TooLarge;
    } catch (const std::length_error&) {
        result.bytes = std::string();
        result.error = FileError::TooLarge;
    }
    return result;
}

FileError WriteFileAtomically(const std::string& path, std::string_view bytes)
{
    AtomicFileWriter writer;
    FileError error = writer.Open(path);
    if (error == FileError::None)
        error = writer.Write(bytes);
    return error == FileError::None ? writer.Commit() : error;
}
