/*
 * Runs HTTP requests side by side on one curl multi handle, without blocking the caller. Send
 * prepares a Transfer and queues it; Poll moves all of them on, follows permitted redirects, and
 * turns each finished transfer into a WebResponse for its callback. Requests that fail to start
 * wait in early_ and are reported by Poll too. The WebCallState shared with the caller carries the
 * abandoned flag, which Poll reads to drop a transfer. Each easy handle must leave the multi
 * handle before its Transfer is destroyed.
 */
#include "app/platform/CurlWebClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <optional>
#include <utility>

#include "core/Helpers.h"
#include "core/Log.h"

namespace spades {

// Curl keeps raw pointers to this object, its body and its error buffer, so its address must not
// change while the handle lives. Holding it by unique_ptr lets transfers_ grow and erase without
// moving it.
struct CurlWebClient::Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;  // kept alive for curl (POSTFIELDS is not copied)
    std::string url;   // where the current request went
    long redirects = 0;
    std::string received;
    bool tooLarge = false;
    char error[CURL_ERROR_SIZE] = {};
    std::shared_ptr<detail::WebCallState> state;

    ~Transfer() {
        // The handle goes before the header list, which it still points to.
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }
};

namespace {

// Curl calls this for each piece of the body, after decompression, so the limit applies to the
// decoded size. A body of exactly kMaxBodyBytes is still accepted. The tooLarge flag lets Poll
// tell this case from other write errors.
size_t Receive(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<CurlWebClient::Transfer*>(user);
    const size_t n = size * count;
    if (t.received.size() + n > CurlWebClient::kMaxBodyBytes) {
        t.tooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    t.received.append(data, n);
    return n;
}

// Curl takes a timeout of 0 as "use the default" or "no limit", so 1 ms is the floor: 0.0004 s
// truncates to 0 and becomes 1.
long Millis(double seconds) { return std::max(1L, static_cast<long>(seconds * 1000.0)); }

// Scheme and host of an address, lower case; nullopt when curl cannot read it.
std::optional<std::pair<std::string, std::string>> SchemeAndHost(const std::string& address) {
    CURLU* u = curl_url();
    if (!u) return std::nullopt;
    std::optional<std::pair<std::string, std::string>> out;
    char* scheme = nullptr;
    char* host = nullptr;
    // Any scheme is read (a file: address has no host), so the refusal can name it.
    if (curl_url_set(u, CURLUPART_URL, address.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK) {
        if (curl_url_get(u, CURLUPART_HOST, &host, 0) != CURLUE_OK) host = nullptr;
        out.emplace(scheme, host ? host : "");
        for (std::string* part : {&out->first, &out->second})
            std::transform(part->begin(), part->end(), part->begin(),
                           [](unsigned char c) { return char(std::tolower(c)); });
    }
    // Both pointers start as null and curl_free accepts null, so this works whichever step above
    // failed.
    curl_free(scheme);
    curl_free(host);
    curl_url_cleanup(u);
    return out;
}

}  // namespace

// The first matching reason wins. Moving from http to https on the same host gives no refusal,
// while the reverse is caught by the third test before the hosts are compared.
std::string CurlWebClient::RedirectRefusal(const std::string& from, const std::string& to) {
    const auto a = SchemeAndHost(from), b = SchemeAndHost(to);
    if (!a || !b) return "a redirect to an unreadable address";
    if (b->first != "http" && b->first != "https") return "a redirect to another scheme";
    if (a->first == "https" && b->first != "https") return "a redirect from https to http";
    if (a->second != b->second) return "a redirect to another host";
    return "";
}

CurlWebClient::CurlWebClient() {
    static std::once_flag once;
    // Curl's global set-up is per process, so several clients share one call.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
    if (!multi_) Log::Error("The web client could not start; every request fails");
}

CurlWebClient::~CurlWebClient() {
    // Takes the easy handles out first, as the multi handle must be cleaned up after them.
    AbandonAll();
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

// Does not call done itself, even on failure: the caller has its WebCall in hand before any
// callback can run.
WebCall CurlWebClient::Send(WebRequest request, Done done) {
    auto state = std::make_shared<detail::WebCallState>();
    state->done = std::move(done);
    WebCall call(state);
    auto fail = [&](std::string why) {
        Log::Warning("Web request to " + request.url + " not started: " + why);
        early_.emplace_back(state, WebResponse{false, 0, std::move(why), {}});
        return std::move(call);
    };
    if (!multi_) return fail("no web client");
    auto t = std::make_unique<Transfer>();
    t->easy = curl_easy_init();
    if (!t->easy) return fail("no transfer handle");
    t->state = state;
    // Moved into the Transfer before its pointer is given to curl below, because request ends with
    // this call.
    t->body = std::move(request.body);
    CURL* e = t->easy;
    t->url = request.url;
    curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed here, one by one, so each is checked first (Poll): a form with
    // its token must never travel to another host or in the clear.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, Millis(request.connectTimeoutSeconds));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, Millis(request.totalTimeoutSeconds));
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, Receive);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    if (request.method == WebRequest::Method::Post) {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->body.c_str());
        // With an explicit size, a body containing zero bytes is not cut short at the first one.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->body.size()));
    }
    // No "Expect: 100-continue" pause before small bodies.
    t->headers = curl_slist_append(t->headers, "Expect:");
    for (const auto& [name, value] : request.headers)
        t->headers = curl_slist_append(t->headers, (name + ": " + value).c_str());
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    // Queued before it joins transfers_: if this fails, t is still owned here and is freed on
    // return, while state lives on in early_.
    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), e) != CURLM_OK) return fail("cannot be queued");
    transfers_.push_back(std::move(t));
    return call;
}

void CurlWebClient::Finish(Transfer& t, WebResponse response) {
    // Moved out before the callback, which may start new requests.
    auto state = std::move(t.state);
    if (state) FinishWebCall(*state, std::move(response));
}

// Detaches the handle first, because erasing destroys the Transfer and cleans the handle up. Later
// indexes shift down by one, so callers that remove in a loop walk backwards.
void CurlWebClient::Remove(size_t index) {
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), transfers_[index]->easy);
    transfers_.erase(transfers_.begin() + static_cast<std::ptrdiff_t>(index));
}

// Callbacks run only before transfers_ is walked or after the walk has ended, since they may call
// Send or AbandonAll and change the vector. Finished transfers are therefore gathered first and
// reported last.
void CurlWebClient::Poll() {
    if (!early_.empty()) {
        // Taken out whole, so a callback whose own Send fails adds to a fresh early_ for the next
        // Poll instead of growing the list being walked.
        auto batch = std::move(early_);
        early_.clear();
        for (auto& [state, response] : batch) FinishWebCall(*state, std::move(response));
    }
    if (!multi_ || transfers_.empty()) return;
    // Abandoned calls first, so their sockets close now.
    for (size_t i = transfers_.size(); i-- > 0;)
        if (transfers_[i]->state->abandoned) Remove(i);
    if (transfers_.empty()) return;
    int running = 0;
    curl_multi_perform(static_cast<CURLM*>(multi_), &running);
    std::vector<std::pair<std::unique_ptr<Transfer>, WebResponse>> finished;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(static_cast<CURLM*>(multi_), &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        const auto it = std::find_if(transfers_.begin(), transfers_.end(),
                                     [&](const auto& t) { return t->easy == msg->easy_handle; });
        if (it == transfers_.end()) continue;
        Transfer& t = **it;
        WebResponse r;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
        // Copied now, because msg does not survive the removal of its handle from the multi
        // handle.
        const CURLcode code = msg->data.result;
        // With following switched off, curl still works out the absolute address it would have
        // gone to. A 3xx answer without one, such as a usual 304, leaves location null and ends
        // below as an HTTP error.
        char* location = nullptr;
        if (code == CURLE_OK && r.status >= 300 && r.status <= 399 &&
            curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location) {
            // Copied because the string belongs to the easy handle, which is about to be reused.
            const std::string target = location;
            std::string refusal = RedirectRefusal(t.url, target);
            // The count holds redirects already followed, so with a limit of 3 the fourth is
            // refused.
            if (refusal.empty() && t.redirects >= kMaxRedirects) refusal = "too many redirects";
            if (refusal.empty()) {
                // A handle has to leave the multi handle and be added again to start another
                // request. The received text is cleared so the redirect's own page neither mixes
                // with the final answer nor counts towards its limit.
                curl_multi_remove_handle(static_cast<CURLM*>(multi_), t.easy);
                ++t.redirects;
                t.url = target;
                t.received.clear();
                curl_easy_setopt(t.easy, CURLOPT_URL, target.c_str());
                // As browsers do: 307 and 308 repeat the request, the others fetch the new place.
                if (r.status != 307 && r.status != 308) curl_easy_setopt(t.easy, CURLOPT_HTTPGET, 1L);
                if (curl_multi_add_handle(static_cast<CURLM*>(multi_), t.easy) == CURLM_OK) {
                    // Starts the new request now instead of at the next Poll; if it ends at once,
                    // this same loop can pick it up.
                    curl_multi_perform(static_cast<CURLM*>(multi_), &running);
                    continue;
                }
                refusal = "the redirect could not be queued";
            }
            Log::Warning("Web request to " + QuotedForMessage(t.url) + " stopped: " + refusal + " (" +
                         QuotedForMessage(target) + ")");
            r.error = refusal;
            r.text = std::move(t.received);
            curl_multi_remove_handle(static_cast<CURLM*>(multi_), t.easy);
            // Moving leaves a null slot, which must be erased before the next search, since that
            // dereferences every entry.
            finished.emplace_back(std::move(*it), std::move(r));
            transfers_.erase(it);
            continue;
        }
        if (code != CURLE_OK) {
            // The size flag comes first because curl would only report a write error; its detailed
            // message is preferred to the general text for the code.
            r.error = t.tooLarge ? "answer larger than the limit" : (t.error[0] ? t.error : curl_easy_strerror(code));
        } else if (r.status < 200 || r.status > 299) {
            r.error = "HTTP " + std::to_string(r.status);
        } else {
            r.ok = true;
        }
        // Handed over for failures too, so the caller can read the body of an error answer.
        r.text = std::move(t.received);
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), t.easy);
        finished.emplace_back(std::move(*it), std::move(r));
        transfers_.erase(it);
    }
    for (auto& [t, response] : finished) Finish(*t, std::move(response));
}

// Ends every call without running its callback. The state may outlive the transfer in the caller's
// WebCall, so it is marked abandoned and no longer pending before being let go.
void CurlWebClient::AbandonAll() {
    for (size_t i = transfers_.size(); i-- > 0;) {
        if (auto& s = transfers_[i]->state) {
            s->abandoned = true;
            s->done = nullptr;
            s->pending = false;
        }
        Remove(i);
    }
    for (auto& [state, response] : early_) {
        state->abandoned = true;
        state->done = nullptr;
        state->pending = false;
    }
    early_.clear();
}

// Calls waiting in early_ count until Poll reports them; abandoned ones stop counting at once,
// even before Poll removes them.
size_t CurlWebClient::ActiveCount() const {
    size_t n = 0;
    for (const auto& t : transfers_) n += t->state && !t->state->abandoned ? 1 : 0;
    for (const auto& e : early_) n += e.first->abandoned ? 0 : 1;
    return n;
}

}  // namespace spades
