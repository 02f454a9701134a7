#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <vector>

struct DecoderRun
{
    int exitCode = -1; // -1: the process did not exit normally
    std::string out;
    std::string err;
    long peakKiB = 0;                // the largest resident set the process had
    std::int64_t stdinPosition = -1; // where the decoder left standard input's file
};

struct DecoderCall
{
    std::vector<std::string> arguments;
    std::string input = {};      // what standard input holds
    std::string stdoutPath = {}; // empty: captured into DecoderRun::out
    // The largest file the decoder may write (RLIMIT_FSIZE), with SIGXFSZ at its default.
    std::optional<rlim_t> fileSizeLimit = {};
    // The most memory the decoder may map (RLIMIT_AS), set by prlimit(1) before it starts.
    std::optional<rlim_t> addressSpaceLimit = {};
    bool appendToStdout = false; // stdoutPath is opened for appending, not emptied
    std::string stdinPath = {};  // not empty: the file standard input is, in place of `input`
    // Where standard input's reading starts: handed over part-way through its file, as after
    // `(head -c N >/dev/null; quillvane-decode) <file` when head reads by the byte.
    std::uint64_t stdinOffset = 0;
    std::string stderrPath = {}; // not empty: standard error goes there, not into DecoderRun::err
    std::string workingFolder = {}; // not empty: the folder the decoder starts in
    // LC_ALL for the decoder, which shows messages and reports in its character set: the same
    // whatever the tests run under.
    std::string locale = "C.UTF-8";
};

// Whether DecoderRun::peakKiB tells the decoder's own needs: under AddressSanitizer it holds
// freed memory back for a while, and its peak says more about that.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool PeakMemoryTellsTheNeeds = false;
#else
inline constexpr bool PeakMemoryTellsTheNeeds = true;
#endif

// Runs the built quillvane-decode and waits for it.
DecoderRun RunDecoder(const DecoderCall& call);

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string path(const std::string& name) const { return (m_path / name).string(); }
    // Writes the bytes to the named file and returns its path.
    std::string write(const std::string& name, const std::string& bytes) const;
    // The names of the files in the folder, sorted.
    std::vector<std::string> names() const;

private:
    std::filesystem::path m_path;
};

std::string ReadFile(const std::string& path);
