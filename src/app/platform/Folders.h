#pragma once
// The persistent data folder and the temporary cache folder. XDG locations by default;
// --data-dir DIR moves both (DIR and DIR/cache), which is how tests keep to a temp folder.
#include <functional>
#include <optional>
#include <string>

namespace spades {

struct FolderPaths {
    std::string data;
    std::string cache;
};

// Reads the environment through `getenv` so tests can give their own.
using EnvLookup = std::function<const char*(const char*)>;
FolderPaths ResolveFolders(const std::optional<std::string>& dataDir, const EnvLookup& getenv);
FolderPaths ResolveFolders(const std::optional<std::string>& dataDir);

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
