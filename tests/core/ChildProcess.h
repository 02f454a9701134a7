#pragma once

#include <cstdlib>
#include <functional>
#include <grp.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// The user and group "nobody" of Debian.
inline constexpr uid_t NobodyId = 65534;

// Runs `check` in a child process and gives what it returns: empty when its checks held, else
// what failed. A child that ends otherwise gives a line saying so.
inline std::string RunInChild(const std::function<std::string()>& check)
{
    int ends[2];
    if (::pipe(ends) != 0)
        return "no pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ends[0]);
        const std::string failure = check();
        const bool written =
            ::write(ends[1], failure.data(), failure.size()) == ssize_t(failure.size());
        std::_Exit(written ? 0 : 1);
    }
    ::close(ends[1]);
    std::string failure;
    char buffer[256];
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        failure.append(buffer, static_cast<std::size_t>(n));
    ::close(ends[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return failure + " (the child process did not end normally)";
    return failure;
}

// Runs the rest of the process as nobody when it runs as root, as the tests do in CI, so that
// permissions apply; as any other user it changes nothing. False if the change failed.
inline bool BecomeUnprivileged()
{
    if (::geteuid() != 0)
        return true;
    return ::setgroups(0, nullptr) == 0 && ::setgid(NobodyId) == 0 && ::setuid(NobodyId) == 0;
}
