#pragma once
// A web client for flow tests: it records every request and answers only when the test
// says so, delivering the answer at the next Poll() like the real client.
#include <string>
#include <vector>

#include "app/platform/WebClient.h"

namespace spades::test {

class FakeWebClient final : public WebClient {
public:
    struct Sent {
        WebRequest request;
        std::shared_ptr<detail::WebCallState> state;
        bool answered = false;
    };

    WebCall Send(WebRequest request, Done done = {}) override {
        auto state = std::make_shared<detail::WebCallState>();
        state->done = std::move(done);
        sent.push_back({std::move(request), state, false});
        return WebCall(state);
    }
    void Poll() override {
        auto batch = std::move(ready_);
        ready_.clear();
        for (auto& [state, response] : batch) FinishWebCall(*state, std::move(response));
    }
    void AbandonAll() override {
        for (auto& s : sent) {
            s.state->abandoned = true;
            s.state->done = nullptr;
            s.state->pending = false;
        }
        ready_.clear();
    }
    size_t ActiveCount() const override {
        size_t n = 0;
        for (const auto& s : sent) n += s.state->pending && !s.state->abandoned ? 1 : 0;
        return n;
    }

    // Answers request i (in sending order) with a 200 and `text`, or with `response`.
    void Reply(size_t i, std::string text) { Answer(i, WebResponse{true, 200, {}, std::move(text)}); }
    void Fail(size_t i, std::string error, long status = 0) {
        Answer(i, WebResponse{false, status, std::move(error), {}});
    }
    void Answer(size_t i, WebResponse response) {
        sent.at(i).answered = true;
        ready_.emplace_back(sent.at(i).state, std::move(response));
    }
    bool Abandoned(size_t i) const { return sent.at(i).state->abandoned; }
    std::vector<std::string> Urls() const {
        std::vector<std::string> urls;
        for (const auto& s : sent) urls.push_back(s.request.url);
        return urls;
    }

    std::vector<Sent> sent;

private:
    std::vector<std::pair<std::shared_ptr<detail::WebCallState>, WebResponse>> ready_;
};

}  // namespace spades::test
