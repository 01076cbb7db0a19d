/*
 * Fetches the items document over HTTP, checks it and stores it for later use. queryItems() sends
 * the request, and onHttpRequestCompleted() either schedules another try, gives up, or validates
 * the body, writes the file and announces it with an event. A generation counter ties callbacks
 * and delayed retries to the current round, so reset() can abandon whatever is still under way.
 */
#include "shop/ItemsRequest.h"
#include "base/CALog.h"
#include "base/Event.h"
#include "base/EventMng.h"
#include "base/HostServices.h"
#include "data/FS.h"
#include "data/Xml.h"
#include "files/FileUtils.h"
#include "net/HttpClient.h"
#include "scene/Director.h"
#include <cstring>

ItemsRequest* ItemsRequest::getInstance() {
    // Never destroyed: answers may reach it until exit.
    static ItemsRequest* req = new ItemsRequest();
    return req;
}

ItemsRequest::ItemsRequest() : baseUrl_(getItemsServerUrl()) {}

std::string ItemsRequest::getPath() {
    return eng::FileUtils::instance().getWritablePath() + getFileName();
}

void ItemsRequest::queryItems() {
    CALog("queryItems");
    std::string url = address();
    // Checked before anything is sent; a refused address ends the round without using up a retry.
    if (!isAllowedServerAddress(url)) {
        CALog("items: address refused");
        return;
    }
    eng::HttpRequest req;
    req.url = url;
    req.tag = "GET items";
    req.connectTimeout = connectTimeout_;
    req.timeout = readTimeout_;
    req.maxResponseBytes = kMaxBody;
    unsigned gen = generation_;
    // The number is captured by value: if reset() has raised generation_ in the meantime, the late
    // answer is dropped.
    req.callback = [this, gen](eng::HttpClient& c, const eng::HttpResponse& r) {
        if (gen == generation_) onHttpRequestCompleted(c, r);
    };
    eng::HttpClient::getInstance().send(std::move(req));
    CALog("items: Download from %s has started", url.c_str());
}

bool ItemsRequest::isItemsCatalogue(const void* data, size_t length) {
    if (!data || !length) return false;
    // XML text holds no NUL byte; the parser would stop there and keep half a body.
    if (std::memchr(data, 0, length)) return false;
    XmlNode root = xml_parse_buffer(data, length);
    bool ok = false;
    // One "item" with a positive id is enough, and the loop stops there; the other entries are not
    // checked.
    if (root && xml_is_valid(root) && xml_name(root) && std::string(xml_name(root)->c_str()) == "items")
        for (XmlNode e = xml_child(root, "item"); e && !ok; e = xml_next(e))
            ok = xml_txt_int(xml_child(e, "id"), 0) > 0;
    if (root) xml_free(root);
    return ok;
}

void ItemsRequest::onHttpRequestCompleted(eng::HttpClient& client, const eng::HttpResponse& response) {
    (void)client;
    CALog("request completed");
    if (!response.tag.empty()) CALog("%s: Connection finished!", response.tag.c_str());
    CALog("response code: %ld", response.responseCode);
    // Only a request that got no response at all is retried. One that was answered but did not
    // succeed ends the round below.
    if (!response.hasResponse()) {
        CALog("error buffer: %s", response.error.c_str());
        // While online the waits are 5, 10 and 20 seconds, then -1 ends it. Offline, -1 is used
        // directly and the retry count stays as it was.
        float delay = isInternetConnected() ? retry_.next() : -1;
        if (delay < 0) {
            CALog("items: no more tries");
            return;
        }
        unsigned gen = generation_;
        eng::Director::instance().getScheduler().schedule(
            this, "retry",
            [this, gen](float) {
                if (gen == generation_) queryItems();
            },
            0, 1, delay);
        return;
    }
    if (!response.succeeded) {
        CALog("response failed");
        CALog("error buffer: %s", response.error.c_str());
        return;
    }
    CALog("data recieved");
    CALog("data length: %zu", response.body.size());
    if (!isItemsCatalogue(response.body.data(), response.body.size())) {
        CALog("items: not a catalogue, kept the packaged one");
        return;
    }
    // Parsed a second time because isItemsCatalogue() frees its own tree; from here each way out
    // must free root.
    XmlNode root = xml_parse_buffer(response.body.data(), response.body.size());
    CALog("data parsed");
    // encodeXmlFile replaces the file atomically: a failed write leaves the old one whole.
    if (!FS::encodeXmlFile(getPath(), root)) {
        CALog("items: could not be stored");
        xml_free(root);
        return;
    }
    CALog("data encoded");
    // Sent only once the file is stored, so a listener can count on the new copy being in place.
    Event e{EventRemoteItemsLoaded, this, nullptr};
    EventMng::getInstance().sendEvent(&e);
    CALog("event sent");
    xml_free(root);
    CALog("xml data freed");
}

void ItemsRequest::reset() {
    // Raising the number disarms requests still in flight, which unscheduling alone would not
    // reach.
    ++generation_;
    if (eng::Director::exists()) eng::Director::instance().getScheduler().unscheduleAllForTarget(this);
    baseUrl_ = getItemsServerUrl();
    connectTimeout_ = 3;
    readTimeout_ = 10;
    retry_.reset();
}
