#pragma once
// HTTP(S) requests on a worker thread, answered on the main thread.
//
// send() queues a request; a worker thread runs every request at once (libcurl multi).
// Answers wait until the next frame: the client runs itself on the director's scheduler
// while anything is outstanding, so callbacks only ever run inside Director::step, on the
// main thread. Destroying the client (or cancelAll) drops what is outstanding: those
// callbacks never run. After Director::reset() the client joins the new scheduler on its
// next send(); answers to earlier requests wait until then.
#include "core/Ref.h"
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace eng {

struct HttpResponse {
    // The transfer completed with a 2xx status and a body within the size cap.
    bool succeeded = false;
    // The HTTP status; 0 when no HTTP answer came (refused URL, no connection, time-out).
    long responseCode = 0;
    std::vector<uint8_t> body;
    std::string error;
    std::string tag;
    std::string url;

    bool hasResponse() const { return responseCode != 0; }
    std::string bodyText() const { return std::string(body.begin(), body.end()); }
};

class HttpClient;
using HttpCallback = std::function<void(HttpClient& client, const HttpResponse& response)>;

struct HttpRequest {
    enum class Method { Get, Post };
    // http:// or https:// only; anything else fails without a connection.
    std::string url;
    Method method = Method::Get;
    // "Name: value" lines; lines holding CR or LF are dropped.
    std::vector<std::string> headers;
    std::string body; // sent with POST
    // Seconds; 0 takes the client's setting.
    double connectTimeout = 0;
    double timeout = 0;
    // Bytes; a longer body fails the request. 0 takes the client's setting.
    size_t maxResponseBytes = 0;
    std::string tag;
    HttpCallback callback;
};

class HttpClient : public Ref {
public:
    // The shared client the game uses.
    static HttpClient& getInstance();
    static void destroyInstance();

    HttpClient();
    ~HttpClient() override;

    // Defaults for requests that do not set their own.
    void setTimeoutForConnect(double seconds) { connectTimeout_ = seconds > 0 ? seconds : kDefaultConnect; }
    double getTimeoutForConnect() const { return connectTimeout_; }
    // The whole transfer, connection included.
    void setTimeoutForRead(double seconds) { timeout_ = seconds > 0 ? seconds : kDefaultTimeout; }
    double getTimeoutForRead() const { return timeout_; }
    void setMaxResponseSize(size_t bytes) { maxBytes_ = bytes ? bytes : kDefaultMaxBytes; }
    size_t getMaxResponseSize() const { return maxBytes_; }

    // Main thread only. The callback runs during a later frame, exactly once, unless the
    // request is cancelled first.
    void send(HttpRequest request);
    // Drops every outstanding request; their callbacks never run.
    void cancelAll();
    // Requests sent whose callbacks have not run yet.
    size_t outstanding() const { return callbacks_.size(); }
    // Answers waiting for the next frame.
    size_t answersWaiting() const;

    static constexpr double kDefaultConnect = 10;
    static constexpr double kDefaultTimeout = 30;
    static constexpr size_t kDefaultMaxBytes = 1u << 20;

private:
    struct Job;
    struct Done {
        unsigned long serial;
        HttpResponse response;
    };
    void startWorker();
    void run();
    void deliver();
    void ensureScheduled();
    void finishJob(Job& job, int curlResult);
    void post(unsigned long serial, HttpResponse r);

    double connectTimeout_ = kDefaultConnect, timeout_ = kDefaultTimeout;
    size_t maxBytes_ = kDefaultMaxBytes;

    // Main thread only: callbacks stay here so that nothing the game captured in them is
    // touched or destroyed on the worker.
    std::unordered_map<unsigned long, HttpCallback> callbacks_;
    unsigned long nextSerial_ = 1;

    // Shared with the worker, under mutex_.
    mutable std::mutex mutex_;
    std::deque<std::unique_ptr<Job>> queued_;
    std::vector<Done> done_;
    unsigned long cancelBefore_ = 0; // serials below it are dropped
    bool stopping_ = false;

    void* multi_ = nullptr; // CURLM*, used by the worker; the main thread only wakes it
    std::thread worker_;
};

} // namespace eng
