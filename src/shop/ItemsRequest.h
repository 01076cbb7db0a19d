#pragma once
// Downloads a fresh items catalogue once at start and keeps it, scrambled, in the writable
// directory ("items"). The catalogue in memory stays the packaged one; a body that is not a
// catalogue is never written.
#include "core/Ref.h"
#include "shop/ServerAddress.h"
#include <string>

namespace eng {
class HttpClient;
struct HttpResponse;
} // namespace eng

class ItemsRequest : public eng::Ref {
public:
    static ItemsRequest* getInstance();

    static constexpr size_t kMaxBody = 1u << 20;
    static constexpr int kMaxRetries = 3;
    static constexpr float kFirstRetryDelay = 5;

    void queryItems();
    void onHttpRequestCompleted(eng::HttpClient& client, const eng::HttpResponse& response);

    static std::string getFileName() { return "items"; }
    static std::string getPath();
    // The document's address: the items server followed by the fixed path.
    std::string address() const { return baseUrl_ + "/android/Bramblehold/items.xml"; }

    // Whether bytes hold a catalogue worth keeping: XML text (no NUL byte) with an "items"
    // root and at least one "item" whose "id" is a positive number.
    static bool isItemsCatalogue(const void* data, size_t length);

    void setBaseUrl(const std::string& url) { baseUrl_ = url; }
    void setTimeouts(double connect, double read) {
        connectTimeout_ = connect;
        readTimeout_ = read;
    }
    int retriesUsed() const { return retry_.used(); }
    void reset();

private:
    ItemsRequest();
    std::string baseUrl_;
    double connectTimeout_ = 3, readTimeout_ = 10;
    RetryPolicy retry_{kMaxRetries, kFirstRetryDelay};
    unsigned generation_ = 0;
};
