/*
 * Answers HTTP requests over real loopback sockets. The constructor opens the listening socket and
 * starts one accepting thread, which gives each connection a thread of its own; that thread reads
 * the request head, looks up the path in a shared table, replies and closes. One mutex guards the
 * table and the stop flag, so answers can be added while the server runs. Destruction raises the
 * flag, wakes waiting handlers and joins the threads before closing the socket.
 */
#pragma once
// A small HTTP server on 127.0.0.1 for the server-request tests: each path has a fixed
// answer; "/slow" answers only when the server stops. It counts the requests it got.
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

class LocalServer {
public:
    struct Answer {
        int code = 200;
        std::string body;
    };

    LocalServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        // The port stays 0, so the kernel picks a free one at bind and getsockname reads it back
        // for base().
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ok_ = ::bind(fd_, (sockaddr*)&a, sizeof a) == 0 && ::listen(fd_, 16) == 0;
        socklen_t len = sizeof a;
        ::getsockname(fd_, (sockaddr*)&a, &len);
        port_ = ntohs(a.sin_port);
        acceptor_ = std::thread([this] { acceptLoop(); });
    }
    ~LocalServer() {
        {
            std::lock_guard<std::mutex> lock(m_);
            stop_ = true;
        }
        cv_.notify_all();
        // The acceptor goes first: it alone adds to handlers_, so after this join the vector can
        // be walked without a lock.
        acceptor_.join();
        for (auto& t : handlers_)
            t.join();
        ::close(fd_);
    }
    bool ok() const { return ok_; }
    std::string base(const std::string& prefix = "") const {
        return "http://127.0.0.1:" + std::to_string(port_) + prefix;
    }
    void answer(const std::string& path, int code, const std::string& body) {
        std::lock_guard<std::mutex> lock(m_);
        answers_[path] = {code, body};
    }
    int requests() const { return requests_; }

    // A loopback address nothing listens on.
    static std::string refusedBase() {
        int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(s, (sockaddr*)&a, sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(s, (sockaddr*)&a, &len);
        ::close(s);
        return "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port));
    }

private:
    void acceptLoop() {
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(m_);
                if (stop_) return;
            }
            pollfd p{fd_, POLLIN, 0};
            // The 20 ms timeout brings the loop back to the stop_ check when no client connects; a
            // blocking accept could leave the destructor waiting in join.
            if (::poll(&p, 1, 20) <= 0) continue;
            int c = ::accept(fd_, nullptr, nullptr);
            if (c >= 0) handlers_.emplace_back([this, c] { serve(c); });
        }
    }
    static void sendAll(int c, const std::string& s) {
        for (size_t off = 0; off < s.size();) {
            // MSG_NOSIGNAL makes a client that hung up an error return instead of a SIGPIPE, which
            // would end the test process.
            ssize_t n = ::send(c, s.data() + off, s.size() - off, MSG_NOSIGNAL);
            if (n <= 0) return;
            off += size_t(n);
        }
    }
    void serve(int c) {
        std::string in;
        char buf[4096];
        while (in.find("\r\n\r\n") == std::string::npos && in.size() < 65536) {
            ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            in.append(buf, size_t(n));
        }
        // Counted before the reply goes out, so a client holding its answer is already in
        // requests().
        ++requests_;
        // For "GET /a HTTP/1.1" p0 is 4 and the next space is at 6, giving "/a". With no input
        // npos + 1 wraps to 0 and the path comes out empty.
        size_t p0 = in.find(' ') + 1;
        std::string path = in.substr(p0, in.find(' ', p0) - p0);
        Answer a{404, "no such page"};
        {
            std::unique_lock<std::mutex> lock(m_);
            if (path == "/slow/v1/time/") {
                // The wait releases m_, so other paths are served meanwhile; it ends at the stop
                // or after ten seconds.
                cv_.wait_for(lock, std::chrono::seconds(10), [this] { return stop_; });
                a = {200, "\"2014-05-20T13:45:07\""};
            } else if (answers_.count(path)) {
                a = answers_[path];
            }
        }
        sendAll(c, "HTTP/1.1 " + std::to_string(a.code) + (a.code == 200 ? " OK" : " Not Found") +
                       "\r\nContent-Length: " + std::to_string(a.body.size()) +
                       "\r\nConnection: close\r\n\r\n" + a.body);
        ::close(c);
    }

    int fd_ = -1, port_ = 0;
    bool ok_ = false;
    std::mutex m_;
    std::condition_variable cv_;
    bool stop_ = false;
    std::map<std::string, Answer> answers_;
    std::atomic<int> requests_{0};
    std::thread acceptor_;
    std::vector<std::thread> handlers_;
};
