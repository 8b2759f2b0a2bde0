#pragma once
// The persistent data folder and the temporary cache folder. XDG locations by default;
// --data-dir DIR moves both (DIR and DIR/cache), which is how tests keep to a temp folder.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace spades {

struct FolderPaths {
    std::string data;
    std::string cache;
};

// Reads the environment through `getenv` so tests can give their own.
using EnvLookup = std::function<const char*(const char*)>;
FolderPaths ResolveFolders(const std::optional<std::string>& dataDir, const EnvLookup& getenv);
FolderPaths ResolveFolders(const std::optional<std::string>& dataDir);

// Empty when `folder` is a folder (made when missing) that this process can write into;
// otherwise why not, for a message. A file, a device or an unwritable place is refused
// before the game starts, so a run never plays on and saves nothing.
std::string CheckDataFolder(const std::string& folder);

// An exclusive lock on the data folder, held while the object lives: two games on one
// folder would each save over the other's progress.
class DataFolderLock {
public:
    explicit DataFolderLock(const std::string& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    static constexpr const char* kFileName = "spades.lock";
    bool held() const { return fd_ >= 0; }
    // Another process holds the lock (as opposed to the lock file failing).
    bool heldElsewhere() const { return heldElsewhere_; }
    const std::string& problem() const { return problem_; }

private:
    int fd_ = -1;
    bool heldElsewhere_ = false;
    std::string problem_;
};

// The whole file, or nullopt with `problem` set (and `missing` when it does not exist):
// only a regular file, and only up to maxBytes (a FIFO would block, /dev/zero would never end).
std::optional<std::string> ReadSmallFile(const std::string& path, size_t maxBytes, std::string& problem, bool& missing);

// Writes the bytes beside the path and renames them over it, so a crash never leaves
// half a file. With onlyIfChanged a file already holding the same bytes is left alone.
// False with a log line on failure.
bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, bool onlyIfChanged);
bool WriteFileAtomically(const std::string& path, std::string_view text, bool onlyIfChanged);

// Renames a file that cannot be used to the first free "<path>.corrupt-N", so a bad file is
// kept for a look rather than overwritten; the new name, or nullopt (logged) when it cannot.
std::optional<std::string> KeepFileAside(const std::string& path);

// Keeps a cache folder bounded: files older than maxAge go, then the oldest until the rest
// fit in maxBytes. `keep` (a name in the folder, the file just written) always stays.
void TrimFolder(const std::string& folder, uintmax_t maxBytes, std::chrono::seconds maxAge, const std::string& keep);

class AppFolders {
public:
    explicit AppFolders(FolderPaths paths) : paths_(std::move(paths)) {}

    // The folder, created on first use; a folder that cannot be made is logged once
    // and its path still returned (the writes that follow report their own failure).
    const std::string& DataFolder();
    const std::string& CacheFolder();
    std::string DataFile(std::string_view name) { return Join(DataFolder(), name); }
    std::string CacheFile(std::string_view name) { return Join(CacheFolder(), name); }
    // The preferences store's file.
    std::string StorePath() { return DataFile("prefs.db"); }

    const FolderPaths& paths() const { return paths_; }

    static std::string Join(std::string_view folder, std::string_view name);

private:
    void Ensure(const std::string& folder, bool& done);

    FolderPaths paths_;
    bool dataMade_ = false;
    bool cacheMade_ = false;
};

}  // namespace spades
