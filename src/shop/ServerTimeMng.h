#pragma once
// The game server's clock: asked for once at start (and again on request), then kept ticking
// locally on every frame. Event 133 tells the screens that an answer came.
#include "core/Ref.h"
#include "shop/ServerAddress.h"
#include <cstdint>
#include <string>

namespace eng {
class HttpClient;
struct HttpResponse;
} // namespace eng

// A date-time read from a server answer.
struct ServerDateTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    int64_t epoch = 0; // seconds since 1970-01-01 UTC
};

// Reads "YYYY-MM-DDTHH:MM:SS" starting at the first '2' of the text; anything after the
// seconds' digits is ignored. False, and nothing set, when a field is missing, not a number
// or out of range (the year 2000…9999, a day the month has, seconds up to 60).
bool parseServerDateTime(const std::string& text, ServerDateTime* out);
// Days-from-civil, valid for any proleptic Gregorian date.
int64_t utcSeconds(int year, int month, int day, int hour, int minute, int second);

class ServerTimeMng : public eng::Ref {
public:
    static ServerTimeMng* getInstance();

    // A longer answer is not a time.
    static constexpr size_t kMaxBody = 4096;
    static constexpr int kMaxRetries = 4;
    static constexpr float kFirstRetryDelay = 2;

    void requestTimeFromServer();
    void onGetServerTimeComplite(eng::HttpClient& client, const eng::HttpResponse& response);
    // False (and "no time" logged) when the text holds no date-time; the time is kept.
    bool setDateTime(const std::string& text);
    void update(float dt);

    int64_t getTime() const { return time_; }
    float getFraction() const { return fraction_; }
    int getYear() const { return year_; }
    int getMonth() const { return month_; }
    int getDay() const { return day_; }
    bool getHaveServTime() const { return haveServTime_; }
    const std::string& getOriginalServerTime() const { return raw_; }
    std::string getServerDate() const;
    void setTime(int64_t t) { time_ = t; }
    void setYear(int v) { year_ = v; }
    void setMonth(int v) { month_ = v; }
    void setDay(int v) { day_ = v; }

    // The base address the request goes to (tests point it at their own server).
    void setBaseUrl(const std::string& url) { baseUrl_ = url; }
    const std::string& baseUrl() const { return baseUrl_; }
    void setTimeouts(double connect, double read) {
        connectTimeout_ = connect;
        readTimeout_ = read;
    }
    int retriesUsed() const { return retry_.used(); }
    bool retryPending() const;
    // Back to the state at start; answers to earlier requests are dropped.
    void reset();

private:
    ServerTimeMng();
    void scheduleRetry();

    std::string raw_;
    int64_t time_ = 0;
    float fraction_ = 0;
    int year_ = 0, month_ = 0, day_ = 0;
    bool haveServTime_ = false;
    bool ticking_ = false;
    std::string baseUrl_;
    double connectTimeout_ = 3, readTimeout_ = 10;
    RetryPolicy retry_{kMaxRetries, kFirstRetryDelay};
    unsigned generation_ = 0;
};
