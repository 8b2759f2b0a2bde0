/*
 * Filters addresses by scheme and hands the accepted ones to a separate opener process. Open does
 * not wait for that process: it stores the pid, and Reap collects finished ones at the next Open
 * or on destruction. A true result therefore means the opener started, not that a page appeared.
 */
#include "app/platform/OpenAddress.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "core/Log.h"

extern char** environ;

namespace spades {
namespace {

// Only text is lowered, so prefix must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

bool IsOpenableAddress(std::string_view address) {
    for (const char c : address)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
        if (StartsWithNoCase(address, scheme)) {
            const std::string_view rest = address.substr(scheme.size());
            return !rest.empty() && rest.front() != '/' && rest.front() != ' ';
        }
    }
    if (StartsWithNoCase(address, "mailto:")) return address.size() > 7;
    return false;
}

DesktopOpener::~DesktopOpener() { Reap(); }

void DesktopOpener::Reap() {
    // WNOHANG makes waitpid return 0 for a child still running, which stays listed; a negative
    // result means there is nothing left to wait for.
    std::erase_if(children_, [](int pid) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        return done == pid || done < 0;
    });
}

bool DesktopOpener::Open(std::string_view address) {
    Reap();
    if (!IsOpenableAddress(address)) {
        Log::Warning("Refused to open \"" + std::string(address) + "\": only web and mail addresses are opened");
        return false;
    }
    std::string arg(address);
    char* argv[] = {program_.data(), arg.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns its error number, hence strerror(rc) and not errno.
    const int rc = posix_spawnp(&pid, program_.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        Log::Error("Cannot open " + arg + ": " + program_ + " could not be started (" + std::strerror(rc) + ")");
        return false;
    }
    children_.push_back(pid);
    return true;
}

}  // namespace spades
