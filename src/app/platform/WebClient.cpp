/*
 * Holds the transport-free half of the web client: the call handle, the delivery of answers, the
 * request builders and the form encoding. The builders fill a WebRequest and hand it to the
 * virtual Send. Handle and client share one WebCallState, whose pending and abandoned flags decide
 * whether the callback still runs when FinishWebCall is reached. The offline client queues states
 * in Send and fails them in the next Poll, so its answers come later too.
 */
#include "app/platform/WebClient.h"

namespace spades {

const WebResponse& WebCall::Response() const {
    static const WebResponse kNone{false, 0, "no answer", {}};
    // Gives a reference into the shared state, so copy what must outlast the call.
    if (!state_ || state_->pending || state_->abandoned) return kNone;
    return state_->response;
}

void WebCall::Cancel() {
    if (!state_) return;
    if (state_->pending) {
        state_->abandoned = true;
        state_->done = nullptr;  // its captures go now, not when the transfer is reaped
    }
    state_.reset();
}

void FinishWebCall(detail::WebCallState& state, WebResponse response) {
    // A second finish of the same state stops here, which keeps the callback to one run.
    if (!state.pending) return;
    state.pending = false;
    state.response = std::move(response);
    if (state.abandoned) return;
    // Moved out first: the callback may destroy the call that owns this state.
    auto done = std::move(state.done);
    state.done = nullptr;
    if (done) done(state.response);
}

WebCall WebClient::Get(std::string url, Done done) {
    WebRequest r;
    r.url = std::move(url);
    return Send(std::move(r), std::move(done));
}

WebCall WebClient::PostForm(std::string url, const WebFields& fields, Done done) {
    WebRequest r;
    r.method = WebRequest::Method::Post;
    r.url = std::move(url);
    r.body = FormEncode(fields);
    r.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    return Send(std::move(r), std::move(done));
}

WebCall WebClient::PostRaw(std::string url, std::string body, WebFields headers, Done done) {
    WebRequest r;
    r.method = WebRequest::Method::Post;
    r.url = std::move(url);
    r.body = std::move(body);
    r.headers = std::move(headers);
    return Send(std::move(r), std::move(done));
}

WebCall WebClient::Download(std::string url, Done done) {
    WebRequest r;
    r.url = std::move(url);
    r.totalTimeoutSeconds = kDownloadTimeoutSeconds;
    return Send(std::move(r), std::move(done));
}

std::string UrlEscape(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (const char ch : value) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += ch;
        } else {
            out += '%';
            // The unsigned copy keeps bytes from 0x80 up from giving a negative index. Example:
            // '/' is 0x2F, so 2 and 15 give "%2F".
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string FormEncode(const WebFields& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        if (!out.empty()) out += '&';
        out += UrlEscape(name);
        out += '=';
        out += UrlEscape(value);
    }
    return out;
}

Routine WaitForWeb(const WebCall& call) {
    do {
        co_await NextFrame();
    } while (call.Pending());
}

WebCall OfflineWebClient::Send(WebRequest, Done done) {
    auto state = std::make_shared<detail::WebCallState>();
    state->done = std::move(done);
    queued_.push_back(state);
    return WebCall(state);
}

void OfflineWebClient::Poll() {
    // The queue is emptied before the callbacks run: a callback that sends again adds to the new
    // queue, answered at the next Poll, and does not disturb this loop.
    auto batch = std::move(queued_);
    queued_.clear();
    for (auto& s : batch) FinishWebCall(*s, WebResponse{false, 0, "offline", {}});
}

void OfflineWebClient::AbandonAll() {
    for (auto& s : queued_) {
        s->abandoned = true;
        s->done = nullptr;
        s->pending = false;
    }
    queued_.clear();
}

size_t OfflineWebClient::ActiveCount() const {
    size_t n = 0;
    // A cancelled call stays queued until the next Poll, so it is left out of the count here.
    for (const auto& s : queued_) n += s->abandoned ? 0 : 1;
    return n;
}

}  // namespace spades
