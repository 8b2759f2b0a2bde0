// The web client against a real HTTP server on the loopback interface.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/platform/CurlWebClient.h"
#include "support/LoopbackServer.h"

namespace spades {
namespace {

using test::LoopbackServer;

// Polls until every call has finished; false after `seconds` of wall time (a hung transfer).
bool PollUntilDone(WebClient& web, std::initializer_list<const WebCall*> calls, double seconds = 10) {
    // A steady clock keeps the deadline right even if the system time is changed meanwhile.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // Looks at the calls afresh on each pass through their pointers. One unfinished call is enough
    // to go on, and an empty list counts as done.
    auto pending = [&] {
        for (const WebCall* c : calls)
            if (c->Pending()) return true;
        return false;
    };
    while (pending()) {
        // Checked between polls, so a transfer that never ends fails the test instead of hanging
        // it.
        if (std::chrono::steady_clock::now() > end) return false;
        web.Poll();
        std::this_thread::yield();
    }
    return true;
}

class WebClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.server.Get(
            "/text", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
        server.server.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("it broke", "text/plain");
        });
        server.server.Get("/slow", [](const httplib::Request& req, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(req.get_param_value("ms"))));
            res.set_content("late " + req.get_param_value("ms"), "text/plain");
        });
        server.server.Get("/bytes", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string("\x89PNG\0\r\n\x1a\0\xff", 10), "image/png");
        });
        server.server.Get("/moved", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect(server.Url("/text"));
        });
        // The same server under another host name, and a redirect that never ends.
        server.server.Get("/elsewhere", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("http://localhost:" + std::to_string(server.port()) + "/text");
        });
        server.server.Post("/form-elsewhere", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("http://localhost:" + std::to_string(server.port()) + "/echo", 307);
        });
        server.server.Post("/form-moved", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect(server.Url("/echo"), 307);
        });
        server.server.Get("/loop", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect(server.Url("/loop"));
        });
        server.server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
        });
        ASSERT_TRUE(server.Start());
    }

    // Declared before the client and therefore destroyed after it, so the server outlasts the
    // client's transfers.
    LoopbackServer server;
    CurlWebClient web;
};

TEST_F(WebClientTest, GetDeliversStatusAndTextThroughPollAndCallback) {
    int callbacks = 0;
    std::string seen;
    WebCall call = web.Get(server.Url("/text"), [&](const WebResponse& r) {
        ++callbacks;
        seen = r.text;
    });
    // No Poll has run yet, so the call counts as pending however fast the server was.
    EXPECT_TRUE(call.Pending());
    EXPECT_EQ(web.ActiveCount(), 1u);
    ASSERT_TRUE(PollUntilDone(web, {&call}));
    EXPECT_TRUE(call.Response().ok);
    EXPECT_EQ(call.Response().status, 200);
    EXPECT_EQ(call.Response().text, "hello");
    EXPECT_EQ(seen, "hello");
    EXPECT_EQ(callbacks, 1);
    // A further poll must not deliver the finished call a second time.
    web.Poll();
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(web.ActiveCount(), 0u);
}

TEST_F(WebClientTest, FailuresCarryStatusAndErrorText) {
    struct Case {
        std::string url;
        // 0 where no HTTP answer arrived at all, as with the refused port or the malformed
        // address.
        long status;
        std::string error;  // a part of the error text
    };
    const Case cases[] = {
        {server.Url("/broken"), 500, "HTTP 500"},
        {server.Url("/nowhere"), 404, "HTTP 404"},
        {"http://127.0.0.1:" + std::to_string(test::RefusedPort()) + "/", 0, ""},
        {"file:///etc/passwd", 0, ""},
        {"not a url at all", 0, ""},
    };
    for (const Case& c : cases) {
        WebCall call = web.Get(c.url);
        ASSERT_TRUE(PollUntilDone(web, {&call})) << c.url;
        EXPECT_FALSE(call.Response().ok) << c.url;
        EXPECT_EQ(call.Response().status, c.status) << c.url;
        EXPECT_FALSE(call.Response().error.empty()) << c.url;
        EXPECT_NE(call.Response().error.find(c.error), std::string::npos) << c.url << ": " << call.Response().error;
    }
    // An error status does not discard the body: the text sent with the 500 stays readable beside
    // the error.
    WebCall broken = web.Get(server.Url("/broken"));
    ASSERT_TRUE(PollUntilDone(web, {&broken}));
    EXPECT_EQ(broken.Response().text, "it broke");
}

TEST_F(WebClientTest, FormAndRawPostsSendTheirBodiesAndHeaders) {
    WebCall form = web.PostForm(server.Url("/echo"), {{"keyword", "a b&c=d"}, {"method", "post"}});
    WebCall json = web.PostRaw(server.Url("/echo"), R"({"signup":1})", {{"Content-Type", "application/json"}});
    ASSERT_TRUE(PollUntilDone(web, {&form, &json}));
    // The space, & and = inside the value become %20, %26 and %3D, so the server sees two fields
    // and not three. The fields keep the order in which they were given.
    EXPECT_EQ(form.Response().text, "application/x-www-form-urlencoded|keyword=a%20b%26c%3Dd&method=post");
    EXPECT_EQ(json.Response().text, R"(application/json|{"signup":1})");
}

TEST_F(WebClientTest, DownloadKeepsBinaryBytesAndRedirectsAreFollowed) {
    WebCall bytes = web.Download(server.Url("/bytes"));
    WebCall moved = web.Get(server.Url("/moved"));
    ASSERT_TRUE(PollUntilDone(web, {&bytes, &moved}));
    // Comparing std::string objects covers all 10 bytes, including those after the zero bytes.
    EXPECT_EQ(bytes.Response().text, std::string("\x89PNG\0\r\n\x1a\0\xff", 10));
    EXPECT_EQ(moved.Response().text, "hello");
}

// A redirect is followed only to the same host: a form (and its token) is never sent on to
// another one, and a redirect loop ends.
TEST_F(WebClientTest, RedirectsStayOnTheirHost) {
    WebCall elsewhere = web.Get(server.Url("/elsewhere"));
    WebCall form = web.PostForm(server.Url("/form-elsewhere"), {{"token", "secret"}});
    WebCall kept = web.PostForm(server.Url("/form-moved"), {{"token", "mine"}});
    WebCall loop = web.Get(server.Url("/loop"));
    ASSERT_TRUE(PollUntilDone(web, {&elsewhere, &form, &kept, &loop}));
    EXPECT_FALSE(elsewhere.Response().ok);
    EXPECT_EQ(elsewhere.Response().error, "a redirect to another host");
    EXPECT_FALSE(form.Response().ok);
    EXPECT_EQ(kept.Response().text, "application/x-www-form-urlencoded|token=mine");
    EXPECT_EQ(loop.Response().error, "too many redirects");
    int echoed = 0, loops = 0;
    for (const auto& seen : server.Requests()) {
        echoed += seen.target == "/echo";
        loops += seen.target == "/loop";
        EXPECT_NE(seen.target, "/text");
    }
    EXPECT_EQ(echoed, 1);
    EXPECT_EQ(loops, 1 + int(CurlWebClient::kMaxRedirects));
}

TEST(RedirectRuleTest, SameHostAndNeverAWeakerScheme) {
    const struct {
        const char *from, *to, *refusal;
    } cases[] = {
        {"http://a.example/x", "http://a.example/y", ""},
        {"http://a.example/x", "https://A.example:8443/y", ""},
        {"https://a.example/x", "https://a.example/y?z=1", ""},
        {"https://a.example/x", "http://a.example/y", "a redirect from https to http"},
        {"http://a.example/x", "http://b.example/x", "a redirect to another host"},
        {"https://a.example/x", "https://a.example.evil/x", "a redirect to another host"},
        {"http://a.example/x", "ftp://a.example/x", "a redirect to another scheme"},
        {"http://a.example/x", "file:///etc/passwd", "a redirect to another scheme"},
    };
    for (const auto& c : cases) EXPECT_EQ(CurlWebClient::RedirectRefusal(c.from, c.to), c.refusal) << c.to;
}

TEST_F(WebClientTest, SeveralTransfersRunAtOnceAndFinishInTheirOwnOrder) {
    std::vector<std::string> order;
    // Started first but answered last: each callback appends its text, so the vector records the
    // order of completion and not that of the requests.
    WebCall slow = web.Get(server.Url("/slow?ms=300"), [&](const WebResponse& r) { order.push_back(r.text); });
    WebCall fast = web.Get(server.Url("/slow?ms=1"), [&](const WebResponse& r) { order.push_back(r.text); });
    EXPECT_EQ(web.ActiveCount(), 2u);
    ASSERT_TRUE(PollUntilDone(web, {&slow, &fast}));
    EXPECT_EQ(order, (std::vector<std::string>{"late 1", "late 300"}));
}

TEST_F(WebClientTest, TotalTimeoutEndsASlowAnswer) {
    WebRequest r;
    r.url = server.Url("/slow?ms=700");
    r.totalTimeoutSeconds = 0.2;
    WebCall call = web.Send(r);
    // The 1.2 s allowed here are longer than the server's 0.7 s delay. If the 0.2 s limit were
    // ignored, the answer would arrive and the check on ok would fail.
    ASSERT_TRUE(PollUntilDone(web, {&call}, 1.2));
    EXPECT_FALSE(call.Response().ok);
    EXPECT_NE(call.Response().error.find("timed out"), std::string::npos) << call.Response().error;
}

TEST_F(WebClientTest, AbandonedCallsNeverCallBack) {
    int callbacks = 0;
    {
        // Dropping the handle at the end of this block gives up the request, so a caller that
        // wants its callback must keep the WebCall.
        WebCall gone = web.Get(server.Url("/slow?ms=100"), [&](const WebResponse&) { ++callbacks; });
    }
    WebCall cancelled = web.Get(server.Url("/slow?ms=100"), [&](const WebResponse&) { ++callbacks; });
    cancelled.Cancel();
    EXPECT_FALSE(cancelled.Pending());
    EXPECT_FALSE(cancelled.Response().ok);
    WebCall quit = web.Get(server.Url("/slow?ms=100"), [&](const WebResponse&) { ++callbacks; });
    // Ends the calls still running, yet the client stays usable, as the next request shows.
    web.AbandonAll();
    EXPECT_FALSE(quit.Pending());
    EXPECT_EQ(web.ActiveCount(), 0u);
    WebCall after = web.Get(server.Url("/text"));
    ASSERT_TRUE(PollUntilDone(web, {&after}));
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(after.Response().text, "hello");
}

TEST_F(WebClientTest, CallsMayOutliveTheirClient) {
    WebCall outlives;
    {
        CurlWebClient shortLived;
        // The client is destroyed with this transfer unfinished. The handle must then read as no
        // longer pending, accept Cancel, and never run its callback, which would fail the test.
        outlives = shortLived.Get(server.Url("/slow?ms=100"), [](const WebResponse&) { ADD_FAILURE(); });
    }
    EXPECT_FALSE(outlives.Pending());
    outlives.Cancel();
}

TEST_F(WebClientTest, ACallbackMayStartTheNextRequest) {
    WebCall second;
    // The new request is added while the client is still delivering the first answer, so the
    // delivery must cope with its set of calls growing.
    WebCall first = web.Get(server.Url("/text"), [&](const WebResponse&) { second = web.Get(server.Url("/bytes")); });
    ASSERT_TRUE(PollUntilDone(web, {&first}));
    // Waited for separately, because second is an empty handle until the first callback has
    // assigned it.
    ASSERT_TRUE(PollUntilDone(web, {&second}));
    EXPECT_EQ(second.Response().text.size(), 10u);
}

TEST(WebEscapeTest, ValuesCannotAddQueryParameters) {
    // Escaping works byte by byte: the two UTF-8 bytes c3 a9 become %C3%A9. Letters, digits, dots
    // and hyphens pass unchanged.
    const std::pair<std::string, std::string> cases[] = {
        {"IN", "IN"},
        {"a&where[os]=x", "a%26where%5Bos%5D%3Dx"},
        {"New York", "New%20York"},
        {"1.0", "1.0"},
        {"2024-05-01", "2024-05-01"},
        {"\xc3\xa9#?+/", "%C3%A9%23%3F%2B%2F"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(UrlEscape(in), out) << in;
    // Names are escaped like values: "a b" turns into a%20b.
    EXPECT_EQ(FormEncode({{"a b", "1"}, {"c", ""}}), "a%20b=1&c=");
}

TEST(OfflineWebClientTest, FailsAtTheNextPoll) {
    OfflineWebClient web;
    bool called = false;
    // Becomes true only if the callback runs and also reports a failure.
    WebCall call = web.Get("http://127.0.0.1/", [&](const WebResponse& r) { called = !r.ok; });
    // The failure is held back until Poll, so the callback does not run inside Get, before the
    // caller has its handle.
    EXPECT_TRUE(call.Pending());
    web.Poll();
    EXPECT_TRUE(called);
    EXPECT_EQ(call.Response().error, "offline");
}

}  // namespace
}  // namespace spades
