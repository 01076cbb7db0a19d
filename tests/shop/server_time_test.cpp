/*
 * Checks the requests the game sends to its servers: parsing the time text, fetching the time and
 * the item catalogue over HTTP, and reading timing values from a local data file. A request test
 * points a singleton at a test server, sends the request, steps the director until the answer is
 * delivered, then looks at state, events, log or stored file. Retry waits run on stepped frames
 * and not on real time, so long waits cost little. The singletons outlive a test, so the fixture
 * resets them and gives back the host and writable path it replaced.
 */
#include <gtest/gtest.h>
#include "../data/DataTest.h"
#include "base/EventMng.h"
#include "base/PlatformHost.h"
#include "data/FS.h"
#include "data/Scramble.h"
#include "net/HttpClient.h"
#include "scene/Director.h"
#include "shop/ItemsRequest.h"
#include "shop/ServerData.h"
#include "shop/ServerTimeMng.h"
#include "support/LocalHttpServer.h"
#include "support/TestLog.h"
#include <thread>

namespace {

// Reports every host call as found, but gives true just for checkInternets while online is set.
// Clearing online makes the game see no connection, which turns the time retries off.
class ConnectivityHost : public PlatformHost {
public:
    bool online = true;
    HostResult call(const char*, const char* method, const char*, const std::vector<HostArg>&) override {
        HostResult r;
        r.found = true;
        r.b = std::string(method) == "checkInternets" && online;
        return r;
    }
};

// Paths the test did not answer: the slow time answers only when the server stops.
LocalHttpServer::Reply slowTime(LocalHttpServer& server, const LocalHttpServer::Request& r) {
    if (r.path != "/slow/v1/time/") return LocalHttpServer::reply(404, "no such page");
    server.waitForStop();
    return LocalHttpServer::reply(200, "\"2014-05-20T13:45:07\"");
}

// Listens for both the time and the catalogue event, so count is their sum within a test. A
// payload is read as int64_t, so an event that carries another type must not reach this counter;
// without a payload, seen keeps its old value.
struct EventCounter : eng::Ref, EventObject {
    int count = 0;
    int64_t seen = 0;
    bool processEvent(Event* e) override {
        ++count;
        if (e->data) seen = *static_cast<int64_t*>(e->data);
        return false;
    }
};

class ServerRequestTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        ASSERT_TRUE(server_.ok());
        savedWritable_ = eng::FileUtils::instance().getWritablePath();
        ::mkdir((dir_ + "home").c_str(), 0755);
        ::mkdir((dir_ + "home/files").c_str(), 0755);
        // One folder deeper than home, because the game data file is looked up beside files, at
        // home/gameData.dat, and not inside it.
        eng::FileUtils::instance().setWritablePath(dir_ + "home/files/");
        previousHost_ = setPlatformHost(&host_);
        events_ = eng::RefPtr<EventCounter>::adopt(new EventCounter);
        AddEventListener(EventServerTimeReceived, events_.get());
        AddEventListener(EventRemoteItemsLoaded, events_.get());
        ServerTimeMng::getInstance()->setTimeouts(1, 2);
        ItemsRequest::getInstance()->setTimeouts(1, 2);
    }
    void TearDown() override {
        // Requests go first, so that no late answer reaches a manager that has just been reset.
        eng::HttpClient::getInstance().cancelAll();
        ServerTimeMng::getInstance()->reset();
        ItemsRequest::getInstance()->reset();
        EventMng::getInstance().clear();
        setPlatformHost(previousHost_);
        eng::FileUtils::instance().setWritablePath(savedWritable_);
        DataTest::TearDown();
    }
    // Frames of 1/8 s until every request is answered (real waiting only for the network).
    bool answerAll() {
        auto& c = eng::HttpClient::getInstance();
        // At most 2000 rounds, about 4 s of sleeping at 2 ms each, so a stuck request fails the
        // test instead of hanging it.
        for (int i = 0; i < 2000 && c.outstanding(); ++i) {
            // Frames run just when an answer is ready, so waiting on the network does not use up
            // game time, in which the retry waits are measured.
            if (c.answersWaiting())
                eng::Director::instance().step(0.125f);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return c.outstanding() == 0;
    }
    // Runs whole frames and rounds up: 0.3 s becomes three frames, 0.375 s. The 1e-4 of slack
    // keeps a rounding error in seconds from adding a frame.
    void step(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 0.125f)
            eng::Director::instance().step(0.125f);
    }

    LocalHttpServer server_{slowTime};
    // Handed out as a raw pointer in SetUp, so TearDown must put previousHost_ back before this
    // object dies.
    ConnectivityHost host_;
    PlatformHost* previousHost_ = nullptr;
    std::string savedWritable_;
    eng::RefPtr<EventCounter> events_;
};

} // namespace

TEST(ServerDateTime, ReadsOnlyWellFormedDateTimes) {
    // Epochs take the date and time as UTC: 2014-05-20 is day 16210 since 1970, and 16210 * 86400
    // + 49507 gives 1400593507. The second row shows that surrounding text, a fraction and a Z do
    // not change the result, the third that 2096 counts as a leap year.
    const struct {
        const char* text;
        bool ok;
        int year, month, day;
        int64_t epoch;
    } cases[] = {
        {"\"2014-05-20T13:45:07\"", true, 2014, 5, 20, 1400593507},
        {"{\"time\":\"2014-05-20T13:45:07.250Z\"}", true, 2014, 5, 20, 1400593507},
        {"2096-02-29T23:59:59", true, 2096, 2, 29, 3981398399},
        {"", false, 0, 0, 0, 0},
        {"no digits here", false, 0, 0, 0, 0},
        {"\"1999-05-20T13:45:07\"", false, 0, 0, 0, 0},      // the first '2' is not the year's
        {"2014/05/20 13:45:07", false, 0, 0, 0, 0},          // other separators
        {"2014-05-20", false, 0, 0, 0, 0},                   // no time of day
        {"2014-05-20T13:45:", false, 0, 0, 0, 0},            // no seconds
        {"2014-13-20T13:45:07", false, 0, 0, 0, 0},          // month
        {"2014-04-31T13:45:07", false, 0, 0, 0, 0},          // day past the month
        {"2015-02-29T13:45:07", false, 0, 0, 0, 0},          // not a leap year
        {"2014-05-20T24:00:00", false, 0, 0, 0, 0},          // hour
        {"2014-05-20T13:60:00", false, 0, 0, 0, 0},          // minute
        {"2014-05-20T13:45:99", false, 0, 0, 0, 0},          // second
        {"2099999999999-05-20T13:45:07", false, 0, 0, 0, 0}, // a year that overflows
        {"2014-0000000000005-20T13:45:07", false, 0, 0, 0, 0},
    };
    for (auto& c : cases) {
        ServerDateTime t;
        // A marker to show that a refused text leaves the output untouched: year must still be -1
        // afterwards.
        t.year = -1;
        EXPECT_EQ(c.ok, parseServerDateTime(c.text, &t)) << c.text;
        if (!c.ok) {
            EXPECT_EQ(-1, t.year) << c.text;
            continue;
        }
        EXPECT_EQ(c.year, t.year) << c.text;
        EXPECT_EQ(c.month, t.month) << c.text;
        EXPECT_EQ(c.day, t.day) << c.text;
        EXPECT_EQ(c.epoch, t.epoch) << c.text;
    }
}

TEST_F(ServerRequestTest, AGoodAnswerSetsTheTimeWhichThenTicks) {
    server_.answer("/good/v1/time/", 200, "\"2014-05-20T13:45:07\"");
    auto* mng = ServerTimeMng::getInstance();
    // The manager appends /v1/time/ to this base, which gives the path answered above.
    mng->setBaseUrl(server_.base("/good"));
    mng->requestTimeFromServer();
    ASSERT_TRUE(answerAll());

    EXPECT_TRUE(mng->getHaveServTime());
    EXPECT_EQ(2014, mng->getYear());
    EXPECT_EQ(5, mng->getMonth());
    EXPECT_EQ(20, mng->getDay());
    EXPECT_EQ("2014-05-20", mng->getServerDate());
    EXPECT_EQ("2014-05-20T13:45:07", mng->getOriginalServerTime());
    EXPECT_EQ(1, events_->count);
    EXPECT_EQ(1400593507, events_->seen);

    // The clock ticks from the answer on: 2.5 s of frames give 2 whole seconds.
    int64_t at = mng->getTime();
    for (int i = 0; i < 5; ++i)
        eng::Director::instance().step(0.5f);
    EXPECT_EQ(at + 2, mng->getTime());
    // The half second left over is kept towards the next one; a clock that dropped it would run
    // slow.
    EXPECT_FLOAT_EQ(0.5f, mng->getFraction());

    // A second answer replaces the time; the clock is not started twice.
    server_.answer("/good/v1/time/", 200, "2020-01-01T00:00:00");
    mng->requestTimeFromServer();
    ASSERT_TRUE(answerAll());
    // Measured from the new answer over a single frame of 1 s: a clock scheduled twice would move
    // on by 2.
    int64_t t0 = mng->getTime();
    eng::Director::instance().step(1.0f);
    EXPECT_EQ(t0 + 1, mng->getTime());
    EXPECT_EQ(2, events_->count);
}

TEST_F(ServerRequestTest, BadAnswersGiveNoTime) {
    // Each row is an answer that arrives but must not set the time. The huge row starts with a
    // valid time and fails on length, 21 characters plus kMaxBody spaces; the missing row has a
    // valid body and fails on its code.
    const struct {
        const char* name;
        int code;
        std::string body;
        const char* logged;
    } cases[] = {
        {"nodigit", 200, "{\"time\":\"soon\"}", "no time in the answer"},
        {"separators", 200, "\"2014 05 20 13 45 07\"", "no time in the answer"},
        {"range", 200, "\"2014-05-32T13:45:07\"", "no time in the answer"},
        {"empty", 200, "", "no time in the answer"},
        {"huge", 200, "\"2014-05-20T13:45:07\"" + std::string(ServerTimeMng::kMaxBody, ' '),
         "request failed"},
        {"missing", 404, "\"2014-05-20T13:45:07\"", "request failed, code 404"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        ServerTimeMng::getInstance()->reset();
        ServerTimeMng::getInstance()->setTimeouts(1, 2);
        std::string prefix = std::string("/") + c.name;
        server_.answer(prefix + "/v1/time/", c.code, c.body);
        // Made anew in each round, so a message logged for an earlier row cannot satisfy this one.
        CapturedLog log;
        ServerTimeMng::getInstance()->setBaseUrl(server_.base(prefix));
        ServerTimeMng::getInstance()->requestTimeFromServer();
        ASSERT_TRUE(answerAll());
        EXPECT_FALSE(ServerTimeMng::getInstance()->getHaveServTime());
        EXPECT_EQ(0, ServerTimeMng::getInstance()->getTime());
        EXPECT_TRUE(log.contains(c.logged));
        // An answer that came is not asked for again.
        EXPECT_FALSE(ServerTimeMng::getInstance()->retryPending());
    }
    EXPECT_EQ(0, events_->count);
}

TEST_F(ServerRequestTest, NoAnswerRetriesABoundedNumberOfTimesWithGrowingWaits) {
    auto* mng = ServerTimeMng::getInstance();
    // Here the connection is refused and no answer arrives at all; unlike a bad answer, this is
    // the case that is retried.
    mng->setBaseUrl(LocalHttpServer::refusedBase());
    mng->requestTimeFromServer();
    ASSERT_TRUE(answerAll());
    std::vector<float> waits;
    // The two limits, 10 rounds and 100 s of game time, end the test should the retries never
    // stop.
    for (int round = 0; round < 10 && mng->retryPending(); ++round) {
        float waited = 0;
        // Steps one frame at a time until the retry is no longer pending, so each wait is measured
        // to 1/8 s.
        while (mng->retryPending() && waited < 100) {
            step(0.125f);
            waited += 0.125f;
        }
        waits.push_back(waited);
        ASSERT_TRUE(answerAll());
    }
    ASSERT_EQ(size_t(ServerTimeMng::kMaxRetries), waits.size());
    for (size_t i = 1; i < waits.size(); ++i)
        EXPECT_GT(waits[i], waits[i - 1]);
    EXPECT_FALSE(mng->getHaveServTime());

    // Offline, a missing answer is not asked for again at all.
    mng->reset();
    host_.online = false;
    mng->setBaseUrl(LocalHttpServer::refusedBase());
    mng->requestTimeFromServer();
    ASSERT_TRUE(answerAll());
    EXPECT_FALSE(mng->retryPending());
}

TEST_F(ServerRequestTest, ASlowServerTimesOutWithoutHangingTheGame) {
    // Offline, so the timeout is not followed by a retry.
    host_.online = false;
    CapturedLog log;
    auto* mng = ServerTimeMng::getInstance();
    // Far below the 4 s or so that answerAll waits, because the server holds this request until it
    // stops and the client's timeout has to end it.
    mng->setTimeouts(0.2, 0.4);
    mng->setBaseUrl(server_.base("/slow"));
    mng->requestTimeFromServer();
    // Frames keep running while the request waits.
    eng::Director::instance().step(0.125f);
    // The frame returned with the request still open, so stepping does not wait for the network.
    EXPECT_EQ(1u, eng::HttpClient::getInstance().outstanding());
    ASSERT_TRUE(answerAll());
    EXPECT_FALSE(mng->getHaveServTime());
    EXPECT_TRUE(log.contains("server time: no answer"));
}

TEST(ServerAddresses, OnlyHttpsOrTheLoopbackServer) {
    EXPECT_TRUE(isAllowedServerAddress("https://api.example.org/v1/time/"));
    EXPECT_TRUE(isAllowedServerAddress("http://127.0.0.1:8080/v1/time/"));
    EXPECT_FALSE(isAllowedServerAddress("http://api.example.org/v1/time/"));
    // The host has to match as a whole: this one merely begins with the loopback address.
    EXPECT_FALSE(isAllowedServerAddress("http://127.0.0.1.example.org/v1/time/"));
    EXPECT_FALSE(isAllowedServerAddress("file:///etc/passwd"));
    EXPECT_FALSE(isAllowedServerAddress("https://"));
    // rfind with position 0 tries the start of the string and nowhere else, so 0 means the prefix
    // is there and a miss gives npos.
    EXPECT_EQ(0u, getGameServerUrl().rfind("https://", 0));
    EXPECT_EQ(0u, getItemsServerUrl().rfind("https://", 0));
}

namespace {
// A small valid catalogue: the root is items and its item has a numeric id. The cut row below
// takes the first 40 characters, which end at the opening bracket of the price tag.
const char* kCatalogue = "<items><item><id>230</id><type>4</type><price>15</price></item></items>";
}

TEST_F(ServerRequestTest, OnlyACatalogueIsStoredAndAFailureKeepsTheOldFile) {
    // The rows share one stored file, so the good row has to stay last: after it, decoding would
    // find a file for rows that expect none. The nul row states its length because its bytes go on
    // past the NUL: 38 for a complete catalogue, the NUL and 4 more make 43.
    const struct {
        const char* name;
        int code;
        std::string body;
        bool stored;
    } cases[] = {
        {"html", 404, "<html><body>gone</body></html>", false},
        {"text", 200, "service unavailable", false},
        {"root", 200, "<shop><item><id>1</id></item></shop>", false},
        {"noitem", 200, "<items><note>none</note></items>", false},
        {"badid", 200, "<items><item><id>zero</id></item></items>", false},
        {"cut", 200, std::string(kCatalogue).substr(0, 40), false},
        {"nul", 200, std::string("<items><item><id>5</id></item></items>\0<x/>", 43), false},
        {"good", 200, kCatalogue, true},
    };
    auto* req = ItemsRequest::getInstance();
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string base = std::string("/") + c.name;
        server_.answer(base + "/android/Bramblehold/items.xml", c.code, c.body);
        req->setBaseUrl(server_.base(base));
        int before = events_->count;
        req->queryItems();
        ASSERT_TRUE(answerAll());
        XmlNode stored = FS::decodeXmlFile(ItemsRequest::getPath(), "items");
        EXPECT_EQ(c.stored, stored != nullptr);
        EXPECT_EQ(c.stored ? before + 1 : before, events_->count);
        // The decoded tree belongs to the caller, who has to free it.
        if (stored) xml_free(stored);
    }
    // A bad body after a good one leaves the stored catalogue whole.
    server_.answer("/late/android/Bramblehold/items.xml", 200, "<items>");
    req->setBaseUrl(server_.base("/late"));
    req->queryItems();
    ASSERT_TRUE(answerAll());
    XmlNode stored = FS::decodeXmlFile(ItemsRequest::getPath(), "items");
    ASSERT_NE(nullptr, stored);
    // Still the id from the good row. The unfinished answer came with code 200, so the body has to
    // be checked before the old file is replaced.
    EXPECT_EQ(230, xml_txt_int(xml_child(xml_child(stored, "item"), "id"), 0));
    xml_free(stored);
}

TEST_F(ServerRequestTest, TheItemsDownloadStopsAskingAfterItsTries) {
    auto* req = ItemsRequest::getInstance();
    req->setBaseUrl(LocalHttpServer::refusedBase());
    req->queryItems();
    // Each round lets the open request fail, then runs eight times the first retry delay, so a
    // wait no longer than that ends within the round. After 20 rounds the count must stand at
    // kMaxRetries with nothing open.
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(answerAll());
        step(ItemsRequest::kFirstRetryDelay * 8);
    }
    ASSERT_TRUE(answerAll());
    EXPECT_EQ(ItemsRequest::kMaxRetries, req->retriesUsed());
    EXPECT_EQ(0u, eng::HttpClient::getInstance().outstanding());
}

TEST_F(ServerRequestTest, GameDataFileGivesTheWheelTimingWithDefaults) {
    EXPECT_EQ(dir_ + "home/gameData.dat", serverDataPath());
    // No file has been written yet, so both values are the defaults.
    ServerData d = getServerData();
    EXPECT_EQ(600, d.twistTime);
    EXPECT_EQ(120, d.twistHero);

    std::string xml = "<gameData><TwistHero>7</TwistHero></gameData>";
    // Unless the build uses plain XML, the text is scrambled in place, at the same length, before
    // it is written.
    if (!scramble::kPlainXml) FS::xorData(&xml[0], xml.size());
    writeFile("home/gameData.dat", xml);
    // The one element given replaces its default, while the missing one leaves twistTime at 600.
    d = getServerData();
    EXPECT_EQ(600, d.twistTime);
    EXPECT_EQ(7, d.twistHero);
}
