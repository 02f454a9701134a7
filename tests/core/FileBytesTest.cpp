/*
 * Checks reading whole files and replacing files atomically, using real files, pipes and /proc
 * entries. Successful reads must return the exact bytes. Failures must carry a kind and the path
 * concerned, and where checked the system's error number. The size limit is tested against exact
 * sizes, against a file that reports no size, and against a huge sparse one. The fixture supplies
 * the folder, and its file count shows whether a write left anything behind.
 */
#include "source/FileBytes.h"
#include "SameText.h"
#include "TemporaryFolder.h"
#include "source/FileDescriptor.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <limits>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using FileBytes = TemporaryFolder;

TEST_F(FileBytes, ReadsEveryByteRaw)
{
    // The text holds byte 0 and ends with CR LF pairs, so stopping at a terminator or translating
    // line ends would change it.
    std::string all;
    for (int c = 0; c < 256; ++c)
        all += static_cast<char>(c);
    all += "\r\n\r\n";
    write("all.bin", all);
    const Result<std::string> r = ReadWholeFile(path("all.bin"));
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(SameText(r.value(), all));
}

TEST_F(FileBytes, EmptyFileReadsAsEmpty)
{
    write("empty", "");
    const Result<std::string> r = ReadWholeFile(path("empty"));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value(), "");
}

TEST_F(FileBytes, FailuresKeepTheKindTheSystemErrorAndThePath)
{
    write("hundred", std::string(100, 'q'));
    struct Case
    {
        std::string path;
        std::size_t limit;
        ErrorKind kind;
        int systemError;
    };
    // The largest size stands for no limit, so these cases fail for their own reason. The last one
    // allows 99 bytes for a file of 100.
    const std::size_t any = std::numeric_limits<std::size_t>::max();
    for (const Case& c : {Case{path("missing"), any, ErrorKind::CannotOpen, ENOENT},
                          Case{path("missing/inner"), any, ErrorKind::CannotOpen, ENOENT},
                          Case{m_dir.string(), any, ErrorKind::NotRegularFile, EISDIR},
                          Case{path("hundred"), 99, ErrorKind::TooLarge, EFBIG}}) {
        const Result<std::string> r = ReadWholeFile(c.path, c.limit);
        ASSERT_FALSE(r.ok()) << c.path;
        EXPECT_EQ(r.error().kind, c.kind) << c.path;
        EXPECT_EQ(r.error().systemError, c.systemError) << c.path;
        EXPECT_EQ(r.error().subject, c.path);
    }
}

TEST_F(FileBytes, ANamedPipeWithoutWriterIsRefusedWithoutWaiting)
{
    // Opening a pipe for reading normally blocks until someone opens it for writing, and nobody
    // does here.
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    // Should the opening wait for a writer, the alarm ends the wait, and the failure says so.
    struct sigaction interrupt = {};
    // The handler does nothing, but it has to be there: by default SIGALRM would end the test
    // process. No restart flag is set, so a blocked open returns with EINTR instead of waiting
    // again.
    interrupt.sa_handler = [](int) {};
    struct sigaction previous = {};
    ::sigaction(SIGALRM, &interrupt, &previous);
    ::alarm(5);
    const Result<std::string> r = ReadWholeFile(path("pipe"));
    ::alarm(0);
    ::sigaction(SIGALRM, &previous, nullptr);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind, ErrorKind::NotRegularFile);
    EXPECT_NE(r.error().systemError, EINTR);
}

TEST_F(FileBytes, WhatAPipeDeliversIsReadOnlyWhenAnyFileIsAccepted)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // This path opens the read end of the pipe by name, so the function under test sees a path
    // that is not a regular file.
    const std::string reading = "/proc/self/fd/" + std::to_string(ends[0]);
    // The 14 bytes fit into the pipe's buffer, so writing does not wait for a reader. The write
    // end is closed next, because a read to the end finishes only when no writer is left.
    ASSERT_TRUE(WriteAll(ends[1], "through a pipe"));
    ::close(ends[1]);
    // The refusal must come before anything is read: the second call still expects the complete
    // text from the same pipe.
    const Result<std::string> refused = ReadWholeFile(reading);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().kind, ErrorKind::NotRegularFile);
    const Result<std::string> r =
        ReadWholeFile(reading, std::numeric_limits<std::size_t>::max(), AcceptedFiles::Any);
    ::close(ends[0]);
    ASSERT_TRUE(r.ok()) << r.error().systemError;
    EXPECT_EQ(r.value(), "through a pipe");
}

TEST_F(FileBytes, ReadsToTheEndOfAFileLargerThanItsFirstBuffer)
{
    // The size is 196,615 bytes, seven more than three times 65,536, so the last part read is a
    // short one.
    const std::string big(3 * 65536 + 7, 'q');
    write("big", big);
    EXPECT_TRUE(SameText(ReadWholeFile(path("big")).value(), big));
}

TEST_F(FileBytes, AtomicWriteReplacesTheFileAndLeavesNoTemporary)
{
    write("out.txt", "old");
    ASSERT_TRUE(WriteFileAtomically(path("out.txt"), "new\r\n").ok());
    EXPECT_EQ(ReadWholeFile(path("out.txt")).value(), "new\r\n");
    // A temporary file left in the folder would raise the count to two.
    EXPECT_EQ(filesInFolder(), 1);
}

TEST_F(FileBytes, FailedWriteReportsAndKeepsNothingBehind)
{
    write("afile", "x");
    // A path whose folder is a regular file cannot be created.
    const Result<void> underAFile = WriteFileAtomically(path("afile") + "/sub.txt", "y");
    ASSERT_FALSE(underAFile.ok());
    EXPECT_EQ(underAFile.error().kind, ErrorKind::CannotCreate);
    EXPECT_EQ(underAFile.error().systemError, ENOTDIR);
    // A folder in the way of the target: the rename fails and the folder stays.
    fs::create_directory(path("dir.txt"));
    // The inner folder makes the target non-empty, so it could not be quietly removed to make room
    // for the file.
    fs::create_directory(path("dir.txt/inner"));
    const Result<void> ontoAFolder = WriteFileAtomically(path("dir.txt"), "y");
    ASSERT_FALSE(ontoAFolder.ok());
    // The error names the path the caller gave, not that of a temporary file.
    EXPECT_EQ(ontoAFolder.error().subject, path("dir.txt"));
    EXPECT_TRUE(fs::is_directory(path("dir.txt")));
    // The two are "afile" and "dir.txt". A temporary left by either failed write would be a third.
    EXPECT_EQ(filesInFolder(), 2);
}

TEST_F(FileBytes, LimitRefusesOnlyWhatIsLargerThanIt)
{
    const std::string bytes(100, 'q');
    write("hundred", bytes);
    struct Case
    {
        std::size_t limit;
        bool fits;
    };
    // The limit is inclusive: 100 bytes pass a limit of 100 and fail at 99. A limit of 0 refuses
    // any content, yet an empty file still reads successfully.
    for (const Case& c : {Case{100, true}, Case{1000, true}, Case{99, false}, Case{0, false}}) {
        const Result<std::string> r = ReadWholeFile(path("hundred"), c.limit);
        ASSERT_EQ(r.ok(), c.fits) << "limit " << c.limit;
        if (c.fits)
            EXPECT_TRUE(SameText(r.value(), bytes)) << "limit " << c.limit;
        else
            EXPECT_EQ(r.error().kind, ErrorKind::TooLarge) << "limit " << c.limit;
    }
    write("empty", "");
    EXPECT_TRUE(ReadWholeFile(path("empty"), 0).ok());
}

TEST_F(FileBytes, LimitHoldsForAFileLargerThanItsReportedSize)
{
    // The kernel reports a size of 0 for its /proc files, which hold a few kilobytes.
    const std::string cpuinfo = "/proc/cpuinfo";
    const Result<std::string> whole = ReadWholeFile(cpuinfo);
    ASSERT_TRUE(whole.ok());
    ASSERT_GT(whole.value().size(), 10u);
    // The reported size of 0 is within the limit, so the refusal has to come from counting the
    // bytes actually read.
    const Result<std::string> limited = ReadWholeFile(cpuinfo, 10);
    ASSERT_FALSE(limited.ok());
    EXPECT_EQ(limited.error().kind, ErrorKind::TooLarge);
    // Its figures change from one reading to the next, its length hardly.
    EXPECT_TRUE(ReadWholeFile(cpuinfo, whole.value().size() + 4096).ok());
}

TEST_F(FileBytes, SparseFileAboveTheLimitIsRefusedWithoutReadingIt)
{
    // 3 GiB that take no disk space; reading them would allocate and zero 3 GiB.
    const std::string sparse = path("sparse");
    write("sparse", "");
    // The number is made 64 bits wide before the shift, as 3 shifted by 30 does not fit an int.
    // The limit below is 1 GiB, a third of the file's size.
    fs::resize_file(sparse, std::uintmax_t{3} << 30);
    const Result<std::string> r = ReadWholeFile(sparse, std::size_t{1} << 30);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind, ErrorKind::TooLarge);
}

} // namespace
