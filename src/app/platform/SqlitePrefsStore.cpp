#include "app/platform/SqlitePrefsStore.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <system_error>

#include <nlohmann/json.hpp>

#include "app/platform/Folders.h"
#include "core/Log.h"

namespace spades {
namespace {

namespace fs = std::filesystem;

constexpr int kTypeInt = 0;
constexpr int kTypeFloat = 1;
constexpr int kTypeString = 2;

bool IsCorruption(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool IsBusy(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

std::string ErrorText(sqlite3* db, int rc) {
    std::string text = sqlite3_errstr(rc);
    if (db) {
        const char* detail = sqlite3_errmsg(db);
        if (detail && text != detail) text += std::string(": ") + detail;
    }
    return text;
}

// Runs a statement without results. Returns the SQLite code.
int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// The file may come from anywhere (a copy, another tool, a hostile hand): its schema may
// carry views and triggers whose SQL would run on our reads and writes. We create neither.
void Harden(sqlite3* db) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
}

// Reading a store, or what is left of a damaged one, is bounded: a file that needs more
// than this many virtual-machine steps (a store of ours needs a few thousand) is not one.
class ReadBudget {
public:
    explicit ReadBudget(sqlite3* db) : db_(db) { sqlite3_progress_handler(db_, kStep, &ReadBudget::Tick, this); }
    ~ReadBudget() { sqlite3_progress_handler(db_, 0, nullptr, nullptr); }
    ReadBudget(const ReadBudget&) = delete;
    ReadBudget& operator=(const ReadBudget&) = delete;
    bool spent() const { return left_ <= 0; }

private:
    static constexpr int kStep = 1000;
    static int Tick(void* self) { return --static_cast<ReadBudget*>(self)->left_ < 0 ? 1 : 0; }
    sqlite3* db_;
    long left_ = 50'000;  // x kStep steps, about half a second
};

// Our one table must be a plain table: anything else named so would be the file's own
// code, not its rows.
bool PrefsIsAPlainTable(sqlite3* db, std::string& problem) {
    sqlite3_stmt* row = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT type, sql FROM sqlite_schema WHERE lower(name) = 'prefs'", -1, &row, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(row);
        return true;  // the read that follows reports what is wrong
    }
    bool plain = true;
    while (sqlite3_step(row) == SQLITE_ROW) {
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
        const auto* sql = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
        if (!type || std::strcmp(type, "table") != 0 || !sql || sqlite3_strnicmp(sql, "CREATE TABLE", 12) != 0) {
            problem = std::string("its prefs is a ") + (type ? type : "nameless object") + ", not a plain table";
            plain = false;
        }
    }
    sqlite3_finalize(row);
    return plain;
}

// A FIFO or a device under the store's name would block the open or read forever.
bool NotARegularFile(const std::string& path, std::string& problem) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return false;  // absent: a new store is made
    if (S_ISREG(st.st_mode)) return false;
    problem = "it is not a regular file";
    return true;
}

// One row as a value. The type column says what was written; where it disagrees with
// what SQLite holds (a store written by another tool), the held value is read as it is
// rather than dropped, so a loader can still convert it.
std::optional<std::pair<std::string, PrefValue>> ReadRow(sqlite3_stmt* row) {
    const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
    if (!keyText) return std::nullopt;
    std::string key(keyText, size_t(sqlite3_column_bytes(row, 0)));
    const int type = sqlite3_column_int(row, 1);
    switch (sqlite3_column_type(row, 2)) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 v = sqlite3_column_int64(row, 2);
            if (type == kTypeFloat) return std::pair{std::move(key), PrefValue(float(v))};
            if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
                return std::pair{std::move(key), PrefValue(int32_t(v))};
            // Too wide for a whole-number value: its exact digits as text.
            return std::pair{std::move(key), PrefValue(std::to_string(v))};
        }
        case SQLITE_FLOAT: {
            const double v = sqlite3_column_double(row, 2);
            if (type == kTypeInt && std::trunc(v) == v && v >= std::numeric_limits<int32_t>::min() &&
                v <= std::numeric_limits<int32_t>::max())
                return std::pair{std::move(key), PrefValue(int32_t(v))};
            return std::pair{std::move(key), PrefValue(float(v))};
        }
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
            return std::pair{std::move(key), PrefValue(std::string(text, size_t(sqlite3_column_bytes(row, 2))))};
        }
        case SQLITE_BLOB: {
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(row, 2));
            const size_t n = size_t(sqlite3_column_bytes(row, 2));
            return std::pair{std::move(key), PrefValue(bytes ? std::string(bytes, n) : std::string())};
        }
        default: return std::nullopt;
    }
}

}  // namespace

SqlitePrefsStore::SqlitePrefsStore(std::string path) : SqlitePrefsStore(std::move(path), Options{}) {}

SqlitePrefsStore::SqlitePrefsStore(std::string path, Options options)
    : path_(std::move(path)), options_(std::move(options)) {
    std::string problem;
    OpenResult result = NotARegularFile(path_, problem) ? OpenResult::Unavailable : OpenFile(problem);
    if (result == OpenResult::Corrupt) {
        CloseFile();
        if (MoveAside()) {
            map_ = PrefsMap();
            result = OpenFile(problem);
            if (result == OpenResult::Ok) RecoverRows(*movedAside_);
            Log::Warning("Preferences store " + path_ + " was unreadable (" + problem + "); kept it as " +
                         *movedAside_ + " and started a new one with the " + std::to_string(recovered_) +
                         " value(s) that still read");
        } else {
            result = OpenResult::Unavailable;
        }
    }
    if (result != OpenResult::Ok) {
        CloseFile();
        map_ = PrefsMap();
        if (lockedOut_)
            Log::Error("Preferences store " + path_ + " is held locked by another program (" + problem + ")");
        else
            Log::Error("Preferences store " + path_ + " cannot be opened (" + problem +
                       "); this run keeps its settings in memory only");
        writeFailing_ = true;  // already reported
        return;
    }
    // From here on a lock never makes the frame loop wait: a save that meets one keeps
    // its values for the next save.
    sqlite3_busy_timeout(db_, 0);
    MergeUnsaved();
}

SqlitePrefsStore::~SqlitePrefsStore() {
    if (db_ && upsert_ && retryAtClose_ && !dirty_.empty()) {
        // A save that met a lock is tried once more, and may wait now: the game is closing,
        // and this is the progress of the run.
        sqlite3_busy_timeout(db_, options_.closeWaitMs);
        onSaveState = nullptr;  // whoever listened may be gone already
        if (!Save()) WriteUnsaved();
    }
    CloseFile();
}

namespace {
constexpr const char* kUnsavedValues = "values";
constexpr const char* kUnsavedDeleted = "deleted";
}  // namespace

void SqlitePrefsStore::WriteUnsaved() {
    nlohmann::json values = nlohmann::json::object();
    nlohmann::json deleted = nlohmann::json::array();
    for (const std::string& key : dirty_) {
        const PrefValue* value = map_.Find(key);
        if (!value) {
            deleted.push_back(key);
        } else if (const auto* i = std::get_if<int32_t>(value)) {
            values[key] = {{"int", *i}};
        } else if (const auto* f = std::get_if<float>(value)) {
            values[key] = {{"float", *f}};
        } else {
            values[key] = {{"text", std::get<std::string>(*value)}};
        }
    }
    const nlohmann::json file = {{kUnsavedValues, std::move(values)}, {kUnsavedDeleted, std::move(deleted)}};
    const std::string text = file.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    const std::string where = unsavedPath();
    if (WriteFileAtomically(where, text, false))
        Log::Error("Preferences store " + path_ + " stayed locked through the close: " + std::to_string(dirty_.size()) +
                   " unsaved value(s) are kept in " + where + " and merged at the next launch");
    else
        Log::Error("Preferences store " + path_ + ": " + std::to_string(dirty_.size()) +
                   " value(s) could not be written before closing, nor kept in " + where);
}

void SqlitePrefsStore::MergeUnsaved() {
    const std::string where = unsavedPath();
    std::string problem;
    bool missing = false;
    const std::optional<std::string> text = ReadSmallFile(where, kUnsavedMaxBytes, problem, missing);
    if (missing) return;
    const nlohmann::json file = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    const auto values = file.is_object() ? file.find(kUnsavedValues) : file.end();
    const auto deleted = file.is_object() ? file.find(kUnsavedDeleted) : file.end();
    if (!text || values == file.end() || !values->is_object() || deleted == file.end() || !deleted->is_array()) {
        // Kept, never merged half-read: a later version or a person may still read it.
        std::error_code ec;
        const std::string aside = where + ".unreadable";
        fs::rename(where, aside, ec);
        Log::Warning("Preferences store " + path_ + ": the unsaved values in " + where + " cannot be read (" +
                     (text ? std::string("not a list of values") : problem) + "); " +
                     (ec ? std::string("left in place") : "kept as " + aside));
        return;
    }
    size_t merged = 0, skipped = 0;
    for (const auto& [key, entry] : values->items()) {
        // clang 14 (the fuzz build) cannot capture a structured binding.
        const auto pick = [&value = entry](const char* type) {
            return value.is_object() && value.size() == 1 && value.contains(type);
        };
        if (pick("int") && entry["int"].is_number_integer() &&
            entry["int"].get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
            entry["int"].get<int64_t>() <= std::numeric_limits<int32_t>::max())
            map_.Set(key, int32_t(entry["int"].get<int64_t>()));
        else if (pick("float") && entry["float"].is_number())
            map_.Set(key, entry["float"].get<float>());
        else if (pick("text") && entry["text"].is_string())
            map_.Set(key, entry["text"].get<std::string>());
        else {
            ++skipped;
            continue;
        }
        MarkDirty(key);
        ++merged;
    }
    for (const auto& key : *deleted) {
        if (!key.is_string()) {
            ++skipped;
            continue;
        }
        map_.Erase(key.get<std::string>());
        MarkDirty(key.get<std::string>());
        ++merged;
    }
    if (merged == 0) {
        std::error_code ec;
        fs::remove(where, ec);
        return;
    }
    Log::Message("Preferences store " + path_ + ": merged " + std::to_string(merged) +
                 " value(s) left unsaved by the last run (kept in " + where + ")" +
                 (skipped ? ", " + std::to_string(skipped) + " unreadable one(s) skipped" : std::string()));
    unsavedMerged_ = true;
    Save();  // the file goes once its values are in the store
}

void SqlitePrefsStore::CloseFile() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(erase_);
    upsert_ = erase_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

SqlitePrefsStore::OpenResult SqlitePrefsStore::OpenFile(std::string& problem) {
    const char* vfs = options_.vfs.empty() ? nullptr : options_.vfs.c_str();
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs);
    if (rc != SQLITE_OK) {
        problem = ErrorText(db_, rc);
        CloseFile();
        // A store in a folder we may not write to can still be read.
        rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READONLY, vfs);
        if (rc != SQLITE_OK) {
            problem = ErrorText(db_, rc);
            return IsCorruption(rc) ? OpenResult::Corrupt : OpenResult::Unavailable;
        }
    }
    sqlite3_busy_timeout(db_, options_.openWaitMs);
    Harden(db_);
    const ReadBudget budget(db_);

    // The journal mode query is the first read of the file: a file that is not a
    // database fails here with SQLITE_NOTADB.
    rc = Exec(db_, "PRAGMA journal_mode=DELETE");
    if (rc == SQLITE_OK) rc = Exec(db_, "PRAGMA synchronous=FULL");
    if (rc != SQLITE_OK) {
        problem = ErrorText(db_, rc);
        lockedOut_ = IsBusy(rc);
        return IsCorruption(rc) ? OpenResult::Corrupt : OpenResult::Unavailable;
    }

    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &check, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(check);
        if (rc == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
            std::string verdict = text ? text : "";
            sqlite3_finalize(check);
            if (verdict != "ok") {
                // The first finding is enough for the log; the file itself is kept.
                if (const size_t nl = verdict.find('\n'); nl != std::string::npos)
                    verdict = verdict.substr(0, nl) + " ...";
                problem = "integrity check: " + verdict;
                return OpenResult::Corrupt;
            }
            rc = SQLITE_OK;
        } else {
            sqlite3_finalize(check);
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
        }
    }
    if (rc != SQLITE_OK) {
        problem = budget.spent() ? "reading it did not end" : ErrorText(db_, rc);
        lockedOut_ = IsBusy(rc);
        return IsCorruption(rc) || budget.spent() ? OpenResult::Corrupt : OpenResult::Unavailable;
    }
    if (!PrefsIsAPlainTable(db_, problem)) return OpenResult::Corrupt;

    rc = Exec(db_, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)");
    // A read-only store that already has the table is fine; one without it is empty.
    if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_READONLY) {
        problem = ErrorText(db_, rc);
        lockedOut_ = IsBusy(rc);
        return IsCorruption(rc) ? OpenResult::Corrupt : OpenResult::Unavailable;
    }
    if (!LoadRows(problem)) {
        lockedOut_ = IsBusy(sqlite3_errcode(db_));
        if (budget.spent()) problem = "reading it did not end";
        return IsCorruption(sqlite3_errcode(db_)) || budget.spent() ? OpenResult::Corrupt : OpenResult::Unavailable;
    }

    rc = sqlite3_prepare_v2(db_,
                            "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
                            "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                            -1, &upsert_, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &erase_, nullptr);
    if (rc != SQLITE_OK) {
        // No table (read-only file without one): reads work, writes will report.
        problem = ErrorText(db_, rc);
        Log::Warning("Preferences store " + path_ + " is read-only: " + problem);
        sqlite3_finalize(upsert_);
        sqlite3_finalize(erase_);
        upsert_ = erase_ = nullptr;
    }
    return OpenResult::Ok;
}

bool SqlitePrefsStore::LoadRows(std::string& problem) {
    sqlite3_stmt* select = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &select, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(select);
        // A read-only file without our table simply holds nothing yet.
        if (sqlite3_errcode(db_) == SQLITE_ERROR) return true;
        problem = ErrorText(db_, rc);
        return false;
    }
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        if (auto row = ReadRow(select))
            map_.Set(row->first, std::move(row->second));
        else
            Log::Warning("Preferences store " + path_ + " holds a row without a key or value; it is skipped");
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) {
        problem = ErrorText(db_, rc);
        return false;
    }
    return true;
}

bool SqlitePrefsStore::MoveAside() {
    std::error_code ec;
    for (int n = 1; n < 10000; ++n) {
        const std::string target = path_ + ".corrupt-" + std::to_string(n);
        if (fs::exists(target, ec) || fs::exists(target + "-journal", ec)) continue;
        fs::rename(path_, target, ec);
        if (ec) {
            Log::Error("Preferences store " + path_ + " is unreadable and cannot be moved aside: " + ec.message());
            return false;
        }
        // A journal left beside a broken file belongs to it, never to the new store.
        const std::string journal = path_ + "-journal";
        if (fs::exists(journal, ec)) fs::rename(journal, target + "-journal", ec);
        movedAside_ = target;
        return true;
    }
    Log::Error("Preferences store " + path_ + " is unreadable and no free name is left to move it to");
    return false;
}

namespace {

using RowMap = std::map<std::string, PrefValue, std::less<>>;

struct Scan {
    bool reachedEnd = false;
    size_t count = 0;
    sqlite3_int64 last = 0;  // rowid of the last row read
};

// Rows from rowid `from` on (forward) or below it (backward) until the end or a page that
// does not read.
Scan ScanRows(sqlite3* db, bool forward, sqlite3_int64 from, RowMap& rows) {
    Scan scan;
    sqlite3_stmt* select = nullptr;
    const char* sql = forward ? "SELECT key, type, value, rowid FROM prefs WHERE rowid >= ?1 ORDER BY rowid"
                              : "SELECT key, type, value, rowid FROM prefs WHERE rowid < ?1 ORDER BY rowid DESC";
    if (sqlite3_prepare_v2(db, sql, -1, &select, nullptr) != SQLITE_OK) {
        sqlite3_finalize(select);
        return scan;
    }
    sqlite3_bind_int64(select, 1, from);
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        ++scan.count;
        scan.last = sqlite3_column_int64(select, 3);
        // A row already recovered stays as first read.
        if (auto row = ReadRow(select)) rows.emplace(std::move(row->first), std::move(row->second));
    }
    scan.reachedEnd = rc == SQLITE_DONE;
    sqlite3_finalize(select);
    return scan;
}

// A damaged file usually still reads around its bad pages: scan the rows in rowid order,
// and at a page that does not read seek past it (one rowid further, then twice as far,
// ...), reading back down to the gap from each landing point.
RowMap RowsThatStillRead(sqlite3* old) {
    RowMap rows;
    Harden(old);
    const ReadBudget budget(old);
    std::string problem;
    if (!PrefsIsAPlainTable(old, problem)) return rows;
    constexpr sqlite3_int64 kFirst = std::numeric_limits<sqlite3_int64>::min();
    constexpr sqlite3_int64 kLast = std::numeric_limits<sqlite3_int64>::max();
    constexpr int kMostSeeks = 4096;
    sqlite3_int64 start = kFirst, base = kFirst, skip = 1;
    for (int seeks = 0; seeks < kMostSeeks && !budget.spent(); ++seeks) {
        const Scan scan = ScanRows(old, true, start, rows);
        if (scan.count > 0 && start != kFirst) ScanRows(old, false, start, rows);
        if (scan.reachedEnd) break;
        if (scan.count > 0) {
            base = scan.last;
            skip = 1;
        } else {
            if (skip > kLast / 2) break;
            skip *= 2;
        }
        if (base > kLast - skip) break;
        start = base + skip;
    }
    if (!budget.spent()) ScanRows(old, false, kLast, rows);  // and down from the end
    return rows;
}

}  // namespace

void SqlitePrefsStore::RecoverRows(const std::string& from) {
    sqlite3* old = nullptr;
    const char* vfs = options_.vfs.empty() ? nullptr : options_.vfs.c_str();
    if (sqlite3_open_v2(from.c_str(), &old, SQLITE_OPEN_READONLY, vfs) != SQLITE_OK) {
        sqlite3_close_v2(old);
        return;
    }
    RowMap rows = RowsThatStillRead(old);
    sqlite3_close_v2(old);
    for (auto& [key, value] : rows) {
        map_.Set(key, std::move(value));
        MarkDirty(key);
    }
    recovered_ = rows.size();
    if (!rows.empty() && !Save()) Log::Error("Preferences store " + path_ + ": the recovered values stay in memory");
}

std::string SqlitePrefsStore::GetString(std::string_view key, std::string_view def) const {
    return map_.GetString(key, def);
}
int32_t SqlitePrefsStore::GetInt(std::string_view key, int32_t def) const { return map_.GetInt(key, def); }
float SqlitePrefsStore::GetFloat(std::string_view key, float def) const { return map_.GetFloat(key, def); }
bool SqlitePrefsStore::HasKey(std::string_view key) const { return map_.Has(key); }
std::optional<PrefValue> SqlitePrefsStore::GetValue(std::string_view key) const {
    const PrefValue* v = map_.Find(key);
    return v ? std::optional<PrefValue>(*v) : std::nullopt;
}

void SqlitePrefsStore::MarkDirty(std::string_view key) {
    if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

void SqlitePrefsStore::SetString(std::string_view key, std::string_view value) {
    map_.Set(key, std::string(value));
    MarkDirty(key);
}
void SqlitePrefsStore::SetInt(std::string_view key, int32_t value) {
    map_.Set(key, value);
    MarkDirty(key);
}
void SqlitePrefsStore::SetFloat(std::string_view key, float value) {
    map_.Set(key, value);
    MarkDirty(key);
}
void SqlitePrefsStore::DeleteKey(std::string_view key) {
    map_.Erase(key);
    MarkDirty(key);
}

bool SqlitePrefsStore::WriteDirty(std::string& problem) {
    for (const std::string& key : dirty_) {
        const PrefValue* value = map_.Find(key);
        sqlite3_stmt* stmt = value ? upsert_ : erase_;
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        sqlite3_bind_text(stmt, 1, key.data(), int(key.size()), SQLITE_STATIC);
        if (value) {
            if (const auto* i = std::get_if<int32_t>(value)) {
                sqlite3_bind_int(stmt, 2, kTypeInt);
                sqlite3_bind_int(stmt, 3, *i);
            } else if (const auto* f = std::get_if<float>(value)) {
                sqlite3_bind_int(stmt, 2, kTypeFloat);
                sqlite3_bind_double(stmt, 3, double(*f));
            } else {
                const auto& s = std::get<std::string>(*value);
                sqlite3_bind_int(stmt, 2, kTypeString);
                sqlite3_bind_text(stmt, 3, s.data(), int(s.size()), SQLITE_STATIC);
            }
        }
        const int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        if (rc != SQLITE_DONE) {
            problem = ErrorText(db_, rc);
            return false;
        }
    }
    return true;
}

void SqlitePrefsStore::ReportWriteFailure(const std::string& problem) {
    retryAtClose_ = true;
    if (writeFailing_) return;
    writeFailing_ = true;
    if (onSaveState) onSaveState(false);
    Log::Error("Preferences store " + path_ + " cannot be written (" + problem +
               "); the game keeps running with the values in memory");
}

bool SqlitePrefsStore::Save() {
    if (dirty_.empty()) return true;
    if (!db_ || !upsert_ || !erase_) {
        ReportWriteFailure(db_ ? "the file is read-only" : "no file is open");
        return false;
    }
    int rc = Exec(db_, "BEGIN IMMEDIATE");
    std::string problem;
    if (rc != SQLITE_OK) {
        ReportWriteFailure(ErrorText(db_, rc));
        return false;
    }
    if (!WriteDirty(problem)) {
        Exec(db_, "ROLLBACK");
        ReportWriteFailure(problem);
        return false;
    }
    rc = Exec(db_, "COMMIT");
    if (rc != SQLITE_OK) {
        problem = ErrorText(db_, rc);
        // A failed COMMIT may leave the transaction open; end it so the next save starts clean.
        if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
        ReportWriteFailure(problem);
        return false;
    }
    dirty_.clear();
    retryAtClose_ = false;
    if (unsavedMerged_) {
        unsavedMerged_ = false;
        std::error_code ec;
        fs::remove(unsavedPath(), ec);
        if (ec)
            Log::Warning("Preferences store " + path_ + ": " + unsavedPath() + " cannot be removed: " + ec.message());
    }
    if (writeFailing_) {
        writeFailing_ = false;
        Log::Message("Preferences store " + path_ + " is written again");
        if (onSaveState) onSaveState(true);
    }
    return true;
}

}  // namespace spades
