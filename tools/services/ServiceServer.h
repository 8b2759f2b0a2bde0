#pragma once
// The reference usage-tracking and more-games services.
//
// Tracking (under /spades): one record per day, version, os and location, with integer
// counters.
//   GET  /spades/count?where[sdate]=D&where[version]=V&where[os]=O&where[location]=L
//        -> {"count": records matching, "location": the assigned location, when one is set}
//   POST /spades                      JSON {"version","os","location","sdate", counter: 1...}
//        creates the record (or adds to it when it exists) with each counter raised by one
//   POST /spades?type=patch&where[...] JSON {counter: 1, ...}: raises each counter by one
// More games:
//   POST /more (form keyword, device_type, organization, token, method)
//        -> the list file with "{base}" replaced by this server's address, the asking game's
//           own entry left out, slashes escaped as the maker's service writes them;
//           {"error": true} for a wrong token
//   GET  /files/...  the files of the files folder (icons)
// Every value reaches SQLite as a bound parameter.
#include <httplib.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

struct sqlite3;

namespace spades::services {

struct ServiceConfig {
    std::string host = "127.0.0.1";
    int port = 0;  // 0: any free port
    std::string database = ":memory:";
    std::string moreGamesFile;   // empty: the shipped list
    std::string filesDir;        // empty: the shipped icons' folder
    std::string token;           // empty: any token is accepted
    std::string assignLocation;  // reported by count queries when set
    bool logRequests = false;    // one line per request on stdout
};

struct DayRecord {
    std::string sdate, version, os, location;
    std::vector<std::pair<std::string, int64_t>> counters;  // by name
};

class TrackingDb {
public:
    explicit TrackingDb(const std::string& path);
    ~TrackingDb();
    TrackingDb(const TrackingDb&) = delete;
    TrackingDb& operator=(const TrackingDb&) = delete;
    bool ok() const { return db_ != nullptr; }

    int64_t Count(const DayRecord& key);
    // Creates the record when missing; raises each named counter by one. False on a store error.
    bool Raise(const DayRecord& key, const std::vector<std::string>& counters, bool create);
    std::vector<DayRecord> All();

private:
    std::optional<int64_t> Find(const DayRecord& key);
    sqlite3* db_ = nullptr;
    std::mutex mutex_;
};

class ServiceServer {
public:
    explicit ServiceServer(ServiceConfig config);
    ~ServiceServer();
    ServiceServer(const ServiceServer&) = delete;
    ServiceServer& operator=(const ServiceServer&) = delete;

    // Binds and serves on a thread of its own; false when the address cannot be bound.
    bool Start();
    // Serves on the calling thread until Stop (the program).
    bool Run();
    void Stop();
    int port() const { return port_; }
    std::string BaseUrl() const;
    TrackingDb& db() { return db_; }
    httplib::Server& http() { return server_; }

private:
    void Routes();
    bool Bind();
    ServiceConfig config_;
    TrackingDb db_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

}  // namespace spades::services
