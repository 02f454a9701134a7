/*
 * Writes files through AtomicFileWriter and WriteFileAtomically in a scratch folder, then checks
 * what is on disk: bytes, mode, owner, inode and the number of entries. The fixture starts every
 * test with out.txt holding "old", so a folder count above what the test itself made means a
 * temporary was left behind. A writer goes through Open, Write and Commit in that order, and one
 * destroyed before Commit must leave the old bytes. Cases that depend on permissions do their
 * writing in a child process that first gives up root, and the parent checks the folder once the
 * child has ended.
 */
#include "source/AtomicFileWriter.h"
#include "ChildProcess.h"
#include "TemporaryFolder.h"
#include "source/FileBytes.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class AtomicFileWriting : public TemporaryFolder
{
protected:
    void SetUp() override
    {
        // The base class goes first, since write() needs the folder to be ready.
        TemporaryFolder::SetUp();
        write("out.txt", "old");
    }

    std::string target() const { return path("out.txt"); }

    // Uses lstat, so a symbolic link is described itself and not the file it leads to. A failed
    // call is recorded as a test failure and gives a zeroed struct.
    struct stat statOf(const std::string& name) const
    {
        struct stat info = {};
        EXPECT_EQ(::lstat(path(name).c_str(), &info), 0) << name;
        return info;
    }

    // Whether the folder's file system makes files without a name (O_TMPFILE).
    bool hasUnnamedFiles() const
    {
        // With O_TMPFILE the path names the folder, not a file. The probe file never gets a name,
        // so closing it is enough to make it vanish.
        const int fd = ::open(m_dir.c_str(), O_TMPFILE | O_WRONLY, 0600);
        if (fd >= 0)
            ::close(fd);
        return fd >= 0;
    }
};

TEST_F(AtomicFileWriting, PartsWrittenInTurnReplaceTheTargetOnCommit)
{
    AtomicFileWriter writer;
    ASSERT_TRUE(writer.Open(target()).ok());
    ASSERT_TRUE(writer.Write("new ").ok());
    ASSERT_TRUE(writer.Write("text").ok());
    EXPECT_EQ(ReadWholeFile(target()).value(), "old"); // untouched until the commit
    // The temporary has a name only where the file system has no unnamed files.
    EXPECT_EQ(filesInFolder(), hasUnnamedFiles() ? 1 : 2);
    ASSERT_TRUE(writer.Commit().ok());
    EXPECT_EQ(ReadWholeFile(target()).value(), "new text");
    // The count is the same on both kinds of file system: after the commit only out.txt is left.
    EXPECT_EQ(filesInFolder(), 1);
}

TEST_F(AtomicFileWriting, AWriterGoneWithoutCommitKeepsTheTargetAndRemovesTheTemporary)
{
    {
        // The inner block ends the writer's life before the checks, so they see what its
        // destructor did.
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
    // The parent folder does not exist, hence ENOENT below.
    const std::string inMissingFolder = (m_dir / "missing" / "out.txt").string();
    const Result<void> opened = writer.Open(inMissingFolder);
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().kind, ErrorKind::CannotCreate);
    EXPECT_EQ(opened.error().systemError, ENOENT);
    // The error names the path the caller asked for, not that of a temporary.
    EXPECT_EQ(opened.error().subject, inMissingFolder);
}

TEST_F(AtomicFileWriting, NamesUpToTheLongestAFolderTakesAreWritten)
{
    // A name may have 255 bytes; the temporary's name must not pass that either.
    for (const std::size_t length : {247, 248, 250, 254, 255}) {
        // The ending takes 4 of the bytes: for 255 the name is 251 times "n" and then ".txt".
        const std::string name = std::string(length - 4, 'n') + ".txt";
        write(name, "old");
        ASSERT_TRUE(WriteFileAtomically(path(name), "new").ok()) << length;
        EXPECT_EQ(ReadWholeFile(path(name)).value(), "new") << length;
        // With the written file gone only out.txt may remain, so a leftover temporary shows as a
        // count of 2.
        fs::remove(path(name));
        EXPECT_EQ(filesInFolder(), 1) << length;
    }
}

// One layout of links. Names are relative to the test folder, and a pointee that begins with '@'
// is made absolute when the test runs, because the folder's path is not known when the cases are
// listed.
struct LinkCase
{
    const char* name;
    std::vector<std::pair<std::string, std::string>> links; // name, what it points to
    std::string written;                                    // the link written through
    std::string reached;                                    // the file that takes the bytes
};

// GoogleTest finds this through the type's namespace and prints the case's name in place of its
// raw bytes.
void PrintTo(const LinkCase& c, std::ostream* os)
{
    *os << c.name;
}

class SymbolicLinks : public AtomicFileWriting, public ::testing::WithParamInterface<LinkCase>
{
};

TEST_P(SymbolicLinks, StayAndTheFileTheyLeadToIsWritten)
{
    const LinkCase& c = GetParam();
    fs::create_directories(path("other"));
    write("other/target.txt", "old");
    ::chmod(path("other/target.txt").c_str(), 0600);
    for (const auto& [name, pointee] : c.links) {
        // "@other/target.txt" becomes the full path of other/target.txt; without '@' the text goes
        // into the link unchanged.
        const std::string to = pointee.starts_with('@') ? path(pointee.substr(1)) : pointee;
        // A link may be made before what it points to exists, as first.txt is before second.txt.
        // The system resolves a relative pointee from the link's own folder, so "target.txt" in
        // other/link.txt means other/target.txt.
        fs::create_symlink(to, path(name));
    }
    ASSERT_TRUE(WriteFileAtomically(path(c.written), "new").ok());

    EXPECT_EQ(ReadWholeFile(path(c.reached)).value(), "new");
    for (const auto& [name, pointee] : c.links)
        EXPECT_TRUE(fs::is_symlink(path(name))) << name;
    // A file that was there keeps its 0600. A new one gets 0666 less the umask, which is 0644
    // under the usual 022.
    EXPECT_EQ(statOf(c.reached).st_mode & 0777, c.reached == "other/target.txt" ? 0600u : 0644u);
    // No link leads to out.txt, so it must not change.
    EXPECT_EQ(ReadWholeFile(target()).value(), "old");
    // Nothing else appeared in either folder.
    long linksHere = 0;
    for (const auto& link : c.links)
        linksHere += link.first.starts_with("other/") ? 0 : 1;
    // The 2 are out.txt and the folder "other"; links inside "other" are counted below.
    EXPECT_EQ(filesInFolder(), 2 + linksHere);
    // "other" holds target.txt, its own links and, in one case, the new file. For
    // ToAFileNotYetThere that is 1 - 1 + 2 = 2.
    EXPECT_EQ(std::distance(fs::directory_iterator(path("other")), fs::directory_iterator()),
              static_cast<long>(c.links.size()) - linksHere +
                  (c.reached == "other/new.txt" ? 2 : 1));
}

// The case names become part of the test names, so they may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, SymbolicLinks,
    ::testing::Values(
        LinkCase{"RelativeIntoAnotherFolder",
                 {{"link.txt", "other/target.txt"}},
                 "link.txt",
                 "other/target.txt"},
        LinkCase{"Absolute", {{"link.txt", "@other/target.txt"}}, "link.txt", "other/target.txt"},
        LinkCase{"RelativeToTheLinksOwnFolder",
                 {{"other/link.txt", "target.txt"}},
                 "other/link.txt",
                 "other/target.txt"},
        LinkCase{"AChainOfTwo",
                 {{"first.txt", "second.txt"}, {"second.txt", "other/../other/target.txt"}},
                 "first.txt",
                 "other/target.txt"},
        LinkCase{
            "ToAFileNotYetThere", {{"link.txt", "other/new.txt"}}, "link.txt", "other/new.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AtomicFileWriting, ALoopOfLinksIsRefused)
{
    // Each link points to the other, so following them never reaches a file.
    fs::create_symlink("b", path("a"));
    fs::create_symlink("a", path("b"));
    const Result<void> written = WriteFileAtomically(path("a"), "new");
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().kind, ErrorKind::CannotCreate);
    EXPECT_EQ(written.error().systemError, ELOOP);
    // These are out.txt and the two links: neither link was replaced by a file.
    EXPECT_EQ(filesInFolder(), 3);
}

TEST_F(AtomicFileWriting, TheFileKeepsItsModeAndOwner)
{
    // All of these let the owner write, so the test can also run as an ordinary user.
    std::vector<mode_t> modes = {0600, 0640, 0604, 0755};
    // Root may write a file whatever its mode, as a plain open would.
    if (::geteuid() == 0)
        modes.push_back(0444);
    for (const mode_t mode : modes) {
        ::chmod(target().c_str(), mode);
        if (::geteuid() == 0) {
            // The numbers need not belong to real accounts. A file newly made by root would be
            // root's, so the checks below fail unless the owner and group are carried over.
            ASSERT_EQ(::chown(target().c_str(), 1234, 5678), 0);
        }
        ASSERT_TRUE(WriteFileAtomically(target(), "new").ok()) << std::oct << mode;
        const struct stat info = statOf("out.txt");
        // The mask 07777 also takes in the set-id and sticky bits, so a stray one would be
        // noticed.
        EXPECT_EQ(info.st_mode & 07777, mode) << std::oct << mode;
        if (::geteuid() == 0) {
            EXPECT_EQ(info.st_uid, 1234u);
            EXPECT_EQ(info.st_gid, 5678u);
        }
        EXPECT_EQ(ReadWholeFile(target()).value(), "new") << std::oct << mode;
    }
}

TEST_F(AtomicFileWriting, ANewFileHasTheModeTheUmaskGives)
{
    // The umask belongs to the whole process, so it is put back before the first assertion that
    // could leave the test early.
    const mode_t previous = ::umask(027);
    const Result<void> written = WriteFileAtomically(path("new.txt"), "new");
    ::umask(previous);
    ASSERT_TRUE(written.ok());
    // 0666 without the bits of 027 is 0640.
    EXPECT_EQ(statOf("new.txt").st_mode & 07777, 0640u);
}

TEST_F(AtomicFileWriting, AFileTheUserMayNotWriteIsRefused)
{
    // As root, who may write any file, the check runs as nobody, in a folder nobody may write.
    ::chmod(target().c_str(), 0444);
    ::chmod(m_dir.c_str(), 0777);
    // The child has its own copy of the fixture, so target() works there. A GoogleTest failure
    // recorded in the child would not reach the parent, which is why the outcome travels back as
    // text.
    const std::string failure = RunInChild([this]() -> std::string {
        if (!BecomeUnprivileged())
            return "cannot become nobody";
        // The folder is open to everyone, so a new file could be renamed over the target. The
        // refusal has to come from the mode of the target itself.
        const Result<void> written = WriteFileAtomically(target(), "new");
        if (written.ok())
            return "written";
        if (written.error().kind != ErrorKind::CannotCreate ||
            written.error().systemError != EACCES)
            return "another error: " + DescribeReason(written.error());
        return "";
    });
    EXPECT_EQ(failure, "");
    EXPECT_EQ(ReadWholeFile(target()).value(), "old");
    EXPECT_EQ(statOf("out.txt").st_mode & 07777, 0444u);
    EXPECT_EQ(filesInFolder(), 1);
}

TEST_F(AtomicFileWriting, AFileTheUserMayWriteInAFolderTheyMayNotIsWritten)
{
    // As a plain write would: no temporary can go beside it, so it is written in place. As
    // root the check runs as nobody; the folder is then root's, and nobody may not write it.
    ::chmod(target().c_str(), 0666);
    ::chmod(m_dir.c_str(), 0555);
    // Writing in place keeps the inode, while a replacement would bring a new one.
    const ino_t inode = statOf("out.txt").st_ino;
    const std::string failure = RunInChild([this]() -> std::string {
        if (!BecomeUnprivileged())
            return "cannot become nobody";
        // The shorter text comes second, so the file must also be cut: otherwise "short" would be
        // followed by the tail of the longer text.
        for (const std::string text : {"a longer new text", "short"}) {
            const Result<void> written = WriteFileAtomically(target(), text);
            if (!written.ok())
                return "not written: " + DescribeReason(written.error());
            if (ReadWholeFile(target()).value() != text)
                return "the file holds another text";
        }
        // Even where the target is written in place, Open and Write alone must not touch it. This
        // writer is dropped without a commit, and the parent still expects "short".
        AtomicFileWriter abandoned;
        if (!abandoned.Open(target()).ok() || !abandoned.Write("partial").ok())
            return "cannot open it again";
        return "";
    });
    ::chmod(m_dir.c_str(), 0755);
    EXPECT_EQ(failure, "");
    EXPECT_EQ(ReadWholeFile(target()).value(), "short");
    EXPECT_EQ(statOf("out.txt").st_ino, inode);
    EXPECT_EQ(statOf("out.txt").st_mode & 07777, 0666u);
    EXPECT_EQ(filesInFolder(), 1);
}

TEST_F(AtomicFileWriting, AFileOfAnotherOwnerThatTheUserMayWriteKeepsItsOwner)
{
    // An ordinary user cannot hand a file to someone else, so the situation cannot be set up
    // without root.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can make a file of another user's";
    // Owned by root, written by nobody: a new file could not be given to root.
    ::chmod(target().c_str(), 0666);
    ::chmod(m_dir.c_str(), 0777);
    const std::string failure = RunInChild([this]() -> std::string {
        if (!BecomeUnprivileged())
            return "cannot become nobody";
        // The open folder would allow a replacement, but that file would belong to nobody. Only
        // writing into the existing file keeps root as its owner.
        return WriteFileAtomically(target(), "new text").ok() ? "" : "not written";
    });
    EXPECT_EQ(failure, "");
    EXPECT_EQ(ReadWholeFile(target()).value(), "new text");
    const struct stat info = statOf("out.txt");
    EXPECT_EQ(info.st_uid, 0u);
    EXPECT_EQ(info.st_mode & 07777, 0666u);
    EXPECT_EQ(filesInFolder(), 1);
}

TEST_F(AtomicFileWriting, HardLinksStayLinked)
{
    fs::create_directories(path("other"));
    // Both names now stand for one inode. Renaming a new file over one of them would leave the
    // other with the old text.
    fs::create_hard_link(target(), path("other/link.txt"));
    const ino_t inode = statOf("out.txt").st_ino;
    // The second text is shorter, so leftover bytes of the first would show.
    for (const std::string& text : {std::string("a longer new text"), std::string("short")}) {
        ASSERT_TRUE(WriteFileAtomically(path("other/link.txt"), text).ok());
        EXPECT_EQ(ReadWholeFile(target()).value(), text);
        EXPECT_EQ(ReadWholeFile(path("other/link.txt")).value(), text);
        EXPECT_EQ(statOf("out.txt").st_ino, inode);
        // A count of 2 proves that both names still lead to this file.
        EXPECT_EQ(statOf("out.txt").st_nlink, 2u);
    }
    EXPECT_EQ(filesInFolder(), 2);
}

TEST_F(AtomicFileWriting, AFailedRunLeavesAHardLinkedFileWhole)
{
    fs::create_hard_link(target(), path("link.txt"));
    {
        AtomicFileWriter writer;
        ASSERT_TRUE(writer.Open(target()).ok());
        // The bytes must be held elsewhere until Commit, since a linked file is written in place
        // and has no old copy to fall back on.
        ASSERT_TRUE(writer.Write("partial").ok());
    }
    EXPECT_EQ(ReadWholeFile(target()).value(), "old");
    EXPECT_EQ(filesInFolder(), 2);
}

TEST_F(AtomicFileWriting, WhatIsNotARegularFileIsRefusedAndKept)
{
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    // The inner folder makes "folder" non-empty, so its loss or replacement would be seen below.
    fs::create_directories(path("folder/inner"));
    for (const std::string name : {"pipe", "folder"}) {
        // Opening a pipe for writing normally waits for a reader, and none comes here, so the
        // refusal must not depend on such an open.
        const Result<void> written = WriteFileAtomically(path(name), "new");
        ASSERT_FALSE(written.ok()) << name;
        EXPECT_EQ(written.error().kind, ErrorKind::NotRegularFile) << name;
    }
    EXPECT_EQ(statOf("pipe").st_mode & S_IFMT, static_cast<mode_t>(S_IFIFO));
    EXPECT_TRUE(fs::is_directory(path("folder/inner")));
    // These are out.txt, the pipe and the folder; "inner" lies one level down and is not counted.
    EXPECT_EQ(filesInFolder(), 3);
}

} // namespace
