/*
 * Serves usage counters kept in SQLite, a list of games and a folder of static files over HTTP.
 * The ServiceServer constructor opens the store, fills in empty paths and registers the handlers;
 * Start or Run then binds the port and accepts requests. The tracking handlers check the key and
 * counter names before they call TrackingDb, which turns each call into prepared statements.
 * Handlers can run on several server threads at once, so TrackingDb's public queries share one
 * connection under a mutex. Stop ends the accept loop and joins the thread that Start made.
 */
#include "services/ServiceServer.h"

#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace spades::services {
namespace {

#ifndef SPADES_SERVICES_DIR
// Without a folder from the build, the default list and files are looked for in the working
// directory.
#define SPADES_SERVICES_DIR "."
#endif

// Both limits count bytes, not characters, and a text of exactly the limit still passes.
constexpr size_t kMaxCounterName = 64;
constexpr size_t kMaxKeyText = 128;

// Counter names become rows, never SQL; still, keep them to plain identifiers.
bool IsCounterName(const std::string& name) {
    if (name.empty() || name.size() > kMaxCounterName) return false;
    // Spelled-out ranges keep the check to ASCII whatever the locale: "games_won2" passes,
    // "games-won" fails at the dash.
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

// Owns one prepared statement and finalizes it at the end of its scope. It cannot be copied, since
// two owners would finalize the same handle. If the SQL does not prepare, stmt_ stays null and
// Step reports SQLITE_ERROR, so callers need to check only the result of Step.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement& Bind(int i, const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite take its own copy, so the text may go away before Step
        // runs.
        sqlite3_bind_text(stmt_, i, text.c_str(), int(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Bind(int i, int64_t v) {
        sqlite3_bind_int64(stmt_, i, v);
        return *this;
    }
    int Step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
    // Result columns count from 0, while the parameters given to Bind count from 1.
    int64_t Int(int col) const { return sqlite3_column_int64(stmt_, col); }
    std::string Text(int col) const {
        const auto* t = sqlite3_column_text(stmt_, col);
        // A NULL column comes back as a null pointer, which std::string must not be built from.
        return t ? reinterpret_cast<const char*>(t) : "";
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// A file that cannot be opened reads as empty text, just like an empty file; the caller finds out
// when the JSON parse fails.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return in ? s.str() : std::string();
}

// The search goes on after the inserted text. This matters when the replacement contains the
// searched text: for "/" to "\/", "a/b" becomes "a\/b" and the search resumes at "b" instead of
// finding the same slash for ever. The searched text must not be empty.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

void Reply(httplib::Response& res, int status, const nlohmann::json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

// The four key fields of a where[...] query.
std::optional<DayRecord> KeyFromQuery(const httplib::Request& req) {
    DayRecord key;
    const std::pair<const char*, std::string*> fields[] = {{"where[sdate]", &key.sdate},
                                                           {"where[version]", &key.version},
                                                           {"where[os]", &key.os},
                                                           {"where[location]", &key.location}};
    // Each pointer leads into key, so the loop fills the record in place. One missing or overlong
    // field rejects the whole key.
    for (const auto& [name, out] : fields) {
        if (!req.has_param(name)) return std::nullopt;
        *out = req.get_param_value(name);
        if (out->size() > kMaxKeyText) return std::nullopt;
    }
    return key;
}

}  // namespace

// On failure db_ is left null, which is what ok() reports and what Count, Raise and All test
// before they touch the store.
TrackingDb::TrackingDb(const std::string& path) {
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
        std::fprintf(stderr, "spades-services: cannot open %s: %s\n", path.c_str(), sqlite3_errmsg(db_));
        // SQLite normally hands back a connection even when opening fails. It holds the error
        // message, so it is closed only after the message is printed.
        sqlite3_close(db_);
        db_ = nullptr;
        return;
    }
    // Wait up to two seconds for a lock held by another connection before reporting busy.
    sqlite3_busy_timeout(db_, 2000);
    // IF NOT EXISTS lets an existing database keep its data. The UNIQUE key allows one record per
    // day, version, os and location, and the counters' primary key is the conflict that Raise's
    // upsert relies on.
    const char* schema =
        "CREATE TABLE IF NOT EXISTS records (id INTEGER PRIMARY KEY, sdate TEXT NOT NULL, version TEXT NOT NULL,"
        " os TEXT NOT NULL, location TEXT NOT NULL, UNIQUE (sdate, version, os, location));"
        "CREATE TABLE IF NOT EXISTS counters (record_id INTEGER NOT NULL REFERENCES records(id), name TEXT NOT NULL,"
        " value INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (record_id, name));";
    char* error = nullptr;
    if (sqlite3_exec(db_, schema, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "spades-services: cannot prepare %s: %s\n", path.c_str(), error ? error : "?");
        sqlite3_free(error);
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

TrackingDb::~TrackingDb() {
    if (db_) sqlite3_close(db_);
}

// The caller must hold mutex_ and have checked db_. Locking here would deadlock, as Count and
// Raise already hold the mutex.
std::optional<int64_t> TrackingDb::Find(const DayRecord& key) {
    Statement s(db_, "SELECT id FROM records WHERE sdate = ?1 AND version = ?2 AND os = ?3 AND location = ?4");
    s.Bind(1, key.sdate).Bind(2, key.version).Bind(3, key.os).Bind(4, key.location);
    if (s.Step() == SQLITE_ROW) return s.Int(0);
    return std::nullopt;
}

int64_t TrackingDb::Count(const DayRecord& key) {
    std::lock_guard lock(mutex_);
    if (!db_) return 0;
    // The key is unique, so the number of matches can only be 0 or 1.
    return Find(key) ? 1 : 0;
}

// The record and its counters change in one transaction: if a counter fails, the ones raised
// before it are rolled back too. With create false, an unknown key returns false and adds nothing.
bool TrackingDb::Raise(const DayRecord& key, const std::vector<std::string>& counters, bool create) {
    std::lock_guard lock(mutex_);
    if (!db_) return false;
    // IMMEDIATE asks for the write lock before the lookup, rather than at the first insert.
    sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    std::optional<int64_t> id = Find(key);
    if (!id && create) {
        Statement ins(db_, "INSERT INTO records (sdate, version, os, location) VALUES (?1, ?2, ?3, ?4)");
        ins.Bind(1, key.sdate).Bind(2, key.version).Bind(3, key.os).Bind(4, key.location);
        // The id column is the table's rowid, so this is the new record's id. The mutex keeps
        // another thread from inserting on this connection in between.
        if (ins.Step() == SQLITE_DONE) id = sqlite3_last_insert_rowid(db_);
    }
    // An empty counter list is valid: the record alone is created or found, and the result is
    // true.
    bool ok = id.has_value();
    for (const std::string& name : counters) {
        if (!ok) break;
        Statement up(db_,
                     "INSERT INTO counters (record_id, name, value) VALUES (?1, ?2, 1)"
                     " ON CONFLICT (record_id, name) DO UPDATE SET value = value + 1");
        // A counter's first raise inserts it with 1; after that the conflict clause adds one, so 3
        // becomes 4.
        up.Bind(1, *id).Bind(2, name);
        ok = up.Step() == SQLITE_DONE;
    }
    sqlite3_exec(db_, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    return ok;
}

std::vector<DayRecord> TrackingDb::All() {
    std::lock_guard lock(mutex_);
    std::vector<DayRecord> out;
    if (!db_) return out;
    Statement s(db_, "SELECT id, sdate, version, os, location FROM records ORDER BY id");
    while (s.Step() == SQLITE_ROW) {
        DayRecord r{s.Text(1), s.Text(2), s.Text(3), s.Text(4), {}};
        // A second statement reads the counters while the outer one stays on its row; each keeps
        // its own position.
        Statement c(db_, "SELECT name, value FROM counters WHERE record_id = ?1 ORDER BY name");
        c.Bind(1, s.Int(0));
        while (c.Step() == SQLITE_ROW) r.counters.emplace_back(c.Text(0), c.Int(1));
        out.push_back(std::move(r));
    }
    return out;
}

// db_ reads the path from config_, not from the parameter, which has been moved from by then. This
// depends on config_ being declared before db_ in the class.
ServiceServer::ServiceServer(ServiceConfig config) : config_(std::move(config)), db_(config_.database) {
    if (config_.moreGamesFile.empty()) config_.moreGamesFile = std::string(SPADES_SERVICES_DIR) + "/moregames.json";
    if (config_.filesDir.empty()) config_.filesDir = SPADES_SERVICES_DIR;
    // Must come after the defaults above, because Routes mounts config_.filesDir.
    Routes();
}

// Destroying a thread that is still joinable would end the program, so it is joined first.
ServiceServer::~ServiceServer() { Stop(); }

// The port is right only after Bind, which puts the actual port into port_.
std::string ServiceServer::BaseUrl() const { return "http://" + config_.host + ":" + std::to_string(port_); }

void ServiceServer::Routes() {
    // The handlers capture this lambda by copy, because they run long after Routes has returned.
    auto log = [this](const httplib::Request& req) {
        if (!config_.logRequests) return;
        std::printf("%s %s%s%s\n", req.method.c_str(), req.target.c_str(), req.body.empty() ? "" : "  ",
                    req.body.c_str());
        std::fflush(stdout);
    };
    // Files are logged at arrival; the services once their body has been read.
    server_.set_pre_routing_handler([log](const httplib::Request& req, httplib::Response&) {
        if (req.path.rfind("/files/", 0) == 0) log(req);
        // Unhandled passes the request on to the normal routes; Handled would end it here.
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server_.set_payload_max_length(64 * 1024);
    // Idle keep-alive connections hold a stop for this long.
    server_.set_keep_alive_timeout(1);

    server_.Get("/spades/count", [this, log](const httplib::Request& req, httplib::Response& res) {
        log(req);
        const std::optional<DayRecord> key = KeyFromQuery(req);
        if (!key)
            return Reply(res, 400,
                         {{"error", "where[sdate], where[version], where[os] and where[location] are needed"}});
        nlohmann::json reply = {{"count", db_.Count(*key)}};
        if (!config_.assignLocation.empty()) reply["location"] = config_.assignLocation;
        Reply(res, 200, reply);
    });

    server_.Post("/spades", [this, log](const httplib::Request& req, httplib::Response& res) {
        log(req);
        // With exceptions off, malformed JSON gives a discarded value, which is not an object and
        // so gets the same 400 as an array or a number.
        const nlohmann::json body = nlohmann::json::parse(req.body, nullptr, false);
        if (!body.is_object()) return Reply(res, 400, {{"error", "the body must be a JSON object"}});
        // A patch takes its key from the query and treats the whole body as counters; otherwise
        // the key fields and the counters share the body.
        const bool patch = req.get_param_value("type") == "patch";
        DayRecord key;
        if (patch) {
            std::optional<DayRecord> k = KeyFromQuery(req);
            if (!k) return Reply(res, 400, {{"error", "a patch needs the where[...] key"}});
            key = std::move(*k);
        } else {
            const std::pair<const char*, std::string*> fields[] = {
                {"sdate", &key.sdate}, {"version", &key.version}, {"os", &key.os}, {"location", &key.location}};
            for (const auto& [name, out] : fields) {
                const auto it = body.find(name);
                if (it == body.end() || !it->is_string() || it->get_ref<const std::string&>().size() > kMaxKeyText)
                    return Reply(res, 400, {{"error", std::string("\"") + name + "\" must be a text"}});
                *out = it->get<std::string>();
            }
        }
        std::vector<std::string> counters;
        for (const auto& [name, value] : body.items()) {
            if (!patch && (name == "sdate" || name == "version" || name == "os" || name == "location")) continue;
            // The value must be a whole number but its size is not used: {"wins": 5} raises wins
            // by one.
            if (!IsCounterName(name) || !value.is_number_integer())
                return Reply(res, 400, {{"error", "counters are plain names with whole numbers"}});
            counters.push_back(name);
        }
        // Only a plain post may create the record, so a patch for an unknown key ends as 404.
        if (!db_.Raise(key, counters, !patch)) return Reply(res, patch ? 404 : 500, {{"error", "no such record"}});
        Reply(res, 200, {{"error", false}});
    });

    server_.Post("/more", [this, log](const httplib::Request& req, httplib::Response& res) {
        log(req);
        // A wrong token is reported in the body with status 200, so a client has to look at
        // "error" and not at the status.
        if (!config_.token.empty() && req.get_param_value("token") != config_.token)
            return Reply(res, 200, {{"error", true}, {"message", "invalid token"}});
        // Read again for each request, so an edited list shows without a restart.
        std::string text = ReadFile(config_.moreGamesFile);
        ReplaceAll(text, "{base}", BaseUrl());
        nlohmann::json list = nlohmann::json::parse(text, nullptr, false);
        if (!list.is_object()) return Reply(res, 500, {{"error", true}, {"message", "the list file is not readable"}});
        const std::string asking = req.get_param_value("keyword");
        if (auto data = list.find("data"); data != list.end() && data->is_array()) {
            nlohmann::json kept = nlohmann::json::array();
            for (const auto& entry : *data)
                if (!entry.is_object() || entry.value("keyword", "") != asking) kept.push_back(entry);
            *data = std::move(kept);
        }
        std::string out = list.dump();
        // Done on the finished text, since the JSON writer leaves slashes alone. "\/" is a valid
        // JSON escape for "/", so parsers read the same value.
        ReplaceAll(out, "/", "\\/");
        res.set_content(out, "application/json");
    });

    // A missing folder is only reported; the other services still run.
    if (!server_.set_mount_point("/files", config_.filesDir))
        std::fprintf(stderr, "spades-services: files folder %s is missing\n", config_.filesDir.c_str());
}

bool ServiceServer::Bind() {
    if (!db_.ok()) return false;
    if (config_.port == 0) {
        port_ = server_.bind_to_any_port(config_.host);
    } else {
        port_ = server_.bind_to_port(config_.host, config_.port) ? config_.port : -1;
    }
    // Both ways of binding give -1 on failure, so one test covers them.
    return port_ > 0;
}

// Binding happens on the calling thread, so a failure can be returned and port() and BaseUrl() are
// right once Start returns.
bool ServiceServer::Start() {
    if (!Bind()) return false;
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // A stop before the accept loop runs would be missed and the join would hang.
    while (!server_.is_running()) std::this_thread::yield();
    return true;
}

bool ServiceServer::Run() {
    if (!Bind()) return false;
    // Printed after binding so that it shows the real port when the configured one is 0, and
    // flushed so that it appears at once even through a pipe.
    std::printf("spades-services listening on %s\n", BaseUrl().c_str());
    std::fflush(stdout);
    return server_.listen_after_bind();
}

// Can be called again, as the destructor does: after the join the thread is no longer joinable.
// After Run there is no thread to join.
void ServiceServer::Stop() {
    server_.stop();
    if (thread_.joinable()) thread_.join();
}

}  // namespace spades::services
