#pragma once
// Where analytics events go. On the desktop: one JSON object per line in a local log.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace spades {

class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    // `params` is an object of the event's parameters (texts or numbers).
    virtual void LogEvent(std::string_view name, const nlohmann::json& params) = 0;
    virtual void SetUserProperty(std::string_view name, std::string_view value) = 0;
};

// Appends {"time": ..., "event": ..., "params": {...}} lines to `path`. A file that
// cannot be written is logged once; the game goes on without it.
class JsonLinesAnalytics final : public AnalyticsSink {
public:
    explicit JsonLinesAnalytics(std::string path);
    ~JsonLinesAnalytics() override;
    JsonLinesAnalytics(const JsonLinesAnalytics&) = delete;
    JsonLinesAnalytics& operator=(const JsonLinesAnalytics&) = delete;

    void LogEvent(std::string_view name, const nlohmann::json& params) override;
    void SetUserProperty(std::string_view name, std::string_view value) override;
    const std::string& path() const { return path_; }

private:
    void WriteLine(const nlohmann::json& line);
    std::string path_;
    std::FILE* file_ = nullptr;
    bool failed_ = false;
};

}  // namespace spades
