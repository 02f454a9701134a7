/*
 * Splits paths at their last slash, walks symbolic links one at a time and builds names for
 * temporaries. Only the link walk asks the file system; it calls FolderOf to place a relative
 * target.
 */
#include "source/PathNames.h"

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // For "/a" the slash is itself the folder; substr(0, 0) would give an empty path.
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

Result<std::string> FollowSymbolicLinks(const std::string& path)
{
    std::string current = path;
    for (int links = 0; links <= 40; ++links) {
        struct stat info = {};
        if (::lstat(current.c_str(), &info) != 0) {
            if (errno == ENOENT)
                return current;
            return Error{ErrorKind::CannotCreate, errno, path};
        }
        if (!S_ISLNK(info.st_mode))
            return current;
        // readlink writes no closing NUL, so the string is cut to the returned length below.
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
        if (length < 0)
            return Error{ErrorKind::CannotCreate, errno, path};
        target.resize(static_cast<std::size_t>(length));
        // A link "a/b" to "c" leads to "a/c", and a bare "b" to "./c".
        current = target.starts_with('/') ? target : FolderOf(current) + "/" + target;
    }
    return Error{ErrorKind::CannotCreate, ELOOP, path};
}

std::string TemporaryNameFor(const std::string& name, unsigned long long random)
{
    static constexpr char Letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix = ".XXXXXX";
    for (std::size_t i = 1; i < suffix.size(); ++i) {
        // Each X becomes one base-62 digit, lowest first: 63 gives "BBAAAA".
        suffix[i] = Letters[random % (sizeof Letters - 1)];
        random /= sizeof Letters - 1;
    }
    // "." in front, the suffix behind.
    const std::size_t room = NAME_MAX - 1 - suffix.size();
    return "." + name.substr(0, room) + suffix;
}
