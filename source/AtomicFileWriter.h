#pragma once

#include "source/FileDescriptor.h"
#include "source/RemoveOnSignal.h"
#include "source/Result.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// A file written in parts that takes the place of its target only once it is complete, so a
// run that fails part way, or is killed, leaves the previous file (or none).
//
// The bytes go to a temporary file in the target's folder: one without a name where the file
// system has them (O_TMPFILE), which nothing can leave behind; otherwise ".name.XXXXXX",
// removed on SIGTERM, SIGINT and SIGHUP. Commit() then renames it over the target and syncs
// the folder. The writer goes where a plain write would and keeps what it kept:
// - a symbolic link stays, and the file it leads to is written;
// - the target keeps its mode and owner;
// - a target that may not be written (a plain open would fail) is refused at Open();
// - a target of several hard links, or whose owner cannot be given to a new file, is written
//   in place at Commit(), from the complete temporary, after space for it has been reserved;
// - so is a target the user may write in a folder they may not, its temporary being made in
//   the system's temporary folder instead.
// Open() refuses a target that is there but not a regular file (a folder, a device, a pipe)
// with NotRegularFile; a caller that means to write into a device opens it itself.
//
// Failures name the path given to Open() as their subject. A writer destroyed before a
// successful Commit() removes its temporary.
class AtomicFileWriter
{
public:
    AtomicFileWriter() = default;
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    Result<void> Open(const std::string& path); // CannotCreate, NotRegularFile
    Result<void> Write(std::string_view bytes); // WriteFailed
    Result<void> Commit();                      // WriteFailed

private:
    Result<void> CreateTemporary(int folder);
    Result<void> KeepModeAndOwner(const struct stat& target);
    Result<void> ReplaceTarget();
    Result<void> WriteInPlace();
    Error Fail(ErrorKind kind, int systemError) const;

    std::string m_path; // as given, for messages
    std::string m_name; // of the target, in its folder
    FileDescriptor m_folder;
    FileDescriptor m_systemTemporaryFolder; // open while the temporary is made there
    int m_temporaryFolder = -1;             // where the temporary is: m_folder or the above
    FileDescriptor m_temporary;
    std::string m_temporaryName; // empty while the temporary has no name
    std::unique_ptr<RemoveOnSignal> m_removal;
    FileDescriptor m_inPlace; // the target itself, open for writing, when it is written in place
    std::uint64_t m_size = 0;
};
