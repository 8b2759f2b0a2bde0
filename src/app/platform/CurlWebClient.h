#pragma once
// The desktop's web client: libcurl's multi interface, moved on by Poll() once per frame
// (curl_multi_perform never waits), so any number of transfers run side by side on the
// game thread. Only http and https are spoken; a redirect is followed only to the same host
// and never from https to http (at most kMaxRedirects); a body larger than kMaxBodyBytes
// ends the transfer as a failure.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "app/platform/WebClient.h"

namespace spades {

class CurlWebClient final : public WebClient {
public:
    CurlWebClient();
    ~CurlWebClient() override;  // abandons whatever is still running
    CurlWebClient(const CurlWebClient&) = delete;
    CurlWebClient& operator=(const CurlWebClient&) = delete;

    WebCall Send(WebRequest request, Done done = {}) override;
    void Poll() override;
    void AbandonAll() override;
    size_t ActiveCount() const override;

    static constexpr size_t kMaxBodyBytes = 8u << 20;
    static constexpr long kMaxRedirects = 3;
    // Why a redirect from one address to another is not followed ("" when it is).
    static std::string RedirectRefusal(const std::string& from, const std::string& to);

    struct Transfer;  // one easy handle with its buffers

private:
    void Finish(Transfer& t, WebResponse response);
    void Remove(size_t index);

    void* multi_ = nullptr;  // CURLM*
    std::vector<std::unique_ptr<Transfer>> transfers_;
    // Failures found while starting (a bad address); delivered at the next Poll.
    std::vector<std::pair<std::shared_ptr<detail::WebCallState>, WebResponse>> early_;
};

}  // namespace spades
