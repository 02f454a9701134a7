#include "source/AtomicFileWriter.h"
#include "source/FileBytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class AtomicFileWriting : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("quillvane-atomic-" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
        std::ofstream(target(), std::ios::binary) << "old";
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string target() const { return (m_dir / "out.txt").string(); }
    long filesInFolder() const
    {
        return std::distance(fs::directory_iterator(m_dir), fs::directory_iterator());
    }

    fs::path m_dir;
};

TEST_F(AtomicFileWriting, PartsWrittenInTurnReplaceTheTargetOnCommit)
{
    AtomicFileWriter writer;
    ASSERT_EQ(writer.Open(target()), FileError::None);
    ASSERT_EQ(writer.Write("new "), FileError::None);
    ASSERT_EQ(writer.Write("text"), FileError::None);
    EXPECT_EQ(ReadWholeFile(target()).bytes, "old"); // untouched until the commit
    EXPECT_EQ(filesInFolder(), 2);
    ASSERT_EQ(writer.Commit(), FileError::None);
    EXPECT_EQ(ReadWholeFile(target()).bytes, "new text");
    EXPECT_EQ(filesInFolder(), 1);
}

TEST_F(AtomicFileWriting, AWriterGoneWithoutCommitKeepsTheTargetAndRemovesTheTemporary)
{
    {
        AtomicFileWriter writer;
        ASSERT_EQ(writer.Open(target()), FileError::None);
        ASSERT_EQ(writer.Write("partial"), FileError::None);
    }
    EXPECT_EQ(ReadWholeFile(target()).bytes, "old");
    EXPECT_EQ(filesInFolder(), 1);
}

TEST_F(AtomicFileWriting, AFolderThatCannotBeWrittenReportsWhy)
{
    AtomicFileWriter writer;
    EXPECT_EQ(writer.Open((m_dir / "missing" / "out.txt").string()), FileError::CannotCreate);
    EXPECT_EQ(writer.systemError(), ENOENT);
}

} // namespace
