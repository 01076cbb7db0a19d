/*
 * Accepts loopback connections on one thread and serves each on a thread of its own: read the
 * request, count it, pick an answer, send it and close. A fixed answer wins over the handler, and
 * with neither the default Reply goes out. One mutex guards the fixed answers and the stop flag,
 * which the destructor sets to wake waiting handlers before it joins the threads. Tests should
 * check ok() before they use base().
 */
#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the tests of whatever talks to a server: one thread
// per connection; each path has a fixed answer, or the handler the test gives decides. It
// counts the requests it got, and a handler can hold its answer back until the server stops.
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

class LocalHttpServer {
public:
    struct Request {
        std::string method, path, body;
        std::map<std::string, std::string> headers;
    };
    struct Reply {
        int code = 404;
        std::string body = "no such page";
        // When not empty, sent as they stand, piece by piece, in place of code and body.
        std::vector<std::string> raw;
    };
    // Asked for a path without a fixed answer; it runs on the connection's thread.
    using Handler = std::function<Reply(LocalHttpServer&, const Request&)>;

    explicit LocalHttpServer(Handler handler = nullptr) : handler_(std::move(handler)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        // The port stays 0, so the system picks a free one and getsockname reads it back; parallel
        // test runs do not collide on a fixed number.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ok_ = ::bind(fd_, (sockaddr*)&a, sizeof a) == 0 && ::listen(fd_, 16) == 0;
        socklen_t len = sizeof a;
        ::getsockname(fd_, (sockaddr*)&a, &len);
        port_ = ntohs(a.sin_port);
        // Started last, when the socket and port are set, since the loop uses fd_ at once.
        acceptor_ = std::thread([this] { acceptLoop(); });
    }
    ~LocalHttpServer() {
        {
            std::lock_guard<std::mutex> lock(m_);
            // Set under the mutex so that a handler between testing the flag and going to sleep
            // cannot miss the notification.
            stop_ = true;
        }
        cv_.notify_all();
        // The acceptor goes first because it appends to handlers_; only after this join can the
        // vector be walked without a lock.
        acceptor_.join();
        for (auto& t : handlers_)
            t.join();
        ::close(fd_);
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    bool ok() const { return ok_; }
    std::string base(const std::string& prefix = "") const {
        return "http://127.0.0.1:" + std::to_string(port_) + prefix;
    }
    void answer(const std::string& path, int code, const std::string& body) {
        std::lock_guard<std::mutex> lock(m_);
        Reply r;
        r.code = code;
        r.body = body;
        answers_[path] = r;
    }
    int requests() const { return requests_; }

    // For a handler: blocks until the server stops, or at most ten seconds.
    void waitForStop() {
        std::unique_lock<std::mutex> lock(m_);
        // The predicate also covers a stop that came before the wait: it then returns at once.
        cv_.wait_for(lock, std::chrono::seconds(10), [this] { return stop_; });
    }

    static Reply reply(int code, const std::string& body) {
        Reply r;
        r.code = code;
        r.body = body;
        return r;
    }

    // A loopback port nothing listens on.
    static int closedPort() {
        // The port is bound but never put into listening, so a connection to it is refused instead
        // of left to time out.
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
    static std::string refusedBase() { return "http://127.0.0.1:" + std::to_string(closedPort()); }

private:
    void acceptLoop() {
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(m_);
                if (stop_) return;
            }
            pollfd p{fd_, POLLIN, 0};
            // The 20 ms limit lets the loop look at stop_ regularly; a plain accept would block
            // until another client came and hold up the destructor.
            if (::poll(&p, 1, 20) <= 0) continue;
            int c = ::accept(fd_, nullptr, nullptr);
            if (c >= 0) handlers_.emplace_back([this, c] { serve(c); });
        }
    }

    static void sendAll(int c, const std::string& s) {
        for (size_t off = 0; off < s.size();) {
            // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a client
            // that has hung up into an error return, where SIGPIPE would end the test process.
            ssize_t n = ::send(c, s.data() + off, s.size() - off, MSG_NOSIGNAL);
            if (n <= 0) return;
            off += size_t(n);
        }
    }

    static bool readRequest(int c, Request* r) {
        std::string in;
        char buf[4096];
        size_t headEnd;
        while ((headEnd = in.find("\r\n\r\n")) == std::string::npos && in.size() < 65536) {
            ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            in.append(buf, size_t(n));
        }
        if (headEnd == std::string::npos) return false;
        std::string head = in.substr(0, headEnd);
        // The last recv may have brought the start of the body along with the head; the rest is
        // read further down, once the length is known.
        r->body = in.substr(headEnd + 4);
        // pos stays on the line break before each header, so the search starts at the end of the
        // request line and skips it. Each line begins at pos + 2.
        for (size_t pos = head.find("\r\n"); pos != std::string::npos;) {
            size_t next = head.find("\r\n", pos + 2);
            std::string line =
                head.substr(pos + 2, next == std::string::npos ? std::string::npos : next - pos - 2);
            size_t colon = line.find(':');
            if (colon != std::string::npos) {
                std::string v = line.substr(colon + 1);
                while (!v.empty() && v[0] == ' ')
                    v.erase(0, 1);
                r->headers[line.substr(0, colon)] = v;
            }
            pos = next;
        }
        auto length = r->headers.find("Content-Length");
        size_t want = length == r->headers.end() ? 0 : std::stoul(length->second);
        while (r->body.size() < want) {
            ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            r->body.append(buf, size_t(n));
        }
        r->method = head.substr(0, head.find(' '));
        // For "GET /a HTTP/1.1" p0 is 4 and the next space is at 6, so the path is the two
        // characters "/a". A query string would stay part of it.
        size_t p0 = head.find(' ') + 1;
        r->path = head.substr(p0, head.find(' ', p0) - p0);
        return true;
    }

    void serve(int c) {
        Request req;
        bool read = readRequest(c, &req);
        // Counted before the answer is sent, so a client that has its reply already finds its
        // request in requests(). Unreadable requests count too.
        ++requests_;
        if (!read) return (void)::close(c);
        Reply a;
        bool fixed = false;
        {
            std::lock_guard<std::mutex> lock(m_);
            auto it = answers_.find(req.path);
            if (it != answers_.end()) {
                a = it->second;
                fixed = true;
            }
        }
        // Runs with the mutex released: a handler may call answer() or waitForStop(), which take
        // it themselves and would otherwise deadlock.
        if (!fixed && handler_) a = handler_(*this, req);
        if (!a.raw.empty()) {
            for (const std::string& piece : a.raw)
                sendAll(c, piece);
        } else {
            sendAll(c, "HTTP/1.1 " + std::to_string(a.code) + (a.code == 200 ? " OK" : " Not Found") +
                           "\r\nContent-Length: " + std::to_string(a.body.size()) +
                           "\r\nConnection: close\r\n\r\n" + a.body);
        }
        ::close(c);
    }

    // Set by the constructor only, so the connection threads read it without the lock.
    Handler handler_;
    int fd_ = -1, port_ = 0;
    bool ok_ = false;
    std::mutex m_;
    std::condition_variable cv_;
    bool stop_ = false;
    std::map<std::string, Reply> answers_;
    std::atomic<int> requests_{0};
    std::thread acceptor_;
    std::vector<std::thread> handlers_; // touched by the acceptor only until it is joined
};
