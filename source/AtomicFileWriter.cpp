#include "source/AtomicFileWriter.h"

#include "source/PathNames.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Tries before giving up on finding a free temporary name.
constexpr int NameAttempts = 100;

unsigned long long RandomNumber()
{
    unsigned long long number = 0;
    if (::getrandom(&number, sizeof number, GRND_NONBLOCK) != sizeof number)
        number = std::random_device()();
    return number;
}

// The mode a newly created file gets: 0666 less the process's umask.
mode_t CreationMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

AtomicFileWriter::~AtomicFileWriter()
{
    if (!m_temporaryName.empty())
        ::unlinkat(m_temporaryFolder, m_temporaryName.c_str(), 0);
}

Result<void> AtomicFileWriter::Open(const std::string& path)
{
    m_path = path;
    const Result<std::string> target = FollowSymbolicLinks(path);
    if (!target.ok())
        return target.error();
    m_name = NameOf(target.value());
    m_folder = FileDescriptor(
        ::open(FolderOf(target.value()).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (m_folder.get() < 0)
        return Fail(ErrorKind::CannotCreate, errno);
    if (m_name.empty())
        return Fail(ErrorKind::NotRegularFile, EISDIR);

    struct stat existing = {};
    const bool exists =
        ::fstatat(m_folder.get(), m_name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists && errno != ENOENT)
        return Fail(ErrorKind::CannotCreate, errno);
    if (exists && !S_ISREG(existing.st_mode))
        return Fail(ErrorKind::NotRegularFile, S_ISDIR(existing.st_mode) ? EISDIR : 0);
    if (exists) {
        // The system says whether the file may be written, as it would to a plain open.
        m_inPlace =
            FileDescriptor(::openat(m_folder.get(), m_name.c_str(),
                                    O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
        if (m_inPlace.get() < 0)
            return Fail(ErrorKind::CannotCreate, errno);
    }
    if (Result<void> created = CreateTemporary(m_folder.get()); !created.ok()) {
        // A file the user may write in a folder they may not, which a plain write would write:
        // it is written in place at Commit(), from a temporary in the system's temporary folder.
        const int why = created.error().systemError;
        if (m_inPlace.get() < 0 || (why != EACCES && why != EPERM))
            return created;
        m_systemTemporaryFolder =
            FileDescriptor(::open(P_tmpdir, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (m_systemTemporaryFolder.get() < 0 ||
            !CreateTemporary(m_systemTemporaryFolder.get()).ok())
            return created;
        return {};
    }
    if (exists)
        return KeepModeAndOwner(existing);
    if (::fchmod(m_temporary.get(), CreationMode()) != 0)
        return Fail(ErrorKind::CannotCreate, errno);
    return {};
}

Result<void> AtomicFileWriter::Write(std::string_view bytes)
{
    if (!WriteAll(m_temporary.get(), bytes))
        return Fail(ErrorKind::WriteFailed, errno);
    m_size += bytes.size();
    return {};
}

Result<void> AtomicFileWriter::Commit()
{
    Result<void> result = m_inPlace.get() >= 0 ? WriteInPlace() : ReplaceTarget();
    if (result.ok())
        m_temporary = FileDescriptor();
    return result;
}

Result<void> AtomicFileWriter::CreateTemporary(int folder)
{
    m_temporaryFolder = folder;
    // Private until it has the target's mode; it holds no bytes before.
    m_temporary = FileDescriptor(::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (m_temporary.get() >= 0)
        return {};
    // Without O_TMPFILE in the kernel the flags read as a folder to open; without it in the
    // file system the call is not supported.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        return Fail(ErrorKind::CannotCreate, errno);
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        const std::string name = TemporaryNameFor(m_name, RandomNumber());
        m_temporary = FileDescriptor(
            ::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (m_temporary.get() >= 0) {
            m_temporaryName = name;
            m_removal = std::make_unique<RemoveOnSignal>(folder, name);
            return {};
        }
        if (errno != EEXIST)
            return Fail(ErrorKind::CannotCreate, errno);
    }
    return Fail(ErrorKind::CannotCreate, EEXIST);
}

Result<void> AtomicFileWriter::KeepModeAndOwner(const struct stat& target)
{
    // A new file would part the hard links; and one that cannot be given the owner (a file of
    // someone else's that the user may write) would take it from them.
    bool inPlace = target.st_nlink > 1;
    if (!inPlace && (target.st_uid != ::geteuid() || target.st_gid != ::getegid()))
        inPlace = ::fchown(m_temporary.get(), target.st_uid, target.st_gid) != 0;
    if (inPlace)
        return {};
    m_inPlace = FileDescriptor();
    // After fchown, which clears the set-user-ID and set-group-ID bits.
    if (::fchmod(m_temporary.get(), target.st_mode & 07777) != 0)
        return Fail(ErrorKind::CannotCreate, errno);
    return {};
}

Result<void> AtomicFileWriter::ReplaceTarget()
{
    if (::fsync(m_temporary.get()) != 0)
        return Fail(ErrorKind::WriteFailed, errno);
    // An unnamed temporary gets a name of its own first: linkat cannot replace a file.
    const std::string unnamed = "/proc/self/fd/" + std::to_string(m_temporary.get());
    for (int attempt = 0; m_temporaryName.empty(); ++attempt) {
        if (attempt == NameAttempts)
            return Fail(ErrorKind::WriteFailed, EEXIST);
        const std::string name = TemporaryNameFor(m_name, RandomNumber());
        // Without /proc, AT_EMPTY_PATH does the same for a process allowed to use it.
        if (::linkat(AT_FDCWD, unnamed.c_str(), m_folder.get(), name.c_str(), AT_SYMLINK_FOLLOW) ==
                0 ||
            (errno == ENOENT &&
             ::linkat(m_temporary.get(), "", m_folder.get(), name.c_str(), AT_EMPTY_PATH) == 0)) {
            m_temporaryName = name;
            m_removal = std::make_unique<RemoveOnSignal>(m_folder.get(), name);
        } else if (errno != EEXIST) {
            return Fail(ErrorKind::WriteFailed, errno);
        }
    }
    if (::renameat(m_folder.get(), m_temporaryName.c_str(), m_folder.get(), m_name.c_str()) != 0)
        return Fail(ErrorKind::WriteFailed, errno);
    m_temporaryName.clear();
    m_removal.reset();
    // The rename lives in the folder: until the folder is synced, a crash may undo it. Some
    // file systems cannot sync a folder and say EINVAL.
    if (::fsync(m_folder.get()) != 0 && errno != EINVAL)
        return Fail(ErrorKind::WriteFailed, errno);
    return {};
}

Result<void> AtomicFileWriter::WriteInPlace()
{
    const int target = m_inPlace.get();
    // Space is reserved first, so that a full disk cannot stop the copy half way.
    if (m_size > 0 &&
        ::fallocate(target, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(m_size)) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS)
        return Fail(ErrorKind::WriteFailed, errno);
    std::string buffer(std::size_t{1} << 16, '\0');
    for (std::uint64_t copied = 0; copied < m_size;) {
        const ssize_t n =
            ::pread(m_temporary.get(), buffer.data(), buffer.size(), static_cast<off_t>(copied));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return Fail(ErrorKind::WriteFailed, n < 0 ? errno : EIO);
        if (!WriteAll(target, {buffer.data(), static_cast<std::size_t>(n)}))
            return Fail(ErrorKind::WriteFailed, errno);
        copied += static_cast<std::uint64_t>(n);
    }
    if (::ftruncate(target, static_cast<off_t>(m_size)) != 0 || ::fsync(target) != 0)
        return Fail(ErrorKind::WriteFailed, errno);
    m_inPlace = FileDescriptor();
    return {};
}

Error AtomicFileWriter::Fail(ErrorKind kind, int systemError) const
{
    return Error{kind, systemError, m_path};
}
