#pragma once
// The asynchronous web client: screens and managers start a request and get its answer on
// the frame loop, never blocking a frame. The desktop's implementation is CurlWebClient
// (libcurl's multi interface, polled once per frame); tests use a fake or a loopback server.
//
//   WebCall call = web.Get(url);                       // starts at once
//   co_await WaitForWeb(call);                         // in a routine, or poll call.Pending()
//   if (call.Response().ok) Use(call.Response().text);
//
//   icon_ = web.Download(url, [this](const WebResponse& r) { ... });  // or a callback
//
// A WebCall owns its transfer: destroying it (or Cancel()) abandons the transfer and its
// callback never runs. So a call kept as a member or a routine's local goes with its owner.
// Callbacks run inside Poll(), on the game thread, at most once.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/engine/Routine.h"

namespace spades {

using WebFields = std::vector<std::pair<std::string, std::string>>;

struct WebRequest {
    enum class Method { Get, Post };
    Method method = Method::Get;
    std::string url;
    std::string body;   // POST only, sent as given
    WebFields headers;  // name, value
    double connectTimeoutSeconds = 5;
    double totalTimeoutSeconds = 15;
};

struct WebResponse {
    bool ok = false;    // the transfer completed and the status is 2xx
    long status = 0;    // the HTTP status; 0 when no answer came
    std::string error;  // why ok is false ("HTTP 500", "Timeout was reached", ...)
    std::string text;   // the body as received (also binary, for pictures)
};

namespace detail {
struct WebCallState {
    bool pending = true;
    bool abandoned = false;
    WebResponse response;
    std::function<void(const WebResponse&)> done;
};
}  // namespace detail

class WebCall {
public:
    WebCall() = default;
    explicit WebCall(std::shared_ptr<detail::WebCallState> state) : state_(std::move(state)) {}
    WebCall(WebCall&& other) noexcept = default;
    WebCall& operator=(WebCall&& other) noexcept {
        if (this != &other) {
            Cancel();
            state_ = std::move(other.state_);
        }
        return *this;
    }
    WebCall(const WebCall&) = delete;
    WebCall& operator=(const WebCall&) = delete;
    ~WebCall() { Cancel(); }

    // True from the start until the answer (or failure) has arrived. An empty call is not pending.
    bool Pending() const { return state_ && state_->pending && !state_->abandoned; }
    bool Finished() const { return state_ && !state_->pending; }
    // Valid once Finished(); an empty or abandoned call reads as a failure.
    const WebResponse& Response() const;
    // Abandons the transfer; harmless when finished or empty.
    void Cancel();

private:
    std::shared_ptr<detail::WebCallState> state_;
};

class WebClient {
public:
    using Done = std::function<void(const WebResponse&)>;
    virtual ~WebClient() = default;

    // Starts one request; `done` (optional) runs in a later Poll() unless the call is abandoned.
    virtual WebCall Send(WebRequest request, Done done = {}) = 0;
    // Moves every transfer on and delivers what has finished. The frame loop calls it.
    virtual void Poll() = 0;
    // Drops every transfer without running callbacks (quit).
    virtual void AbandonAll() = 0;
    // Transfers started and neither finished nor abandoned.
    virtual size_t ActiveCount() const = 0;

    WebCall Get(std::string url, Done done = {});
    // "application/x-www-form-urlencoded" body of the fields, in order.
    WebCall PostForm(std::string url, const WebFields& fields, Done done = {});
    // A raw body with its headers (for JSON: {"Content-Type", "application/json"}).
    WebCall PostRaw(std::string url, std::string body, WebFields headers, Done done = {});
    // A picture or other file: a GET whose body is kept as bytes; a longer total timeout.
    WebCall Download(std::string url, Done done = {});

    static constexpr double kDownloadTimeoutSeconds = 30;
};

// Percent-encoding of one query or form value (RFC 3986 unreserved characters stay).
std::string UrlEscape(std::string_view value);
// "a=1&b=2" with every name and value escaped.
std::string FormEncode(const WebFields& fields);

// In a routine: continues once the call is no longer pending (at least one frame later).
Routine WaitForWeb(const WebCall& call);

// Fails every request at once with "offline" (a platform without network, the default of
// test platforms).
class OfflineWebClient final : public WebClient {
public:
    WebCall Send(WebRequest request, Done done = {}) override;
    void Poll() override;
    void AbandonAll() override;
    size_t ActiveCount() const override;

private:
    std::vector<std::shared_ptr<detail::WebCallState>> queued_;
};

// Shared by the implementations: completes a state with its response and runs the callback.
void FinishWebCall(detail::WebCallState& state, WebResponse response);

}  // namespace spades
