/*
 * Runs an external file chooser and collects its answer through a pipe. PickImage starts the
 * process and keeps its pid, the pipe's read end and the callback; Poll must then be called
 * repeatedly until output has ended and the process has exited. A pid_ above zero marks a chooser
 * as open, and the callback runs inside Poll.
 */
#include "app/platform/PictureSources.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "core/Log.h"

extern char** environ;

namespace spades {
namespace {

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string_view rest(path);
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        // With no colon left, substr takes the whole remainder. An empty entry, as in
        // "/usr/bin::/bin", means the current directory.
        const std::string_view dir = rest.substr(0, colon);
        std::error_code ec;
        const auto file = std::filesystem::path(std::string(dir.empty() ? "." : dir)) / program;
        // Directories usually carry the execute bit too, so access alone would accept one.
        if (access(file.c_str(), X_OK) == 0 && !std::filesystem::is_directory(file, ec)) return true;
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return false;
}

}  // namespace

std::vector<std::string> DesktopGallery::ChooserArguments(std::string_view program, std::string_view title) {
    if (program == "zenity")
        return {"zenity", "--file-selection", "--title=" + std::string(title),
                "--file-filter=Pictures | *.png *.PNG *.jpg *.JPG *.jpeg *.JPEG"};
    if (program == "kdialog")
        return {"kdialog", "--title", std::string(title), "--getopenfilename", ".", "*.png *.jpg *.jpeg"};
    return {};
}

DesktopGallery::DesktopGallery() {
    // Looked up once, at construction; zenity wins when both are present.
    for (const char* p : {"zenity", "kdialog"})
        if (OnPath(p)) {
            chooser_ = p;
            break;
        }
}

DesktopGallery::~DesktopGallery() {
    if (fd_ >= 0) close(fd_);
    if (pid_ > 0) {
        // The wait blocks until the chooser has ended, so it leaves no zombie. The stored callback
        // is not run.
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

bool DesktopGallery::PickImage(std::string_view title, Picked done) {
    if (chooser_.empty()) {
        Log::Warning("No file chooser (zenity or kdialog) is installed; drop a picture onto the window instead");
        return false;
    }
    if (pid_ > 0) return true;  // one chooser at a time: the open one answers
    std::vector<std::string> args = ChooserArguments(chooser_, title);
    std::vector<char*> argv;
    // argv points into the strings of args, so args must stay unchanged until the spawn returns.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        Log::Error(std::string("Cannot start the file chooser: ") + std::strerror(errno));
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, chooser_.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its copy of the write end, or read would never report end of output
    // after the chooser exits.
    close(pipeFds[1]);
    if (rc != 0) {
        close(pipeFds[0]);
        Log::Error("Cannot start " + chooser_ + ": " + std::strerror(rc));
        return false;
    }
    fcntl(pipeFds[0], F_SETFL, fcntl(pipeFds[0], F_GETFL) | O_NONBLOCK);
    pid_ = pid;
    fd_ = pipeFds[0];
    output_.clear();
    done_ = std::move(done);
    return true;
}

void DesktopGallery::Poll() {
    if (pid_ <= 0) return;
    char buf[4096];
    for (;;) {
        const ssize_t n = read(fd_, buf, sizeof buf);
        if (n > 0) {
            // Past 64 KiB, output is still read but discarded, so the chooser cannot stall on a
            // full pipe.
            if (output_.size() < 64 * 1024) output_.append(buf, size_t(n));
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;  // still choosing
        break;                                                           // end of output
    }
    int status = 0;
    // Output can end shortly before the process does; the state is kept and the next Poll tries
    // again.
    if (waitpid(pid_, &status, WNOHANG) == 0) return;
    close(fd_);
    fd_ = -1;
    pid_ = -1;
    while (!output_.empty() && (output_.back() == '\n' || output_.back() == '\r')) output_.pop_back();
    std::optional<std::string> path;
    // Cancelling leaves path empty, as does a failed exit, no output, or more than one line.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && !output_.empty() && output_.find('\n') == std::string::npos)
        path = output_;
    // The members are reset and done_ emptied before the call, so the callback may start another
    // PickImage.
    if (Picked done = std::exchange(done_, {})) done(path);
}

}  // namespace spades
