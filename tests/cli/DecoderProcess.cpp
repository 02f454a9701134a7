/*
 * Runs the decoder as a child process with its three standard streams tied to files, and gives
 * back what it wrote, its exit code, its peak memory and where it left standard input. RunDecoder
 * keeps the streams the caller named no path for in a TempFolder of its own, so it must wait for
 * the child and read them back before that folder goes at its return. Tests use the same
 * TempFolder and ReadFile to lay out inputs and check results.
 */
#include "DecoderProcess.h"

#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

extern char** environ;

DecoderRun RunDecoder(const DecoderCall& call)
{
    const TempFolder streams;
    const std::string in =
        call.stdinPath.empty() ? streams.write("stdin", call.input) : call.stdinPath;
    const std::string out = call.stdoutPath.empty() ? streams.path("stdout") : call.stdoutPath;
    const std::string err = call.stderrPath.empty() ? streams.path("stderr") : call.stderrPath;

    // Opened here, so that its position can be set first and read once the decoder is done:
    // the decoder's standard input shares it.
    const int stdinFd = ::open(in.c_str(), O_RDONLY | O_CLOEXEC);
    if (stdinFd < 0 || ::lseek(stdinFd, static_cast<off_t>(call.stdinOffset), SEEK_SET) < 0)
        throw std::runtime_error("cannot open " + in);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy on descriptor 0 does not carry O_CLOEXEC, so it survives the exec while stdinFd
    // itself closes in the child.
    posix_spawn_file_actions_adddup2(&actions, stdinFd, 0);
    posix_spawn_file_actions_addopen(
        &actions, 1, out.c_str(), O_WRONLY | O_CREAT | (call.appendToStdout ? O_APPEND : O_TRUNC),
        0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!call.workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, call.workingFolder.c_str());

    std::vector<std::string> words;
    // prlimit sets the limit and then executes the decoder in its own place, so the pid, the
    // status and the usage below are still the decoder's. The "--" keeps the decoder's options
    // from being taken as prlimit's.
    if (call.addressSpaceLimit)
        words = {"/usr/bin/prlimit", "--as=" + std::to_string(*call.addressSpaceLimit), "--"};
    words.push_back(QUILLVANE_DECODE);
    words.insert(words.end(), call.arguments.begin(), call.arguments.end());
    std::vector<char*> argv;
    // argv points into the strings of words, which must not grow or change from here until the
    // spawn.
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    // The limit is inherited from this process, which writes nothing while it is set; the
    // signal starts at its default whatever this process does with it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    rlimit previous{};
    ::getrlimit(RLIMIT_FSIZE, &previous);
    if (call.fileSizeLimit) {
        // Only the soft limit changes. Lowering the hard one could not be undone below without
        // privilege.
        const rlimit limit{*call.fileSizeLimit, previous.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // An inherited LC_ALL is dropped, so that the child finds exactly one.
    std::vector<std::string> variables = {"LC_ALL=" + call.locale};
    for (char** variable = environ; *variable != nullptr; ++variable) {
        if (!std::string_view(*variable).starts_with("LC_ALL="))
            variables.emplace_back(*variable);
    }
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    ::setrlimit(RLIMIT_FSIZE, &previous);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error number and does not report through errno.
    if (spawned != 0) {
        ::close(stdinFd);
        throw std::runtime_error("cannot start " + std::string(QUILLVANE_DECODE));
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);

    DecoderRun run;
    // Moving by 0 from the current position only reads it: the child's reads moved the position
    // the two processes share.
    run.stdinPosition = ::lseek(stdinFd, 0, SEEK_CUR);
    ::close(stdinFd);
    // A child ended by a signal, such as SIGXFSZ, has no exit status and gives -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakKiB = usage.ru_maxrss;
    if (call.stdoutPath.empty())
        run.out = ReadFile(out);
    if (call.stderrPath.empty())
        run.err = ReadFile(err);
    return run;
}

TempFolder::TempFolder()
{
    // mkdtemp replaces the six X's in place, so the folder's real name is in pattern only after
    // the call.
    std::string pattern = (fs::temp_directory_path() / "quillvane-cli-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    m_path = pattern;
}

TempFolder::~TempFolder()
{
    // With an error_code, remove_all reports a failure there and does not throw it out of the
    // destructor.
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

std::string TempFolder::write(const std::string& name, const std::string& bytes) const
{
    // The unnamed stream is closed at the end of this statement, so the bytes are in the file
    // before its path is returned.
    std::ofstream(path(name), std::ios::binary) << bytes;
    return path(name);
}

std::vector<std::string> TempFolder::names() const
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(m_path))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no set order. Sorted by byte value, capitals come first: "OUT"
    // before "in".
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    // A file that is empty or cannot be opened gives an empty string, not an exception.
    bytes << file.rdbuf();
    return bytes.str();
}
