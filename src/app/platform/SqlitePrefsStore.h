#pragma once
// The preferences store on disk: one SQLite file, read whole at open and kept in memory;
// Save() writes the changed keys as one transaction (journal DELETE, synchronous FULL),
// so a process killed mid-flush leaves either the old or the new values.
#include <optional>
#include <set>
#include <string>

#include "app/platform/PrefsStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace spades {

class SqlitePrefsStore final : public PrefsStore {
public:
    struct Options {
        // SQLite VFS to open the file with; empty is the default one (tests wrap it).
        std::string vfs;
    };

    // Never throws: a file that is not a store is moved aside and a new one made; a file
    // that cannot be opened at all leaves the store working in memory only.
    explicit SqlitePrefsStore(std::string path);
    SqlitePrefsStore(std::string path, Options options);
    ~SqlitePrefsStore() override;
    SqlitePrefsStore(const SqlitePrefsStore&) = delete;
    SqlitePrefsStore& operator=(const SqlitePrefsStore&) = delete;

    std::string GetString(std::string_view key, std::string_view def = {}) const override;
    int32_t GetInt(std::string_view key, int32_t def = 0) const override;
    float GetFloat(std::string_view key, float def = 0.0f) const override;
    void SetString(std::string_view key, std::string_view value) override;
    void SetInt(std::string_view key, int32_t value) override;
    void SetFloat(std::string_view key, float value) override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    bool Save() override;

    const std::string& path() const { return path_; }
    // A file is open; false means values live in memory only for this run.
    bool onDisk() const { return db_ != nullptr; }
    // Where an unreadable store file was moved at open, if one was.
    const std::optional<std::string>& movedAside() const { return movedAside_; }
    // Keys written or deleted since the last successful Save().
    size_t pendingCount() const { return dirty_.size(); }

private:
    enum class OpenResult { Ok, Corrupt, Unavailable };
    OpenResult OpenFile(std::string& problem);
    bool LoadRows(std::string& problem);
    bool MoveAside();
    void CloseFile();
    void MarkDirty(std::string_view key);
    bool WriteDirty(std::string& problem);
    void ReportWriteFailure(const std::string& problem);

    std::string path_;
    Options options_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    PrefsMap map_;
    std::set<std::string, std::less<>> dirty_;
    std::optional<std::string> movedAside_;
    bool writeFailing_ = false;  // the failure is logged once, until a save succeeds again
};

}  // namespace spades
