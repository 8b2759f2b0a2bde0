#include "app/platform/Analytics.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

#include "core/Log.h"

namespace spades {
namespace {

// Local date-time with milliseconds, e.g. "2024-05-01T18:04:05.123".
std::string TimeStamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t secs = std::chrono::system_clock::to_time_t(now);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&secs, &local);
    char text[40];
    const size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    std::snprintf(text + n, sizeof text - n, ".%03d", int(ms));
    return text;
}

}  // namespace

JsonLinesAnalytics::JsonLinesAnalytics(std::string path) : path_(std::move(path)) {}

JsonLinesAnalytics::~JsonLinesAnalytics() {
    if (file_) std::fclose(file_);
}

void JsonLinesAnalytics::WriteLine(const nlohmann::json& line) {
    if (failed_) return;
    if (!file_) file_ = std::fopen(path_.c_str(), "a");
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (!file_ || std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0) {
        failed_ = true;
        Log::Error("Analytics log " + path_ + " cannot be written (" + std::strerror(errno) +
                   "); events are dropped for this run");
    }
}

void JsonLinesAnalytics::LogEvent(std::string_view name, const nlohmann::json& params) {
    nlohmann::json out = nlohmann::json::object();
    out["time"] = TimeStamp();
    out["event"] = std::string(name);
    out["params"] = params.is_object() ? params : nlohmann::json::object();
    WriteLine(out);
}

void JsonLinesAnalytics::SetUserProperty(std::string_view name, std::string_view value) {
    nlohmann::json out = nlohmann::json::object();
    out["time"] = TimeStamp();
    out["property"] = std::string(name);
    out["value"] = std::string(value);
    WriteLine(out);
}

}  // namespace spades
