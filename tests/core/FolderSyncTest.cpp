// Built alone: it puts its own fsync in front of the C library's, for the whole program.
#include "TemporaryFolder.h"
#include "source/FileBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// The files synced, as device and inode, in turn.
std::vector<std::pair<dev_t, ino_t>> Synced;

std::pair<dev_t, ino_t> IdOf(const std::string& path)
{
    struct stat info = {};
    ::stat(path.c_str(), &info);
    return {info.st_dev, info.st_ino};
}

} // namespace

extern "C" int fsync(int fd)
{
    struct stat info = {};
    if (::fstat(fd, &info) == 0)
        Synced.emplace_back(info.st_dev, info.st_ino);
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace {

using FolderSync = TemporaryFolder;

// The rename that puts the new file in place lives in the folder; a crash before the folder
// reaches the disk can undo it.
TEST_F(FolderSync, TheFileAndThenItsFolderAreSynced)
{
    for (const bool existing : {false, true}) {
        Synced.clear();
        ASSERT_TRUE(WriteFileAtomically(path("out.txt"), "new").ok());
        const auto file = std::find(Synced.begin(), Synced.end(), IdOf(path("out.txt")));
        const auto folder = std::find(Synced.begin(), Synced.end(), IdOf(m_dir.string()));
        ASSERT_NE(file, Synced.end()) << "the file is not synced, existing " << existing;
        ASSERT_NE(folder, Synced.end()) << "the folder is not synced, existing " << existing;
        EXPECT_LT(file, folder);
    }
}

} // namespace
