#pragma once

#include <string>

// While it lives, the file `name` in the folder open as `folderFd` is removed should the
// process be ended by SIGTERM, SIGINT or SIGHUP, so that a temporary file being written is not
// left behind. The signal then does what it did before (a signal the process ignores is left
// alone). SIGKILL cannot be caught: against it a file must have no name while it is written.
// For the one thread of the program; a few files at a time.
class RemoveOnSignal
{
public:
    RemoveOnSignal(int folderFd, const std::string& name);
    ~RemoveOnSignal();
    RemoveOnSignal(const RemoveOnSignal&) = delete;
    RemoveOnSignal& operator=(const RemoveOnSignal&) = delete;

private:
    int m_slot = -1; // -1: no room, the file is not watched
};
