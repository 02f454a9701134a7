#include "TemporaryFolder.h"
#include "source/AtomicFileWriter.h"
#include "source/FileBytes.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstddef>
#include <fcntl.h>
#include <string>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__x86_64__)
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#endif

namespace {

// Exit code of a child that could not take O_TMPFILE away.
constexpr int CannotRefuseUnnamedFiles = 77;

// O_TMPFILE less O_DIRECTORY, which it includes.
constexpr unsigned UnnamedFileBit = 020000000;
static_assert((O_TMPFILE & ~O_DIRECTORY) == UnnamedFileBit);

// From here on, this process is told that the file system makes no unnamed files: open with
// O_TMPFILE fails with EOPNOTSUPP, as on a file system without them.
bool RefuseUnnamedFiles()
{
#if defined(__x86_64__)
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 3),
        // The flags, openat's third argument; the low half holds them all.
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, UnnamedFileBit, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program = {static_cast<unsigned short>(std::size(filter)), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
#else
    return false;
#endif
}

struct KillCase
{
    const char* name;
    int signal;
    bool unnamedFiles; // false: the file system is made to have none
};

void PrintTo(const KillCase& c, std::ostream* os)
{
    *os << c.name;
}

class KilledWhileWriting : public TemporaryFolder, public ::testing::WithParamInterface<KillCase>
{
};

// A child process writes the file and is killed half way; neither the temporary nor a part of
// the new text may be left.
TEST_P(KilledWhileWriting, LeavesThePreviousFileAndNothingElse)
{
    const KillCase& c = GetParam();
    write("out.txt", "old");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const std::string target = path("out.txt");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        if (!c.unnamedFiles && !RefuseUnnamedFiles())
            std::_Exit(CannotRefuseUnnamedFiles);
        AtomicFileWriter writer;
        if (!writer.Open(target).ok())
            std::_Exit(1);
        const std::string part(64 * 1024, 'n');
        for (int i = 0; i < 16; ++i) {
            if (!writer.Write(part).ok())
                std::_Exit(1);
        }
        if (::write(ready[1], "w", 1) != 1)
            std::_Exit(1);
        // Goes on writing, slowly, until the signal comes.
        for (int i = 0; i < 10000; ++i) {
            if (!writer.Write(part).ok())
                std::_Exit(1);
            ::usleep(1000);
        }
        std::_Exit(2);
    }
    ::close(ready[1]);
    char byte = 0;
    const bool writing = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    // While it is written, the new file has a name only when the file system makes it so.
    const long whileWriting = filesInFolder();
    if (writing)
        ::kill(child, c.signal);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == CannotRefuseUnnamedFiles)
        GTEST_SKIP() << "seccomp is not available to take O_TMPFILE away";
    ASSERT_TRUE(writing) << "the child stopped with status " << status;

    EXPECT_EQ(whileWriting, c.unnamedFiles ? 1 : 2);
    // The caught signals still end the process, as they would have.
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), c.signal);
    EXPECT_EQ(filesInFolder(), 1);
    EXPECT_EQ(ReadWholeFile(target).value(), "old");
}

INSTANTIATE_TEST_SUITE_P(Cases, KilledWhileWriting,
                         ::testing::Values(KillCase{"SigKill", SIGKILL, true},
                                           KillCase{"SigTerm", SIGTERM, true},
                                           KillCase{"SigInt", SIGINT, true},
                                           KillCase{"SigHup", SIGHUP, true},
                                           KillCase{"SigTermWithoutUnnamedFiles", SIGTERM, false},
                                           KillCase{"SigIntWithoutUnnamedFiles", SIGINT, false},
                                           KillCase{"SigHupWithoutUnnamedFiles", SIGHUP, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
