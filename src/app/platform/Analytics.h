#pragma once
// Our analytics service: where events go (on the desktop one JSON object per line in a
// local log), its readiness check, and the cloud messaging and push services beside it.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/engine/Time.h"
#include "core/LocalTime.h"

namespace spades {

enum class AnalyticsStatus { Available, Unavailable };

class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    // `params` is an object of the event's parameters (texts or numbers).
    virtual void LogEvent(std::string_view name, const nlohmann::json& params) = 0;
    virtual void SetUserProperty(std::string_view name, std::string_view value) = 0;
    // The readiness check (with whatever fix-up the service can do itself).
    virtual AnalyticsStatus CheckDependencies() { return AnalyticsStatus::Available; }
    virtual void SetCollectionEnabled(bool enabled) { collectionEnabled_ = enabled; }
    virtual void SetUserId(std::string_view id) { userId_ = std::string(id); }
    // After this long without events, the next one counts as a new visit.
    virtual void SetSessionTimeout(int64_t seconds) { sessionTimeout_ = seconds; }

    bool collectionEnabled() const { return collectionEnabled_; }
    const std::string& userId() const { return userId_; }
    int64_t sessionTimeout() const { return sessionTimeout_; }

protected:
    bool collectionEnabled_ = true;
    std::string userId_;
    int64_t sessionTimeout_ = 1800;
};

const char* AnalyticsStatusName(AnalyticsStatus status);

// Cloud messaging: a registration token for this install and, later, messages. The
// desktop's has no server behind it: the token is made once per install and arrives one
// frame after Subscribe, and no messages come.
class CloudMessaging {
public:
    using TokenHandler = std::function<void(const std::string& sender, const std::string& token)>;
    using MessageHandler = std::function<void(const std::string& sender, const std::string& message)>;
    virtual ~CloudMessaging() = default;
    virtual void Subscribe(TokenHandler onToken, MessageHandler onMessage) = 0;
};

// The push-notification service: initialised with an application id, then tagged.
class PushService {
public:
    virtual ~PushService() = default;
    virtual void Init(std::string_view appId) = 0;
    virtual void SendTag(std::string_view key, std::string_view value) = 0;
};

// Appends {"time": ..., "event": ..., "params": {...}} lines to `path`. A file that
// cannot be written is logged once; the game goes on without it. Past kRotateBytes the
// file becomes `path`.1 (replacing an older one) and a new file is begun.
// Events are written only while collection is enabled (the default); the user id goes
// with each line once set.
class JsonLinesAnalytics final : public AnalyticsSink {
public:
    static constexpr int64_t kRotateBytes = 4 << 20;
    explicit JsonLinesAnalytics(std::string path, int64_t rotateBytes = kRotateBytes, LocalClock clock = LocalNow);
    ~JsonLinesAnalytics() override;
    JsonLinesAnalytics(const JsonLinesAnalytics&) = delete;
    JsonLinesAnalytics& operator=(const JsonLinesAnalytics&) = delete;

    void LogEvent(std::string_view name, const nlohmann::json& params) override;
    void SetUserProperty(std::string_view name, std::string_view value) override;
    void SetUserId(std::string_view id) override;
    const std::string& path() const { return path_; }
    // Push tags go to the same log (the desktop's push service writes here).
    void WriteTag(std::string_view key, std::string_view value);

private:
    void WriteLine(const nlohmann::json& line);
    std::string path_;
    int64_t rotateBytes_;
    LocalClock clock_;
    int64_t written_ = -1;  // bytes in the current file; -1 before it is opened
    std::FILE* file_ = nullptr;
    bool failed_ = false;
};

// The desktop's messaging: `token` is made by the caller (kept per install); delivered at
// the first Poll after Subscribe.
class LocalMessaging final : public CloudMessaging {
public:
    explicit LocalMessaging(std::string token) : token_(std::move(token)) {}
    void Subscribe(TokenHandler onToken, MessageHandler onMessage) override;
    void Poll();

private:
    std::string token_;
    TokenHandler onToken_;
    MessageHandler onMessage_;
    bool delivered_ = true;
};

// Writes the push service's set-up and tags as lines of the analytics log.
class LoggingPushService final : public PushService {
public:
    explicit LoggingPushService(JsonLinesAnalytics& log) : log_(log) {}
    void Init(std::string_view appId) override;
    void SendTag(std::string_view key, std::string_view value) override;
    bool initialised() const { return !appId_.empty(); }

private:
    JsonLinesAnalytics& log_;
    std::string appId_;
};
}  // namespace spades
