#include "source/AtomicFileWriter.h"
#include "TemporaryFolder.h"
#include "source/FileBytes.h"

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
    ASSERT_TRUE(writer.Open(target()).ok());
    ASSERT_TRUE(writer.Write("new ").ok());
    ASSERT_TRUE(writer.Write("text").ok());
    EXPECT_EQ(ReadWholeFile(target()).value(), "old"); // untouched until the commit
    EXPECT_EQ(filesInFolder(), 2);
    ASSERT_TRUE(writer.Commit().ok());
    EXPECT_EQ(ReadWholeFile(target()).value(), "new text");
    EXPECT_EQ(filesInFolder(), 1);
}

TEST_F(AtomicFileWriting, AWriterGoneWithoutCommitKeepsTheTargetAndRemovesTheTemporary)
{
    {
        AtomicFileWriter writer;
        ASSERT_TRUE(writer.Open(target()).ok());
        ASSERT_TRUE(writer.Write("partial").ok());
    }
    EXPECT_EQ(ReadWholeFile(target()).value(), "old");
    EXPECT_EQ(filesInFolder(), 1);
}

TEST_F(AtomicFileWriting, AFolderThatCannotBeWrittenReportsWhy)
{
    AtomicFileWriter writer;
    const std::string inMissingFolder = (m_dir / "missing" / "out.txt").string();
    const Result<void> opened = writer.Open(inMissingFolder);
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().kind, ErrorKind::CannotCreate);
    EXPECT_EQ(opened.error().systemError, ENOENT);
    EXPECT_EQ(opened.error().subject, inMissingFolder);
}

} // namespace
