/*
 * Runs HTTP transfers on one worker thread and hands the results back to the main thread. send()
 * files the callback under a serial number and queues a Job; run() moves queued jobs into the curl
 * multi handle, and finishJob() turns each ended transfer into a response. post() puts responses
 * into done_, which deliver() empties from the scheduler, matching them to callbacks by serial.
 * The queues and cancel state are shared under mutex_, while callbacks_ is touched without a lock
 * and so must stay on the main thread.
 */
#include "net/HttpClient.h"
#include "scene/Director.h"
#include <cctype>
#include <curl/curl.h>
#include <mutex>

namespace eng {

namespace {
const char* const kDeliverKey = "eng.http.deliver";

HttpClient*& sharedSlot() {
    static HttpClient* c = nullptr;
    return c;
}

bool webScheme(const std::string& url) {
    auto starts = [&](const char* p) {
        size_t i = 0;
        for (; p[i]; ++i)
            if (i >= url.size() || std::tolower((unsigned char)url[i]) != p[i]) return false;
        return url.size() > i;
    };
    return starts("http://") || starts("https://");
}

// Clamped to 1 ms at least, because libcurl reads a timeout of 0 as "use the default", and to one
// day at most (86,400,000 ms), which fits a 32-bit long.
long millis(double s) {
    double ms = s * 1000.0;
    if (ms < 1) return 1;
    if (ms > 24.0 * 3600 * 1000) return 24l * 3600 * 1000;
    return long(ms);
}
} // namespace

// One transfer with everything libcurl points into. It stays at one heap address, held by
// unique_ptr, because the easy handle keeps raw pointers to the job, its error buffer and its
// body.
struct HttpClient::Job {
    unsigned long serial = 0;
    std::string url, tag, body;
    HttpRequest::Method method = HttpRequest::Method::Get;
    std::vector<std::string> headers;
    long connectMs = 0, totalMs = 0;
    size_t cap = 0;

    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    std::vector<uint8_t> data;
    bool tooLarge = false;
    char errbuf[CURL_ERROR_SIZE] = {};

    // The easy handle must already be out of the multi handle when this runs.
    ~Job() {
        if (easy) curl_easy_cleanup(easy);
        if (headerList) curl_slist_free_all(headerList);
    }

    static size_t onData(char* p, size_t size, size_t n, void* user) {
        Job* j = static_cast<Job*>(user);
        size_t len = size * n;
        // data never grows past cap, so the subtraction cannot wrap. With a cap of 100 and 90
        // bytes held, a piece of 10 is taken and one of 11 aborts.
        if (len > j->cap - j->data.size()) {
            j->tooLarge = true;
            return 0; // aborts the transfer
        }
        j->data.insert(j->data.end(), p, p + len);
        return len;
    }

    // False leaves a half-built job, whose destructor frees whatever was made.
    bool setUp() {
        easy = curl_easy_init();
        if (!easy) return false;
        for (auto& h : headers) {
            if (h.find_first_of("\r\n") != std::string::npos) continue;
            // On failure the old list is still in headerList, so it gets freed; assigning the
            // result directly would lose it.
            curl_slist* l = curl_slist_append(headerList, h.c_str());
            if (!l) return false;
            headerList = l;
        }
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
        // Keeps libcurl from using signals for timeouts, which does not work with threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errbuf);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Job::onData);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, totalMs);
        // Stops early when the server announces a larger size; onData() catches bodies whose
        // length is not known beforehand.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, (curl_off_t)cap);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
        if (headerList) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList);
        if (method == HttpRequest::Method::Post) {
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, (curl_off_t)body.size());
            // libcurl does not copy these bytes, so body must stay unchanged until the transfer
            // ends.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.c_str());
        }
        return true;
    }
};

HttpClient& HttpClient::getInstance() {
    HttpClient*& c = sharedSlot();
    if (!c) c = new HttpClient();
    return *c;
}

void HttpClient::destroyInstance() {
    HttpClient*& c = sharedSlot();
    HttpClient* old = c;
    // The slot is emptied before the release, so a getInstance() call during teardown makes a new
    // client instead of returning the dying one.
    c = nullptr;
    if (old) old->release();
}

HttpClient::HttpClient() {
    // Not thread-safe in libcurl, so done once, from the main thread, before any worker.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The order matters: raise the flag, wake the worker, join it, and only then free the multi handle
// it was using. The scheduled lambda holds a bare this, so it is removed too.
HttpClient::~HttpClient() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        queued_.clear();
        done_.clear();
    }
    if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
    if (worker_.joinable()) worker_.join();
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
    callbacks_.clear();
    if (Director::exists()) Director::instance().getScheduler().unscheduleAllForTarget(this);
}

size_t HttpClient::answersWaiting() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return done_.size();
}

void HttpClient::ensureScheduled() {
    // Checked on every send: the director (and its scheduler) may have been replaced since.
    Scheduler& s = Director::instance().getScheduler();
    if (!s.isScheduled(this, kDeliverKey))
        s.schedule(
            this, kDeliverKey, [this](float) { deliver(); }, 0);
}

void HttpClient::post(unsigned long serial, HttpResponse r) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A transfer may finish just as it is cancelled; the check under the lock keeps its answer out
    // of done_.
    if (stopping_ || serial < cancelBefore_) return;
    done_.push_back(Done{serial, std::move(r)});
}

void HttpClient::send(HttpRequest req) {
    unsigned long serial = nextSerial_++;
    callbacks_[serial] = std::move(req.callback);
    ensureScheduled();

    // Refusals take the same route as real answers, so the callback runs in a later frame and
    // never inside send().
    auto fail = [&](const char* why) {
        HttpResponse r;
        r.url = req.url;
        r.tag = req.tag;
        r.error = why;
        post(serial, std::move(r));
    };
    if (!webScheme(req.url)) return fail("only http and https addresses are allowed");
    // The worker starts with the first request that passes the URL check. multi_ is set before the
    // thread exists, so the worker can read it without a lock.
    if (!multi_) {
        multi_ = curl_multi_init();
        if (!multi_) return fail("cannot start the HTTP client");
        worker_ = std::thread(&HttpClient::run, this);
    }

    auto job = std::make_unique<Job>();
    job->serial = serial;
    // The strings are moved only here, after the last fail(), which still reads url and tag.
    job->url = std::move(req.url);
    job->tag = std::move(req.tag);
    job->body = std::move(req.body);
    job->method = req.method;
    job->headers = std::move(req.headers);
    job->connectMs = millis(req.connectTimeout > 0 ? req.connectTimeout : connectTimeout_);
    job->totalMs = millis(req.timeout > 0 ? req.timeout : timeout_);
    job->cap = req.maxResponseBytes ? req.maxResponseBytes : maxBytes_;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queued_.push_back(std::move(job));
    }
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void HttpClient::cancelAll() {
    callbacks_.clear();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Covers what the worker already holds: after serials 1 to 4 this becomes 5, so those four
        // are dropped and the next request, number 5, goes through.
        cancelBefore_ = nextSerial_;
        queued_.clear();
        done_.clear();
    }
    if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

// Runs on the worker. A completed transfer keeps its body even when the status is not 2xx, so a
// 404 page can still be read; a failed transfer gives an error and no body.
void HttpClient::finishJob(Job& job, int result) {
    HttpResponse r;
    r.url = job.url;
    r.tag = job.tag;
    long code = 0;
    curl_easy_getinfo(job.easy, CURLINFO_RESPONSE_CODE, &code);
    r.responseCode = code;
    CURLcode res = CURLcode(result);
    if (job.tooLarge || res == CURLE_FILESIZE_EXCEEDED) {
        r.error = "response larger than " + std::to_string(job.cap) + " bytes";
    } else if (res != CURLE_OK) {
        r.error = job.errbuf[0] ? job.errbuf : curl_easy_strerror(res);
    } else {
        r.body = std::move(job.data);
        if (code >= 200 && code < 300)
            r.succeeded = true;
        else
            r.error = "HTTP status " + std::to_string(code);
    }
    post(job.serial, std::move(r));
}

// Each pass takes over new jobs, drops cancelled ones, advances the transfers, collects the
// finished ones and then sleeps. The mutex is held only for the swap, so send() does not wait on
// network work.
void HttpClient::run() {
    CURLM* multi = static_cast<CURLM*>(multi_);
    std::unordered_map<CURL*, std::unique_ptr<Job>> running;
    auto dropRunning = [&](unsigned long before) {
        for (auto it = running.begin(); it != running.end();) {
            if (it->second->serial >= before) {
                ++it;
                continue;
            }
            // Detached first, because erasing the entry destroys the job and with it the easy
            // handle.
            curl_multi_remove_handle(multi, it->first);
            it = running.erase(it);
        }
    };
    for (;;) {
        std::deque<std::unique_ptr<Job>> incoming;
        unsigned long cancelBefore;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_) break;
            incoming.swap(queued_);
            cancelBefore = cancelBefore_;
        }
        dropRunning(cancelBefore);
        for (auto& job : incoming) {
            if (!job->setUp() || curl_multi_add_handle(multi, job->easy) != CURLM_OK) {
                HttpResponse r;
                r.url = job->url;
                r.tag = job->tag;
                r.error = "cannot set up the request";
                post(job->serial, std::move(r));
                continue;
            }
            CURL* e = job->easy;
            running.emplace(e, std::move(job));
        }
        int active = 0;
        curl_multi_perform(multi, &active);
        int left = 0;
        while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
            if (m->msg != CURLMSG_DONE) continue;
            // Copied out now, since the message is no longer valid once its handle is removed.
            CURL* e = m->easy_handle;
            CURLcode res = m->data.result;
            auto it = running.find(e);
            if (it == running.end()) continue;
            curl_multi_remove_handle(multi, e);
            finishJob(*it->second, res);
            running.erase(it);
        }
        // Sleeps until there is socket activity, a wakeup or one second has passed. A wakeup sent
        // before the poll begins still ends it at once, so a job queued just after the swap is not
        // delayed.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    dropRunning(~0ul);
}

void HttpClient::deliver() {
    std::vector<Done> ready;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Swapped out so that callbacks run without the lock and may call send() or cancelAll()
        // themselves.
        ready.swap(done_);
    }
    // A callback may drop the last reference to this client.
    retain();
    for (auto& d : ready) {
        auto it = callbacks_.find(d.serial);
        if (it == callbacks_.end()) continue; // cancelled
        // Taken out of the map before the call, so outstanding() no longer counts it and a send()
        // from inside the callback cannot disturb the entry in use.
        HttpCallback cb = std::move(it->second);
        callbacks_.erase(it);
        if (cb) cb(*this, d.response);
    }
    // Tested after the callbacks, as one of them may have sent a new request that still needs this
    // schedule.
    if (callbacks_.empty()) Director::instance().getScheduler().unschedule(this, kDeliverKey);
    release();
}

} // namespace eng
