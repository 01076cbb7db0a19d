/*
 * Asks the game server for the time, checks the text that comes back and keeps a count of seconds
 * running from it. An answer goes through onGetServerTimeComplite to setDateTime, which stores the
 * date, sends the time event and starts the per-frame update. A request that gets no answer is
 * repeated through the scheduler within the limits of the retry policy. Request and retry
 * callbacks carry the generation number they were made with, so reset() cuts them off by raising
 * that number.
 */
#include "shop/ServerTimeMng.h"
#include "base/CALog.h"
#include "base/Event.h"
#include "base/EventMng.h"
#include "base/HostServices.h"
#include "net/HttpClient.h"
#include "scene/Director.h"
#include <climits>
#include <cmath>

namespace {

// Reads at most maxDigits digits (at least one) followed by sep (or, for sep 0, by anything
// that is not a digit).
bool readField(const std::string& s, size_t* pos, size_t maxDigits, char sep, int* out) {
    // Works on copies, so the caller's position and value change only when the whole field,
    // separator included, has matched.
    size_t i = *pos;
    int v = 0;
    size_t n = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        // One digit too many fails the field at once, which also bounds v: with at most four
        // digits it cannot overflow.
        if (++n > maxDigits) return false;
        v = v * 10 + (s[i] - '0');
        ++i;
    }
    if (n == 0) return false;
    if (sep) {
        if (i >= s.size() || s[i] != sep) return false;
        ++i;
    }
    *pos = i;
    *out = v;
    return true;
}

bool isLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysInMonth(int y, int m) {
    static const int d[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : d[m - 1];
}

} // namespace

int64_t utcSeconds(int year, int month, int day, int hour, int minute, int second) {
    // Years are counted from March, so the leap day comes last and one formula gives the month
    // lengths. For 2000-03-01 y is 2000, era 5, and yoe, mp and doy are 0, so days is 5 * 146097 -
    // 719468 = 11017, the days since 1970-01-01.
    int64_t y = int64_t(year) - (month <= 2 ? 1 : 0);
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    int64_t mp = (month + 9) % 12;
    int64_t doy = (153 * mp + 2) / 5 + day - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    int64_t days = era * 146097 + doe - 719468;
    return days * 86400 + int64_t(hour) * 3600 + int64_t(minute) * 60 + second;
}

bool parseServerDateTime(const std::string& text, ServerDateTime* out) {
    size_t pos = text.find('2');
    if (pos == std::string::npos) return false;
    ServerDateTime t;
    if (!readField(text, &pos, 4, '-', &t.year) || !readField(text, &pos, 2, '-', &t.month) ||
        !readField(text, &pos, 2, 'T', &t.day) || !readField(text, &pos, 2, ':', &t.hour) ||
        !readField(text, &pos, 2, ':', &t.minute) || !readField(text, &pos, 2, 0, &t.second))
        return false;
    // The month is tested before daysInMonth uses it as a table index. Hours, minutes and seconds
    // need no lower bound, because readField takes digits only.
    if (t.year < 2000 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > daysInMonth(t.year, t.month) ||
        t.hour > 23 || t.minute > 59 || t.second > 60)
        return false;
    t.epoch = utcSeconds(t.year, t.month, t.day, t.hour, t.minute, t.second);
    *out = t;
    return true;
}

ServerTimeMng* ServerTimeMng::getInstance() {
    // Never destroyed: answers and the ticking may reach it until exit.
    static ServerTimeMng* mng = new ServerTimeMng();
    return mng;
}

ServerTimeMng::ServerTimeMng() : baseUrl_(getGameServerUrl()) {
    eng::HttpClient::getInstance().setTimeoutForConnect(3);
    eng::HttpClient::getInstance().setTimeoutForRead(10);
}

void ServerTimeMng::requestTimeFromServer() {
    std::string url = baseUrl_ + "/v1/time/";
    if (!isAllowedServerAddress(url)) {
        CALog("server time: address refused");
        return;
    }
    eng::HttpRequest req;
    req.url = url;
    req.headers.push_back("Content-Type: application/json; charset=utf-8");
    req.tag = "get server time";
    req.connectTimeout = connectTimeout_;
    req.timeout = readTimeout_;
    req.maxResponseBytes = kMaxBody;
    unsigned gen = generation_;
    req.callback = [this, gen](eng::HttpClient& c, const eng::HttpResponse& r) {
        if (gen == generation_) onGetServerTimeComplite(c, r);
    };
    eng::HttpClient::getInstance().send(std::move(req));
}

void ServerTimeMng::onGetServerTimeComplite(eng::HttpClient& client, const eng::HttpResponse& response) {
    (void)client;
    CALog("server data completed");
    // Only a request without an answer is retried, and only while there is a connection; an answer
    // with an error status ends the attempt.
    if (!response.hasResponse()) {
        CALog("server time: no answer (%s)", response.error.c_str());
        if (isInternetConnected()) scheduleRetry();
        return;
    }
    if (!response.succeeded) {
        CALog("server time: request failed, code %ld", response.responseCode);
        return;
    }
    retry_.reset();
    if (setDateTime(response.bodyText())) haveServTime_ = true;
}

void ServerTimeMng::scheduleRetry() {
    float delay = retry_.next();
    if (delay < 0) {
        CALog("server time: giving up after %d retries", retry_.max());
        return;
    }
    unsigned gen = generation_;
    eng::Director::instance().getScheduler().schedule(
        this, "retry",
        [this, gen](float) {
            if (gen == generation_) requestTimeFromServer();
        },
        0, 1, delay);
}

bool ServerTimeMng::retryPending() const {
    return eng::Director::exists() &&
           eng::Director::instance().getScheduler().isScheduled(const_cast<ServerTimeMng*>(this), "retry");
}

bool ServerTimeMng::setDateTime(const std::string& text) {
    ServerDateTime t;
    if (!parseServerDateTime(text, &t)) {
        CALog("server time: no time in the answer (%zu bytes)", text.size());
        return false;
    }
    raw_.clear();
    for (char c : text)
        if (c != '"' && c != '/') raw_ += c;
    year_ = t.year;
    month_ = t.month;
    day_ = t.day;
    time_ = t.epoch;
    // The event points at time_ itself, so the new time must be stored before it is sent.
    Event e{EventServerTimeReceived, nullptr, &time_};
    EventMng::getInstance().sendEvent(&e);
    if (!ticking_) {
        ticking_ = true;
        eng::Director::instance().getScheduler().scheduleUpdate(
            this, [this](float dt) { update(dt); }, INT_MIN);
    }
    return true;
}

void ServerTimeMng::update(float dt) {
    // Whole seconds move into time_ and the rest waits for the next frame: 0.75 plus a dt of 0.5
    // gives 1.25, so one second is added and 0.25 stays.
    fraction_ += dt;
    float whole = std::floor(fraction_);
    time_ += int64_t(whole);
    fraction_ -= whole;
}

std::string ServerTimeMng::getServerDate() const {
    // Without a 'T' find gives npos and the whole text is returned; before the first answer that
    // is an empty string.
    return raw_.substr(0, raw_.find('T'));
}

void ServerTimeMng::reset() {
    ++generation_;
    if (eng::Director::exists()) eng::Director::instance().getScheduler().unscheduleAllForTarget(this);
    raw_.clear();
    time_ = 0;
    fraction_ = 0;
    year_ = month_ = day_ = 0;
    haveServTime_ = false;
    ticking_ = false;
    baseUrl_ = getGameServerUrl();
    connectTimeout_ = 3;
    readTimeout_ = 10;
    retry_.reset();
}
