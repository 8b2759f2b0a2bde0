#pragma once
// The preferences store on disk: one SQLite file, read whole at open and kept in memory;
// Save() writes the changed keys as one transaction (journal DELETE, synchronous FULL),
// so a process killed mid-flush leaves either the old or the new values.
#include <functional>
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
        // How long the open waits for another program's lock (tests shorten it).
        int openWaitMs = 3000;
        // How long the last save at close waits for such a lock (tests shorten it).
        int closeWaitMs = 3000;
    };

    // Never throws: a file that is not a store is moved aside, every row that still reads
    // is copied into a new one; a file that cannot be opened at all (or is not a regular
    // file) leaves the store working in memory only. A store another program holds locked
    // is waited for a few seconds, then reported as lockedOut() with no values.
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
    std::optional<PrefValue> GetValue(std::string_view key) const override;
    bool Save() override;

    const std::string& path() const { return path_; }
    // A file is open; false means values live in memory only for this run.
    bool onDisk() const { return db_ != nullptr; }
    // Where an unreadable store file was moved at open, if one was.
    const std::optional<std::string>& movedAside() const { return movedAside_; }
    // Keys written or deleted since the last successful Save().
    size_t pendingCount() const { return dirty_.size(); }
    // Rows copied from the moved-aside file into the new store.
    size_t recoveredCount() const { return recovered_; }
    // Another program held the file locked for the whole open wait: nothing was read, and
    // running on would show a fresh profile over the real one.
    bool lockedOut() const { return lockedOut_; }
    // Called when saving starts failing (false) and when it works again (true).
    std::function<void(bool saving)> onSaveState;

    // Saves never wait for a lock another program holds: a lock met there keeps the values
    // for the next save, and a failed last save is tried once more, waiting (closeWaitMs),
    // when the store closes. When that last try fails too, the unsaved values go to this file beside the store
    // (path + suffix); the next open merges them into the store and removes it.
    static constexpr const char* kUnsavedSuffix = ".unsaved";
    static constexpr size_t kUnsavedMaxBytes = 64u << 20;
    std::string unsavedPath() const { return path_ + kUnsavedSuffix; }

private:
    enum class OpenResult { Ok, Corrupt, Unavailable };
    OpenResult OpenFile(std::string& problem);
    bool LoadRows(std::string& problem);
    bool MoveAside();
    void RecoverRows(const std::string& from);
    void CloseFile();
    void MarkDirty(std::string_view key);
    bool WriteDirty(std::string& problem);
    void ReportWriteFailure(const std::string& problem);
    void WriteUnsaved();
    void MergeUnsaved();

    std::string path_;
    Options options_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    PrefsMap map_;
    std::set<std::string, std::less<>> dirty_;
    std::optional<std::string> movedAside_;
    size_t recovered_ = 0;
    bool lockedOut_ = false;
    bool retryAtClose_ = false;   // the last save failed; closing tries it again
    bool writeFailing_ = false;   // the failure is logged once, until a save succeeds again
    bool unsavedMerged_ = false;  // the fallback file's values wait for a save, then it goes
};

}  // namespace spades
