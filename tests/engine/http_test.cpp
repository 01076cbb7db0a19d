#include <gtest/gtest.h>
#include "net/HttpClient.h"
#include "scene/Director.h"
#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace eng;

namespace {

// A small HTTP/1.1 server on 127.0.0.1, one thread per connection, answering by path.
class TinyServer {
public:
    TinyServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        ok_ = ::bind(fd_, (sockaddr*)&a, sizeof a) == 0 && ::listen(fd_, 16) == 0;
        socklen_t len = sizeof a;
        ::getsockname(fd_, (sockaddr*)&a, &len);
        port_ = ntohs(a.sin_port);
        acceptor_ = std::thread([this] { acceptLoop(); });
    }
    ~TinyServer() {
        {
            std::lock_guard<std::mutex> lock(m_);
            stop_ = true;
        }
        cv_.notify_all();
        acceptor_.join();
        for (auto& t : handlers_)
            t.join();
        ::close(fd_);
    }
    bool ok() const { return ok_; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    // A port nothing listens on.
    static int closedPort() {
        int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(s, (sockaddr*)&a, sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(s, (sockaddr*)&a, &len);
        ::close(s);
        return ntohs(a.sin_port);
    }

private:
    void acceptLoop() {
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(m_);
                if (stop_) return;
            }
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            int c = ::accept(fd_, nullptr, nullptr);
            if (c >= 0) handlers_.emplace_back([this, c] { serve(c); });
        }
    }

    static void sendAll(int c, const std::string& s) {
        size_t off = 0;
        while (off < s.size()) {
            ssize_t n = ::send(c, s.data() + off, s.size() - off, MSG_NOSIGNAL);
            if (n <= 0) return;
            off += size_t(n);
        }
    }
    static std::string reply(int code, const std::string& body) {
        const char* text = code == 200 ? "OK" : "Not Found";
        return "HTTP/1.1 " + std::to_string(code) + " " + text +
               "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }

    void serve(int c) {
        std::string in;
        char buf[4096];
        size_t headEnd;
        while ((headEnd = in.find("\r\n\r\n")) == std::string::npos && in.size() < 65536) {
            ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            in.append(buf, size_t(n));
        }
        if (headEnd == std::string::npos) return (void)::close(c);
        std::string head = in.substr(0, headEnd), body = in.substr(headEnd + 4);
        std::map<std::string, std::string> headers;
        for (size_t pos = head.find("\r\n"); pos != std::string::npos;) {
            size_t next = head.find("\r\n", pos + 2);
            std::string line =
                head.substr(pos + 2, next == std::string::npos ? std::string::npos : next - pos - 2);
            size_t colon = line.find(':');
            if (colon != std::string::npos) {
                std::string v = line.substr(colon + 1);
                while (!v.empty() && v[0] == ' ')
                    v.erase(0, 1);
                headers[line.substr(0, colon)] = v;
            }
            pos = next;
        }
        size_t want = headers.count("Content-Length") ? std::stoul(headers["Content-Length"]) : 0;
        while (body.size() < want) {
            ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            body.append(buf, size_t(n));
        }
        std::string method = head.substr(0, head.find(' '));
        size_t p0 = head.find(' ') + 1;
        std::string path = head.substr(p0, head.find(' ', p0) - p0);

        if (path == "/hello")
            sendAll(c, reply(200, "hello world"));
        else if (path == "/big")
            sendAll(c, reply(200, std::string(5000, 'x')));
        else if (path == "/stream") {
            // No length given: the body runs until the connection closes.
            sendAll(c, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
            for (int i = 0; i < 10; ++i)
                sendAll(c, std::string(500, 'y'));
        } else if (path == "/echo") {
            sendAll(c, reply(200, method + " " + headers["X-Tag"] + " " + headers["X-Evil"] + " " + body));
        } else if (path == "/slow") {
            std::unique_lock<std::mutex> lock(m_);
            cv_.wait_for(lock, std::chrono::seconds(10), [this] { return stop_; });
            lock.unlock();
            sendAll(c, reply(200, "late"));
        } else {
            sendAll(c, reply(404, "no such page"));
        }
        ::close(c);
    }

    int fd_ = -1, port_ = 0;
    bool ok_ = false;
    std::mutex m_;
    std::condition_variable cv_;
    bool stop_ = false;
    std::thread acceptor_;
    std::vector<std::thread> handlers_; // touched by the acceptor only until it is joined
};

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::reset();
        ASSERT_TRUE(server_.ok());
        client_ = RefPtr<HttpClient>::adopt(new HttpClient());
    }
    void TearDown() override {
        client_.reset();
        Director::reset();
    }
    // Waits, without running frames, until the worker has this many answers ready.
    bool waitForAnswers(size_t n) {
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

    TinyServer server_;
    RefPtr<HttpClient> client_;
};

struct Seen {
    int calls = 0;
    HttpResponse r;
    std::thread::id thread;
};

TEST_F(HttpClientTest, AnswersArriveInTheNextFrameOnTheMainThread) {
    const std::string refused = "http://127.0.0.1:" + std::to_string(TinyServer::closedPort()) + "/hello";
    const struct Case {
        std::string tag, url;
        size_t cap;
        bool succeeded;
        long code;
        std::string body;
    } cases[] = {
        {"ok", server_.url("/hello"), 0, true, 200, "hello world"},
        {"404", server_.url("/missing"), 0, false, 404, "no such page"},
        {"refused", refused, 0, false, 0, ""},
        {"slow", server_.url("/slow"), 0, false, 0, ""},
        {"capped by length", server_.url("/big"), 1000, false, 200, ""},
        {"capped while reading", server_.url("/stream"), 1000, false, 200, ""},
        {"under the cap", server_.url("/stream"), 5000, true, 200, std::string(5000, 'y')},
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
            Seen& s = seen[r.tag];
            ++s.calls;
            s.r = r;
            s.thread = std::this_thread::get_id();
        };
        client_->send(std::move(req));
    }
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
    req.url = server_.url("/echo");
    req.method = HttpRequest::Method::Post;
    req.headers = {"X-Tag: mine", "X-Evil: a\r\nX-Tag: injected"};
    req.body = std::string("pay\0load", 8);
    std::string got;
    req.callback = [&](HttpClient&, const HttpResponse& r) { got = r.bodyText(); };
    client_->send(std::move(req));
    ASSERT_TRUE(stepUntilDone());
    EXPECT_EQ(got, std::string("POST mine  pay\0load", 19));
}

TEST_F(HttpClientTest, CallbacksMaySendAgainAndDropTheClient) {
    // The shared client, as the game uses it: a failed answer asks again, the second answer
    // shuts the client down from inside its own callback.
    HttpClient& shared = HttpClient::getInstance();
    std::string log;
    HttpRequest second;
    second.url = server_.url("/hello");
    second.callback = [&](HttpClient&, const HttpResponse& r) {
        log += "second " + r.bodyText() + ";";
        HttpClient::destroyInstance();
    };
    HttpRequest first;
    first.url = server_.url("/missing");
    first.callback = [&](HttpClient& c, const HttpResponse& r) {
        log += "first " + std::to_string(r.responseCode) + ";";
        c.send(second);
    };
    shared.send(first);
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
    HttpRequest slow{server_.url("/slow"), HttpRequest::Method::Get, {}, "", 0, 5, 0, "slow", count};
    HttpRequest quick{server_.url("/hello"), HttpRequest::Method::Get, {}, "", 0, 5, 0, "quick", count};

    client_->send(quick);
    client_->send(slow);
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
    for (int i = 0; i < 4; ++i)
        Director::instance().step(0.125f);
    EXPECT_EQ(calls, 0);
}

} // namespace
