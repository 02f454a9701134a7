#include "source/FileBytes.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

using FileBytes = TemporaryFolder;

TEST_F(FileBytes, ReadsEveryByteRaw)
{
    std::string all;
    for (int c = 0; c < 256; ++c)
        all += static_cast<char>(c);
    all += "\r\n\r\n";
    write("all.bin", all);
    const FileReadResult r = ReadWholeFile(path("all.bin"));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.bytes, all);
}

TEST_F(FileBytes, EmptyFileReadsAsEmpty)
{
    write("empty", "");
    const FileReadResult r = ReadWholeFile(path("empty"));
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.bytes, "");
}

TEST_F(FileBytes, MissingFileAndFolderCannotBeOpened)
{
    EXPECT_EQ(ReadWholeFile(path("missing")).error, FileError::CannotOpen);
    EXPECT_EQ(ReadWholeFile(m_dir.string()).error, FileError::CannotOpen);
}

TEST_F(FileBytes, ReadsToTheEndOfAFileLargerThanItsFirstBuffer)
{
    const std::string big(3 * 65536 + 7, 'q');
    write("big", big);
    EXPECT_EQ(ReadWholeFile(path("big")).bytes, big);
}

TEST_F(FileBytes, AtomicWriteReplacesTheFileAndLeavesNoTemporary)
{
    write("out.txt", "old");
    ASSERT_EQ(WriteFileAtomically(path("out.txt"), "new\r\n"), FileError::None);
    EXPECT_EQ(ReadWholeFile(path("out.txt")).bytes, "new\r\n");
    EXPECT_EQ(filesInFolder(), 1);
}

TEST_F(FileBytes, FailedWriteReportsAndKeepsNothingBehind)
{
    write("afile", "x");
    // A path whose folder is a regular file cannot be created.
    EXPECT_EQ(WriteFileAtomically(path("afile") + "/sub.txt", "y"), FileError::CannotCreate);
    // A folder in the way of the target: the rename fails and the folder stays.
    fs::create_directory(path("dir.txt"));
    fs::create_directory(path("dir.txt/inner"));
    EXPECT_EQ(WriteFileAtomically(path("dir.txt"), "y"), FileError::WriteFailed);
    EXPECT_TRUE(fs::is_directory(path("dir.txt")));
    EXPECT_EQ(filesInFolder(), 2);
}

TEST_F(FileBytes, LimitRefusesOnlyWhatIsLargerThanIt)
{
    const std::string bytes(100, 'q');
    write("hundred", bytes);
    struct Case
    {
        std::size_t limit;
        FileError error;
    };
    for (const Case& c : {Case{100, FileError::None}, Case{1000, FileError::None},
                          Case{99, FileError::TooLarge}, Case{0, FileError::TooLarge}}) {
        const FileReadResult r = ReadWholeFile(path("hundred"), c.limit);
        EXPECT_EQ(r.error, c.error) << "limit " << c.limit;
        EXPECT_EQ(r.bytes, c.error == FileError::None ? bytes : "") << "limit " << c.limit;
    }
    write("empty", "");
    EXPECT_TRUE(ReadWholeFile(path("empty"), 0).ok());
}

TEST_F(FileBytes, LimitHoldsForAFileLargerThanItsReportedSize)
{
    // The kernel reports a size of 0 for its /proc files, which hold a few kilobytes.
    const std::string cpuinfo = "/proc/cpuinfo";
    const FileReadResult whole = ReadWholeFile(cpuinfo);
    ASSERT_TRUE(whole.ok());
    ASSERT_GT(whole.bytes.size(), 10u);
    EXPECT_EQ(ReadWholeFile(cpuinfo, 10).error, FileError::TooLarge);
    // Its figures change from one reading to the next, its length hardly.
    EXPECT_TRUE(ReadWholeFile(cpuinfo, whole.bytes.size() + 4096).ok());
}

TEST_F(FileBytes, SparseFileAboveTheLimitIsRefusedWithoutReadingIt)
{
    // 3 GiB that take no disk space; reading them would allocate and zero 3 GiB.
    const std::string sparse = path("sparse");
    write("sparse", "");
    fs::resize_file(sparse, std::uintmax_t{3} << 30);
    const FileReadResult r = ReadWholeFile(sparse, std::size_t{1} << 30);
    EXPECT_EQ(r.error, FileError::TooLarge);
    EXPECT_TRUE(r.bytes.empty());
}

} // namespace
