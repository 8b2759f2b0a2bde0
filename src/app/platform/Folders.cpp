/*
 * Works out where the game keeps its data and its cache, and gives the rest of the program careful
 * ways to use files there. ResolveFolders turns a given folder or the environment into a pair of
 * paths, and AppFolders creates each of them the first time it is asked for. The data folder can
 * be tested for writing and locked against a second game. The file helpers share no state and work
 * on plain paths: reads are bounded, writes go through a temporary file and a rename, a bad file
 * moves aside under a numbered name, and a cache is trimmed by age and then by size.
 */
#include "app/platform/Folders.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "core/Log.h"

namespace spades {
namespace {

namespace fs = std::filesystem;

// XDG variables only count when set to an absolute path.
std::optional<std::string> AbsoluteVar(const EnvLookup& getenv, const char* name) {
    const char* value = getenv(name);
    // An unset variable, an empty one and a relative path such as "data" all give nullopt, so the
    // caller's default applies.
    if (!value || value[0] != '/') return std::nullopt;
    return std::string(value);
}

std::string HomeFolder(const EnvLookup& getenv) {
    if (auto home = AbsoluteVar(getenv, "HOME")) return *home;
    // getpwuid gives null for a user without an entry, and its record is shared static storage, so
    // the path is copied into the result at once.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') return pw->pw_dir;
    // No home at all: keep the data beside the working folder rather than nowhere.
    std::error_code ec;
    return fs::current_path(ec).string();
}

}  // namespace

FolderPaths ResolveFolders(const std::optional<std::string>& dataDir, const EnvLookup& getenv) {
    if (dataDir && !dataDir->empty()) {
        std::error_code ec;
        // Made absolute now, so a later change of the working folder cannot move the data.
        fs::path dir = fs::absolute(fs::path(*dataDir), ec);
        if (ec) dir = fs::path(*dataDir);
        // "/tmp/t/" comes out as data "/tmp/t" and cache "/tmp/t/cache". The size test in the loop
        // below leaves the root "/" whole.
        dir = dir.lexically_normal();
        std::string data = dir.string();
        while (data.size() > 1 && data.back() == '/') data.pop_back();
        return {data, AppFolders::Join(data, "cache")};
    }
    const std::string home = HomeFolder(getenv);
    // With HOME=/home/u and neither XDG variable set, the results are /home/u/.local/share/spades
    // and /home/u/.cache/spades.
    const std::string dataBase = AbsoluteVar(getenv, "XDG_DATA_HOME").value_or(home + "/.local/share");
    const std::string cacheBase = AbsoluteVar(getenv, "XDG_CACHE_HOME").value_or(home + "/.cache");
    return {AppFolders::Join(dataBase, "spades"), AppFolders::Join(cacheBase, "spades")};
}

FolderPaths ResolveFolders(const std::optional<std::string>& dataDir) {
    return ResolveFolders(dataDir, [](const char* name) { return std::getenv(name); });
}

std::string CheckDataFolder(const std::string& folder) {
    std::error_code ec;
    // status follows links, so a link to a folder passes as a folder.
    const fs::file_status status = fs::status(folder, ec);
    if (fs::exists(status) && !fs::is_directory(status)) return folder + " is not a folder";
    if (!fs::exists(status)) {
        fs::create_directories(folder, ec);
        if (ec) return "cannot create the folder " + folder + ": " + ec.message();
    }
    // Creating a file in a folder takes both write and search permission, so both are asked for.
    if (access(folder.c_str(), W_OK | X_OK) != 0)
        return "cannot write into the folder " + folder + ": " + std::strerror(errno);
    return {};
}

DataFolderLock::DataFolderLock(const std::string& folder) {
    const std::string path = AppFolders::Join(folder, kFileName);
    // flock belongs to the open file, so a copy inherited by a started program would keep the
    // folder locked after the game ends; O_CLOEXEC prevents that. O_NOFOLLOW refuses a link in the
    // lock file's place.
    fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd_ < 0) {
        problem_ = "cannot open " + path + ": " + std::strerror(errno);
        return;
    }
    struct stat st {};
    if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        problem_ = path + " is not a regular file";
    } else if (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        // LOCK_NB makes flock answer at once, and EWOULDBLOCK then means another holder. Other
        // errors concern the lock file itself.
        heldElsewhere_ = errno == EWOULDBLOCK;
        problem_ = heldElsewhere_ ? "the game is already running with the data folder " + folder
                                  : "cannot lock " + path + ": " + std::strerror(errno);
    } else {
        return;
    }
    // Both failures end here. Resetting fd_ makes held() false and leaves the destructor nothing
    // to close.
    close(fd_);
    fd_ = -1;
}

DataFolderLock::~DataFolderLock() {
    // Closing the file gives the lock up.
    if (fd_ >= 0) close(fd_);
}

std::string AppFolders::Join(std::string_view folder, std::string_view name) {
    std::string out(folder);
    // "/a" and "/a/" joined with "b" both give "/a/b"; an empty folder gives just "b".
    if (!out.empty() && out.back() != '/') out += '/';
    out += name;
    return out;
}

void AppFolders::Ensure(const std::string& folder, bool& done) {
    if (done) return;
    // Set before the attempt, so a failure is neither retried nor logged again on later calls.
    done = true;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) Log::Error("Cannot create folder " + folder + ": " + ec.message());
}

std::optional<std::string> ReadSmallFile(const std::string& path, size_t maxBytes, std::string& problem,
                                         bool& missing) {
    // problem is written only on failure and tested at the end, so the caller must pass it in
    // empty.
    missing = false;
    // O_NONBLOCK lets the open of a FIFO return, and the fstat below then turns it down. Checking
    // the descriptor rather than the path means the file checked is the file read.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        missing = errno == ENOENT;
        problem = std::strerror(errno);
        return std::nullopt;
    }
    std::string text;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        problem = "it is not a regular file";
    } else if (st.st_size > off_t(maxBytes)) {
        problem = "it is larger than " + std::to_string(maxBytes) + " bytes";
    } else {
        // The file may grow after the size check. The loop stops once the limit is passed, so text
        // holds at most maxBytes plus one buffer, and the test after it reports the growth.
        char buffer[16384];
        ssize_t n = 0;
        while ((n = read(fd, buffer, sizeof buffer)) > 0 && text.size() <= maxBytes) text.append(buffer, size_t(n));
        if (n < 0) problem = std::strerror(errno);
        if (text.size() > maxBytes) problem = "it grew past " + std::to_string(maxBytes) + " bytes";
    }
    close(fd);
    if (!problem.empty()) return std::nullopt;
    return text;
}

bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, bool onlyIfChanged) {
    std::error_code ec;
    // Contents are read only when the sizes match. A missing file sets ec, and the write goes
    // ahead.
    if (onlyIfChanged && std::filesystem::file_size(path, ec) == bytes.size() && !ec) {
        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.good() || in.eof()) {
            if (old == bytes) return true;
        }
    }
    // A fresh file of our own beside the target: created exclusively, so a link or a file
    // someone placed there (the cloud folder is shared) is never opened, let alone written.
    std::string temp = path + ".part-XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        Log::Warning("cannot write " + path + ": " + std::strerror(errno));
        return false;
    }
    // mkostemp creates the file readable by its owner alone.
    fchmod(fd, 0644);
    size_t done = 0;
    int writeError = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        // A signal may interrupt the write before any byte is taken; that is retried, while a
        // partial write carries on from done.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            writeError = n < 0 ? errno : ENOSPC;
            break;
        }
        done += size_t(n);
    }
    // A full disk can still show up only at the sync; and a short file never replaces a
    // good one.
    struct stat st {};
    const bool synced = writeError == 0 && fsync(fd) == 0 && fstat(fd, &st) == 0 && size_t(st.st_size) == bytes.size();
    // Taken before close, which may change errno.
    const int syncError = writeError ? writeError : errno;
    close(fd);
    if (!synced) {
        Log::Warning("cannot write " + path + ": " +
                     (syncError ? std::strerror(syncError) : "the file came out short"));
        std::filesystem::remove(temp, ec);
        return false;
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        Log::Warning("cannot write " + path + ": " + ec.message());
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

bool WriteFileAtomically(const std::string& path, std::string_view text, bool onlyIfChanged) {
    return WriteFileAtomically(path, std::vector<uint8_t>(text.begin(), text.end()), onlyIfChanged);
}

std::optional<std::string> KeepFileAside(const std::string& path) {
    std::error_code ec;
    for (int n = 1; n < 10000; ++n) {
        const std::string target = path + ".corrupt-" + std::to_string(n);
        // rename would replace an existing target, so the name must be free. symlink_status also
        // counts a dangling link as taken. With ".corrupt-1" present the file becomes
        // ".corrupt-2".
        if (fs::exists(fs::symlink_status(target, ec))) continue;
        fs::rename(path, target, ec);
        if (ec) {
            Log::Error("cannot move " + path + " aside: " + ec.message());
            return std::nullopt;
        }
        return target;
    }
    Log::Error("cannot move " + path + " aside: no free name is left");
    return std::nullopt;
}

void TrimFolder(const std::string& folder, uintmax_t maxBytes, std::chrono::seconds maxAge, const std::string& keep) {
    struct Entry {
        fs::path path;
        uintmax_t bytes;
        fs::file_time_type written;
    };
    std::vector<Entry> files;
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    uintmax_t total = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
        std::error_code one;
        if (!e.is_regular_file(one) || e.path().filename() == keep) {
            // The kept file uses up part of the budget but never joins the candidates for removal.
            if (e.path().filename() == keep) total += e.file_size(one);
            continue;
        }
        const uintmax_t bytes = e.file_size(one);
        const fs::file_time_type written = e.last_write_time(one);
        if (one) continue;
        if (now - written > maxAge) {
            fs::remove(e.path(), one);
            continue;
        }
        total += bytes;
        files.push_back({e.path(), bytes, written});
    }
    std::sort(files.begin(), files.end(), [](const Entry& a, const Entry& b) { return a.written < b.written; });
    // With maxBytes 100, a kept file of 40 and others of 30 (older) and 50, the total is 120;
    // removing the 30 leaves 90 and the loop stops.
    for (const Entry& f : files) {
        if (total <= maxBytes) break;
        std::error_code one;
        if (fs::remove(f.path, one)) total -= f.bytes;
    }
}

const std::string& AppFolders::DataFolder() {
    Ensure(paths_.data, dataMade_);
    return paths_.data;
}

const std::string& AppFolders::CacheFolder() {
    Ensure(paths_.cache, cacheMade_);
    return paths_.cache;
}

}  // namespace spades
