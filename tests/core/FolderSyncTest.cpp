// Built alone: it puts its own fsync and ftruncate in front of the C library's, for the whole
// program.
#include "ChildProcess.h"
#include "TemporaryFolder.h"
#include "source/FileBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// The files synced, as device and inode, in turn.
std::vector<std::pair<dev_t, ino_t>> Synced;
// Each file's place in Synced when it was last cut to its length.
std::vector<std::pair<std::pair<dev_t, ino_t>, std::size_t>> Truncated;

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

extern "C" int ftruncate(int fd, off_t length)
{
    struct stat info = {};
    if (::fstat(fd, &info) == 0)
        Truncated.push_back({{info.st_dev, info.st_ino}, Synced.size()});
    return static_cast<int>(::syscall(SYS_ftruncate, fd, length));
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

// However the file is written, what its name holds afterwards is synced after the last change of
// its length; when a new file took the name, the folder is synced after it. A file with a
// second link, and one the user may write in a folder they may not (where root writes as
// nobody), are written in place.
TEST_F(FolderSync, WhatTheNameHoldsIsSyncedWhicheverWayItIsWritten)
{
    const auto check = [this](const char* how, const std::function<void()>& prepare,
                              bool asNobody) -> std::string {
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        ::chmod(m_dir.c_str(), 0755);
        prepare();
        const auto before = IdOf(path("out.txt"));
        const std::string failure = RunInChild([&]() -> std::string {
            if (asNobody && !BecomeUnprivileged())
                return "cannot become nobody";
            Synced.clear();
            Truncated.clear();
            if (!WriteFileAtomically(path("out.txt"), "a new text, longer than the old").ok())
                return "not written";
            const auto file = IdOf(path("out.txt"));
            const auto synced = std::find(Synced.rbegin(), Synced.rend(), file);
            if (synced == Synced.rend())
                return "the file is not synced";
            const std::size_t place = static_cast<std::size_t>(Synced.rend() - synced) - 1;
            for (const auto& [truncated, at] : Truncated) {
                if (truncated == file && at > place)
                    return "the file is cut to its length after its last sync";
            }
            if (file != before) {
                const auto folder = std::find(Synced.begin(), Synced.end(), IdOf(m_dir.string()));
                if (folder == Synced.end() || folder < Synced.begin() + place)
                    return "the folder is not synced after the file";
            }
            return "";
        });
        ::chmod(m_dir.c_str(), 0755);
        return failure.empty() ? "" : std::string(how) + ": " + failure;
    };
    const auto old = [this] { write("out.txt", "old"); };
    EXPECT_EQ(check(
                  "a new file", [] {}, false),
              "");
    EXPECT_EQ(check("a file replaced", old, false), "");
    EXPECT_EQ(check(
                  "a file with a second link",
                  [&] {
                      old();
                      ::link(path("out.txt").c_str(), path("link.txt").c_str());
                  },
                  false),
              "");
    EXPECT_EQ(check(
                  "a file the user may write in a folder they may not",
                  [&] {
                      old();
                      ::chmod(path("out.txt").c_str(), 0666);
                      ::chmod(m_dir.c_str(), 0555);
                  },
                  true),
              "");
}

} // namespace
