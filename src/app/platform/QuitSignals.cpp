#include "app/platform/QuitSignals.h"

#include <signal.h>

#include <atomic>

namespace spades {
namespace {

std::atomic<bool> gQuit{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

extern "C" void OnQuitSignal(int) { gQuit.store(true); }

void SetHandler(int sig, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(sig, &action, nullptr);
}

// SIGHUP comes when the terminal closes, SIGQUIT from Ctrl-\: both end the run like
// SIGTERM, with the profile saved, rather than dropping the session.
constexpr int kQuitSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

}  // namespace

void InstallQuitSignals() {
    for (int sig : kQuitSignals) SetHandler(sig, OnQuitSignal);
}

void RemoveQuitSignals() {
    for (int sig : kQuitSignals) SetHandler(sig, SIG_DFL);
}

bool QuitRequested() { return gQuit.load(); }
void ClearQuitRequest() { gQuit.store(false); }

}  // namespace spades
