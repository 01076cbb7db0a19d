/*
 * Checks an HTTP client against a small server that each test starts for itself. A request is
 * answered away from the test's thread, and the finished answer then waits in the client until a
 * Director frame passes it to the request's callback. The tests therefore send, wait or step
 * frames, and only then look at what the callbacks recorded. The server picks each reply by path,
 * and the fixture resets the Director before and after each test so that no timers carry over.
 */
#include <gtest/gtest.h>
#include "net/HttpClient.h"
#include "scene/Director.h"
#include "support/LocalHttpServer.h"
#include <chrono>
#include <cstring>
#include <thread>

using namespace eng;

namespace {

// Answers by path: a short and a long body, one without a length, an echo of what was sent,
// and one held back until the server stops.
LocalHttpServer::Reply answerFor(LocalHttpServer& server, const LocalHttpServer::Request& r) {
    if (r.path == "/hello") return LocalHttpServer::reply(200, "hello world");
    // At 5000 bytes the body is well over the 1000-byte cap that the first test sets for this
    // path.
    if (r.path == "/big") return LocalHttpServer::reply(200, std::string(5000, 'x'));
    if (r.path == "/stream") {
        // No length given: the body runs until the connection closes.
        LocalHttpServer::Reply a;
        a.raw.push_back("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
        // Ten pieces of 500 bytes make 5000 in all. A cap of 1000 is passed by the third piece,
        // while a cap of exactly 5000 still lets the whole body through.
        for (int i = 0; i < 10; ++i)
            a.raw.push_back(std::string(500, 'y'));
        return a;
    }
    if (r.path == "/echo") {
        // A header that did not arrive reads as an empty string, so the echo keeps its separators
        // and a dropped header shows up as two spaces in a row.
        auto header = [&r](const char* name) {
            auto it = r.headers.find(name);
            return it == r.headers.end() ? std::string() : it->second;
        };
        return LocalHttpServer::reply(200, r.method + " " + header("X-Tag") + " " + header("X-Evil") + " " +
                                               r.body);
    }
    if (r.path == "/slow") {
        // Holding the reply until the server stops means it cannot arrive before the client's
        // time-out or cancellation, however slow the machine is.
        server.waitForStop();
        return LocalHttpServer::reply(200, "late");
    }
    return LocalHttpServer::reply(404, "no such page");
}

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::reset();
        // A fatal failure here makes the test framework skip the test body, so no test runs
        // without a server.
        ASSERT_TRUE(server_.ok());
        client_ = RefPtr<HttpClient>::adopt(new HttpClient());
    }
    void TearDown() override {
        // The client goes first, while the Director whose frames deliver its answers still exists.
        client_.reset();
        Director::reset();
    }
    // Waits, without running frames, until the worker has this many answers ready.
    bool waitForAnswers(size_t n) {
        // Gives up after 1000 rounds of at least 5 ms, so a lost answer fails the test after some
        // seconds and does not hang it.
        for (int i = 0; i < 1000; ++i) {
            if (client_->answersWaiting() >= n) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // Runs frames until nothing is outstanding.
    bool stepUntilDone() {
        for (int i = 0; i < 1000 && client_->outstanding(); ++i) {
            Director::instance().step(0.125f);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return client_->outstanding() == 0;
    }

    LocalHttpServer server_{answerFor};
    RefPtr<HttpClient> client_;
};

// One record per request tag. The default thread id matches no running thread, so a callback that
// never ran also fails the thread check.
struct Seen {
    int calls = 0;
    HttpResponse r;
    std::thread::id thread;
};

TEST_F(HttpClientTest, AnswersArriveInTheNextFrameOnTheMainThread) {
    const std::string refused =
        "http://127.0.0.1:" + std::to_string(LocalHttpServer::closedPort()) + "/hello";
    // A cap of 0 means no limit. A 404 keeps its code and body yet counts as failed, whereas a
    // body over the cap keeps code 200 but is delivered empty.
    const struct Case {
        std::string tag, url;
        size_t cap;
        bool succeeded;
        long code;
        std::string body;
    } cases[] = {
        {"ok", server_.base("/hello"), 0, true, 200, "hello world"},
        {"404", server_.base("/missing"), 0, false, 404, "no such page"},
        {"refused", refused, 0, false, 0, ""},
        {"slow", server_.base("/slow"), 0, false, 0, ""},
        {"capped by length", server_.base("/big"), 1000, false, 200, ""},
        {"capped while reading", server_.base("/stream"), 1000, false, 200, ""},
        {"under the cap", server_.base("/stream"), 5000, true, 200, std::string(5000, 'y')},
        {"scheme", "ftp://127.0.0.1/hello", 0, false, 0, ""},
        {"no scheme", "127.0.0.1/hello", 0, false, 0, ""},
    };
    std::map<std::string, Seen> seen;
    for (auto& c : cases) {
        HttpRequest req;
        req.url = c.url;
        req.tag = c.tag;
        // Only the slow answer has to run past its time-out; the others get room to spare on
        // a loaded machine.
        req.timeout = c.tag == "slow" ? 0.5 : 10;
        req.maxResponseBytes = c.cap;
        req.callback = [&seen](HttpClient&, const HttpResponse& r) {
            // Keyed by the tag in the response, which also proves that the tag travels from
            // request to answer.
            Seen& s = seen[r.tag];
            ++s.calls;
            s.r = r;
            s.thread = std::this_thread::get_id();
        };
        client_->send(std::move(req));
    }
    // Requests that fail, even those with an unusable URL, must queue an answer too. The single
    // step below then has to deliver all of them.
    ASSERT_TRUE(waitForAnswers(std::size(cases)));
    EXPECT_TRUE(seen.empty()) << "a callback ran outside a frame";
    Director::instance().step(0.125f);
    EXPECT_EQ(client_->outstanding(), 0u);

    for (auto& c : cases) {
        SCOPED_TRACE(c.tag);
        Seen& s = seen[c.tag];
        EXPECT_EQ(s.calls, 1);
        EXPECT_EQ(s.thread, std::this_thread::get_id());
        EXPECT_EQ(s.r.succeeded, c.succeeded);
        EXPECT_EQ(s.r.responseCode, c.code);
        EXPECT_TRUE(s.r.bodyText() == c.body)
            << s.r.body.size() << " bytes: " << s.r.bodyText().substr(0, 40);
        EXPECT_EQ(s.r.url, c.url);
        EXPECT_EQ(s.r.error.empty(), c.succeeded) << s.r.error;
    }
    // Later frames deliver nothing twice.
    Director::instance().step(0.125f);
    for (auto& c : cases)
        EXPECT_EQ(seen[c.tag].calls, 1) << c.tag;
}

TEST_F(HttpClientTest, PostSendsBodyAndHeadersButNoInjectedLines) {
    HttpRequest req;
    req.url = server_.base("/echo");
    req.method = HttpRequest::Method::Post;
    req.headers = {"X-Tag: mine", "X-Evil: a\r\nX-Tag: injected"};
    // The explicit length keeps the zero byte and what follows it: 3 + 1 + 4 = 8.
    req.body = std::string("pay\0load", 8);
    std::string got;
    req.callback = [&](HttpClient&, const HttpResponse& r) { got = r.bodyText(); };
    client_->send(std::move(req));
    ASSERT_TRUE(stepUntilDone());
    // The two spaces show that X-Evil was dropped whole, not cut at the line break. The length is
    // 4 + 1 + 4 + 1 + 0 + 1 + 8 = 19.
    EXPECT_EQ(got, std::string("POST mine  pay\0load", 19));
}

TEST_F(HttpClientTest, CallbacksMaySendAgainAndDropTheClient) {
    // The shared client, as the game uses it: a failed answer asks again, the second answer
    // shuts the client down from inside its own callback.
    HttpClient& shared = HttpClient::getInstance();
    std::string log;
    HttpRequest second;
    second.url = server_.base("/hello");
    second.callback = [&](HttpClient&, const HttpResponse& r) {
        log += "second " + r.bodyText() + ";";
        HttpClient::destroyInstance();
    };
    HttpRequest first;
    first.url = server_.base("/missing");
    first.callback = [&](HttpClient& c, const HttpResponse& r) {
        log += "first " + std::to_string(r.responseCode) + ";";
        c.send(second);
    };
    shared.send(first);
    // Watches the log because stepUntilDone looks at the fixture's client, not at the shared one,
    // which no longer exists once the second callback has run.
    for (int i = 0; i < 1000 && log.find("second") == std::string::npos; ++i) {
        Director::instance().step(0.125f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(log, "first 404;second hello world;");
    Director::instance().step(0.125f);
    EXPECT_EQ(Director::instance().getScheduler().timerCount(), 0u);
}

TEST_F(HttpClientTest, CancelledAndShutDownRequestsNeverAnswer) {
    int calls = 0;
    auto count = [&calls](HttpClient&, const HttpResponse&) { ++calls; };
    HttpRequest slow{server_.base("/slow"), HttpRequest::Method::Get, {}, "", 0, 5, 0, "slow", count};
    HttpRequest quick{server_.base("/hello"), HttpRequest::Method::Get, {}, "", 0, 5, 0, "quick", count};

    client_->send(quick);
    client_->send(slow);
    // Cancelling drops both requests without calling back, but the client stays usable: the
    // request sent next is answered as usual.
    client_->cancelAll();
    std::string after;
    HttpRequest later = quick;
    later.callback = [&](HttpClient&, const HttpResponse& r) { after = r.bodyText(); };
    client_->send(later);
    ASSERT_TRUE(stepUntilDone());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(after, "hello world");

    // One answer waiting, one transfer running: the client goes away with both.
    client_->send(quick);
    client_->send(slow);
    ASSERT_TRUE(waitForAnswers(1));
    client_.reset();
    // These frames give a leftover delivery the chance to show itself in the count.
    for (int i = 0; i < 4; ++i)
        Director::instance().step(0.125f);
    EXPECT_EQ(calls, 0);
}

} // namespace
