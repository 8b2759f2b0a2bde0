/*
 * Builds a JSON object for each event, user id, property or push tag, stamps it with the injected
 * clock and appends it to a log as one line. These calls all end in WriteLine, which opens the
 * file on first use, rotates it by size and flushes after each line. The push service writes
 * through a reference to the same log, so the log must outlive it. Messaging is separate: it holds
 * its handlers until Poll hands over the token.
 */
#include "app/platform/Analytics.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/Log.h"

namespace spades {

const char* AnalyticsStatusName(AnalyticsStatus status) {
    return status == AnalyticsStatus::Available ? "Available" : "Unavailable";
}

JsonLinesAnalytics::JsonLinesAnalytics(std::string path, int64_t rotateBytes, LocalClock clock)
    : path_(std::move(path)), rotateBytes_(rotateBytes), clock_(std::move(clock)) {}

JsonLinesAnalytics::~JsonLinesAnalytics() {
    if (file_) std::fclose(file_);
}

void JsonLinesAnalytics::WriteLine(const nlohmann::json& line) {
    if (failed_) return;
    // The replace handler turns invalid UTF-8 into U+FFFD, where the default one would throw; the
    // indent of -1 keeps the object on one line.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    auto open = [this] {
        file_ = std::fopen(path_.c_str(), "a");
        written_ = 0;
        // The position after an append-mode open need not be the end, so the seek is what finds
        // the bytes left by earlier runs.
        if (file_ && std::fseek(file_, 0, SEEK_END) == 0) written_ = std::max<int64_t>(0, std::ftell(file_));
    };
    if (!file_) open();
    // An empty file is not rotated, so a line longer than the limit is still written. With a limit
    // of 100 and 90 bytes written, a 20-byte line makes 110 and rotates first.
    if (file_ && written_ > 0 && written_ + int64_t(text.size()) > rotateBytes_) {
        // One older file is kept; a rename failure only means the log keeps growing.
        std::fclose(file_);
        file_ = nullptr;
        const std::string old = path_ + ".1";
        if (std::rename(path_.c_str(), old.c_str()) != 0) {
            Log::Warning("Analytics log " + path_ + " could not be rotated (" + std::strerror(errno) +
                         "); it grows for the rest of the run");
            // The size test can't pass again with this limit, so the rename is not retried on
            // every line.
            rotateBytes_ = INT64_MAX;
        }
        open();
    }
    if (!file_ || std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0) {
        failed_ = true;
        Log::Error("Analytics log " + path_ + " cannot be written (" + std::strerror(errno) +
                   "); events are dropped for this run");
        return;
    }
    written_ += int64_t(text.size());
}

void JsonLinesAnalytics::LogEvent(std::string_view name, const nlohmann::json& params) {
    nlohmann::json out = nlohmann::json::object();
    out["time"] = FormatLocalTimeStamp(clock_());
    out["event"] = std::string(name);
    out["params"] = params.is_object() ? params : nlohmann::json::object();
    if (!userId_.empty()) out["user"] = userId_;
    if (collectionEnabled_) WriteLine(out);
}

void JsonLinesAnalytics::SetUserId(std::string_view id) {
    userId_ = std::string(id);
    nlohmann::json out = nlohmann::json::object();
    out["time"] = FormatLocalTimeStamp(clock_());
    out["user_id"] = userId_;
    WriteLine(out);
}

void JsonLinesAnalytics::WriteTag(std::string_view key, std::string_view value) {
    nlohmann::json out = nlohmann::json::object();
    out["time"] = FormatLocalTimeStamp(clock_());
    out["push_tag"] = std::string(key);
    out["value"] = std::string(value);
    WriteLine(out);
}

void LocalMessaging::Subscribe(TokenHandler onToken, MessageHandler onMessage) {
    onToken_ = std::move(onToken);
    onMessage_ = std::move(onMessage);
    delivered_ = false;
}

void LocalMessaging::Poll() {
    if (delivered_) return;
    // Set before the handler runs, so a Poll made from inside it does not deliver the token twice.
    delivered_ = true;
    if (onToken_) onToken_("local", token_);
}

void LoggingPushService::Init(std::string_view appId) {
    appId_ = std::string(appId);
    log_.WriteTag("push_app", appId_);
}

void LoggingPushService::SendTag(std::string_view key, std::string_view value) {
    // Tags sent before Init has given an id are dropped, not queued.
    if (appId_.empty()) return;
    log_.WriteTag(key, value);
}

void JsonLinesAnalytics::SetUserProperty(std::string_view name, std::string_view value) {
    nlohmann::json out = nlohmann::json::object();
    out["time"] = FormatLocalTimeStamp(clock_());
    out["property"] = std::string(name);
    out["value"] = std::string(value);
    WriteLine(out);
}

}  // namespace spades
