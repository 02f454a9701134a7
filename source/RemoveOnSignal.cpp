#include "source/RemoveOnSignal.h"

#include <array>
#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> CaughtSignals = {SIGTERM, SIGINT, SIGHUP};

struct Slot
{
    volatile std::sig_atomic_t used = 0;
    int folderFd = -1;
    char name[NAME_MAX + 1] = {};
};

std::array<Slot, 8> Slots;
std::array<struct sigaction, CaughtSignals.size()> Previous;
int Watched = 0; // slots in use; the handler is installed while there are any

void RestorePrevious()
{
    for (std::size_t i = 0; i < CaughtSignals.size(); ++i)
        ::sigaction(CaughtSignals[i], &Previous[i], nullptr);
}

void RemoveAndResend(int signal)
{
    for (const Slot& slot : Slots) {
        if (slot.used)
            ::unlinkat(slot.folderFd, slot.name, 0);
    }
    // Blocked while this handler runs, the signal reaches the previous disposition on return.
    RestorePrevious();
    ::raise(signal);
}

void Install()
{
    struct sigaction removing = {};
    removing.sa_handler = RemoveAndResend;
    sigemptyset(&removing.sa_mask);
    for (int signal : CaughtSignals)
        sigaddset(&removing.sa_mask, signal);
    for (std::size_t i = 0; i < CaughtSignals.size(); ++i) {
        ::sigaction(CaughtSignals[i], nullptr, &Previous[i]);
        // A signal the process ignores would not end it; the file is then left to the owner.
        if (Previous[i].sa_handler != SIG_IGN)
            ::sigaction(CaughtSignals[i], &removing, nullptr);
    }
}

} // namespace

RemoveOnSignal::RemoveOnSignal(int folderFd, const std::string& name)
{
    if (name.size() > NAME_MAX)
        return;
    for (std::size_t i = 0; i < Slots.size(); ++i) {
        Slot& slot = Slots[i];
        if (slot.used)
            continue;
        slot.folderFd = folderFd;
        std::memcpy(slot.name, name.c_str(), name.size() + 1);
        std::atomic_signal_fence(std::memory_order_seq_cst);
        slot.used = 1;
        m_slot = static_cast<int>(i);
        if (Watched++ == 0)
            Install();
        return;
    }
}

RemoveOnSignal::~RemoveOnSignal()
{
    if (m_slot < 0)
        return;
    Slots[static_cast<std::size_t>(m_slot)].used = 0;
    if (--Watched == 0)
        RestorePrevious();
}
