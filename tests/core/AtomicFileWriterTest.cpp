#include "source/AtomicFileWriter.h"
#include "source/FileBytes.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class AtomicFileWriting : public TemporaryFolder
{
protected:
    void SetUp() override
    {
        TemporaryFolder::SetUp();
        write("out.txt", "old");
    }

    std::string target() const { return path("out.txt"); }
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
