// The fortune wheel's rules: when a spin is due, which prizes a spin offers and which can be
// won, that a spin always ends, that it is booked in one write, and the video spin.
#include "../platform/PlatformTestSupport.h"
#include "../progress/ProgressTest.h"
#include "core/Random.h"
#include "gui/SceneMng.h"
#include "gui/WaitDlg.h"
#include "shop/FortuneWheel.h"
#include <algorithm>
#include <set>

namespace {
// Gems 500 and 502 and charges 230 can be won again and again; 7 and the hero only once.
const char* const kCatalogue = R"(<items>
  <item><id>7</id><price>5</price><name>seven</name></item>
  <item><id>8</id><price>5</price></item>
  <item><id>230</id><type>4</type><give AbilBloodlust="3"/></item>
  <item><id>234</id><price>250</price></item>
  <item><id>500</id><type>4</type><consumable>0</consumable><give gem="5"/></item>
  <item><id>502</id><type>4</type><consumable>0</consumable><give gem="10"/></item>
  <item><id>212</id><price>100</price></item>
  <item><id>213</id><price>100</price></item>
  <item><id>111</id><price>60</price></item>
  <item><id>112</id><price>60</price></item>
</items>)";

const char* const kLevels = "<game><Levels><Level id='1'><File>a</File></Level>"
                            "<Level id='2' item='212'><File>b</File></Level>"
                            "<Level id='3' item='213'><File>c</File></Level></Levels></game>";

std::vector<int> ids(const FortuneList& list, bool winnableOnly = false) {
    std::vector<int> v;
    for (const auto& fi : list)
        if (!winnableOnly || fi->getCanWin()) v.push_back(fi->getItem()->getItemID());
    return v;
}
} // namespace

class FortuneTest : public ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        previous_ = setPlatformHost(&host);
        package("items", kCatalogue);
        game(kLevels);
        start();
        FortuneWheel::setClock([this] { return clock; });
        eng::randomSeed(3);
    }
    void TearDown() override {
        if (FortuneWheel* w = FortuneWheel::current()) w->removeFromParent();
        eng::Director::reset();
        FortuneWheel::setClock({});
        setPlatformHost(previous_);
        ProgressTest::TearDown();
    }
    void fortune(const std::string& xml) {
        package("fortune", xml);
        XmlDB::getInstance()->clear();
    }
    void spun(int count, int64_t secondsAgo, bool watched = false) {
        ud_set_int(count, "twistNumCount");
        ud_set_string(std::to_string(clock - secondsAgo).c_str(), "last_twist");
        ud_set_bool(watched, "watchedVideo");
    }
    // The wheel opened over a running screen, as goFortune does, with its first frame run.
    FortuneWheel* open() {
        eng::Director& d = eng::Director::instance();
        if (!d.getRunningScene()) {
            d.runWithScene(eng::Scene::create());
            d.step(0.1f);
        }
        SceneMng::goFortune();
        d.step(0.1f);
        return FortuneWheel::current();
    }
    static void run(float seconds) {
        for (float t = 0; t < seconds; t += 0.25f)
            eng::Director::instance().step(0.25f);
    }

    RecordingHost host;
    int64_t clock = 5000000000; // past 2038: the time needs more than 32 bits

private:
    PlatformHost* previous_ = nullptr;
};

TEST_F(FortuneTest, ASpinIsDueByTheClockTheCountAndTheVideo) {
    const struct {
        int count;
        int64_t secondsAgo;
        bool watched;
        int state;
    } rows[] = {
        {0, 0, false, FortuneWheel::StateWait},
        {0, 599, false, FortuneWheel::StateWait},
        {0, 600, false, FortuneWheel::StateFree},
        {1, 3600, false, FortuneWheel::StateFree},   // the second spin is free too
        {2, 600, false, FortuneWheel::StateVideo},   // from the third on, a video
        {2, 600, true, FortuneWheel::StateFree},     // … which unlocks one spin
        {2, 10, true, FortuneWheel::StateWait},      // but never before the time
        {3, -7200, false, FortuneWheel::StateVideo}, // the clock set back: due, not a long wait
        {0, -1, false, FortuneWheel::StateFree},
    };
    for (const auto& r : rows) {
        spun(r.count, r.secondsAgo, r.watched);
        EXPECT_EQ(FortuneWheel::fortuneState(), r.state) << r.count << " " << r.secondsAgo;
        EXPECT_EQ(FortuneWheel::needShowFortune(), r.state != FortuneWheel::StateWait);
        int64_t left = r.secondsAgo >= 0 && r.secondsAgo < 600 ? 600 - r.secondsAgo : 0;
        EXPECT_EQ(FortuneWheel::secondsToNextSpin(), left) << r.secondsAgo;
    }
    // A time written by an older build as a plain int reads the same; text that is no number
    // counts as never spun.
    ud_set_int(1700000000, "last_twist");
    EXPECT_EQ(FortuneWheel::lastTwist(), 1700000000);
    ud_set_int(3, "twistNumCount");
    ud_set_string("soon", "last_twist");
    EXPECT_EQ(FortuneWheel::lastTwist(), 0);
    EXPECT_EQ(FortuneWheel::fortuneState(), FortuneWheel::StateVideo);

    EXPECT_EQ(FortuneWheel::formatCountdown(600), "00:10:00");
    EXPECT_EQ(FortuneWheel::formatCountdown(3 * 3600 + 62), "03:01:02");
    EXPECT_EQ(FortuneWheel::formatCountdown(-5), "00:00:00");
}

TEST_F(FortuneTest, EachSpinTakesItsPrizeSetAndLeavesOutWhatIsOwnedOrUnknown) {
    fortune("<fortune><twist><item canWin='true'>7</item><item>500</item></twist>"
            "<twist><item>map</item><item win='2'>map</item><item lose='1'>map</item><item>tower</item>"
            "<item>nonsense</item><item>999</item><item> 8 </item></twist></fortune>");
    XmlNode doc = XmlDB::getInstance()->getDoc(XmlDBFortune);
    ASSERT_NE(doc, nullptr);
    FortuneList first = FortuneWheel::itemsForSpin(doc, 0);
    EXPECT_EQ(ids(first), (std::vector<int>{7, 500}));
    EXPECT_EQ(ids(first, true), (std::vector<int>{7}));

    // The last set serves every later spin. "map" is the first map not owned, and only once its
    // level was won (and lost) often enough; "tower" a tower not owned.
    for (int spin : {1, 2, 40}) {
        std::vector<int> got = ids(FortuneWheel::itemsForSpin(doc, spin));
        ASSERT_EQ(got.size(), 3u) << spin;
        EXPECT_EQ(got[0], 212);
        EXPECT_TRUE(got[1] == 111 || got[1] == 112) << got[1];
        EXPECT_EQ(got[2], 8);
    }
    ud_set_int(2, "lvl_win2");
    ud_set_int(1, "lvl_defeat2");
    EXPECT_EQ(ids(FortuneWheel::itemsForSpin(doc, 1)).size(), 5u);

    ItemMng::getInstance()->getItemByID(7)->buy();
    ItemMng::getInstance()->getItemByID(212)->buy();
    ItemMng::getInstance()->getItemByID(111)->buy();
    EXPECT_EQ(ids(FortuneWheel::itemsForSpin(doc, 0)), (std::vector<int>{500}));
    std::vector<int> later = ids(FortuneWheel::itemsForSpin(doc, 1));
    EXPECT_EQ(later, (std::vector<int>{213, 112, 8}))
        << "level 3 has no wins: its map waits for win='0' only";
    ItemMng::getInstance()->getItemByID(112)->buy();
    EXPECT_EQ(ids(FortuneWheel::itemsForSpin(doc, 1)), (std::vector<int>{213, 8})) << "every tower owned";
}

TEST_F(FortuneTest, TheWinnableSectorsFollowTheHeroSpinTheGemsAndTheSureFallback) {
    const struct {
        const char* set;
        int count;
        bool heroOwned;
        std::vector<int> winnable;
    } rows[] = {
        // The hero's spin: the hero and nothing else.
        {"<item canWin='true'>500</item><item>234</item><item>7</item>", 120, false, {234}},
        // Owned, the hero is gone and the set's own flags hold.
        {"<item canWin='true'>500</item><item>234</item><item>7</item>", 120, true, {500}},
        // Nothing marked: the last gem prize in document order.
        {"<item>7</item><item>500</item><item>502</item><item>8</item>", 4, false, {502}},
        // Nothing marked and no gems: the wheel is filled up with a gem prize, and that wins.
        {"<item>7</item><item>8</item>", 4, false, {500}},
        // The hero's spin without the hero on the wheel: still a prize that can be won.
        {"<item>7</item><item>230</item>", 120, false, {230}},
    };
    for (const auto& r : rows) {
        fortune(std::string("<fortune><twist>") + r.set + "</twist></fortune>");
        ud_set_bool(r.heroOwned, "item_234_purchased");
        ItemMng::getInstance()->createItems();
        spun(r.count, 600);
        FortuneWheel* wheel = open();
        ASSERT_NE(wheel, nullptr) << r.set;
        ASSERT_EQ(wheel->getSectors().size(), 8u) << "always eight sectors: " << r.set;
        std::vector<int> won = ids(wheel->getSectors(), true);
        std::sort(won.begin(), won.end());
        won.erase(std::unique(won.begin(), won.end()), won.end());
        EXPECT_EQ(won, r.winnable) << r.set;
        EXPECT_TRUE(wheel->haveWinItem()) << r.set;
        wheel->cbClose(nullptr);
        eng::Director::instance().step(0.1f);
    }
}

TEST_F(FortuneTest, AWheelWithNothingToWinNeitherHangsNorPays) {
    // No repeatable prize anywhere in the catalogue, and nothing marked.
    package("items", "<items><item><id>7</id></item><item><id>8</id></item></items>");
    start();
    fortune("<fortune><twist><item>7</item><item>8</item></twist></fortune>");
    spun(0, 600);
    FortuneWheel* wheel = open();
    ASSERT_NE(wheel, nullptr);
    EXPECT_FALSE(wheel->haveWinItem());
    wheel->cbTwist(nullptr);
    EXPECT_EQ(wheel->getWonItem(), nullptr);
    EXPECT_FALSE(ItemMng::getInstance()->isPurchased(7));
    EXPECT_EQ(ud_get_int("twistNumCount", -1), 0) << "a spin that cannot end is not counted";

    // A winner only further down a long set ends up on the wheel, whatever the shuffle.
    std::string set;
    for (int i = 0; i < 11; ++i)
        set += "<item>230</item>";
    package("items", kCatalogue);
    start();
    fortune("<fortune><twist>" + set + "<item canWin='true'>7</item></twist></fortune>");
    for (uint64_t seed = 0; seed < 20; ++seed) {
        eng::randomSeed(seed);
        wheel->updateWheel();
        ASSERT_TRUE(wheel->haveWinItem()) << seed;
    }
}

TEST_F(FortuneTest, ASpinPaysCountsAndTimesInOneWriteAndTheArrowStopsOnThePrize) {
    fortune("<fortune><twist><item>7</item><item canWin='true'>502</item><item>230</item></twist></fortune>");
    spun(0, 600);
    int gems = Profile::getInstance()->getGear();
    FortuneWheel* wheel = open();
    ASSERT_NE(wheel, nullptr);
    ASSERT_NE(wheel->getDialog(), nullptr);
    wheel->cbTwist(nullptr);
    ASSERT_NE(wheel->getWonItem(), nullptr);
    EXPECT_EQ(wheel->getWonItem()->getItemID(), 502);

    // On disk at once, before the arrow has moved.
    std::string file = plain(ud());
    EXPECT_NE(file.find("<twistNumCount>1</twistNumCount>"), std::string::npos) << file;
    EXPECT_NE(file.find("<last_twist>5000000000</last_twist>"), std::string::npos) << file;
    EXPECT_NE(file.find("<watchedVideo>"), std::string::npos) << file;
    EXPECT_NE(file.find("<gem>" + std::to_string(gems + 10) + "</gem>"), std::string::npos) << file;
    EXPECT_FALSE(UserData::getInstance().isDirty());
    EXPECT_EQ(wheel->getState(), FortuneWheel::StateWait);
    EXPECT_FALSE(wheel->getDialog()->isShown()) << "the prize shows when the arrow stops";

    wheel->cbTwist(nullptr); // during the spin
    EXPECT_EQ(ud_get_int("twistNumCount", -1), 1);
    run(FortuneWheel::kSpinTime + FortuneWheel::kSpinDelay + 0.5f);
    ASSERT_TRUE(wheel->getDialog()->isShown());
    EXPECT_EQ(wheel->getDialog()->getPrize(), wheel->getWonItem());
    EXPECT_NEAR(std::fmod(wheel->getArrow()->getRotation(), 360.f), wheel->getWonSector() * 45 + 22, 0.5f);
    EXPECT_EQ(FortuneArrow::sectorOf(wheel->getArrow()->getRotation()), (wheel->getWonSector() + 7) % 8)
        << "the light is on the sector sprite under the arrow";
}

TEST_F(FortuneTest, AVideoUnlocksOneSpinAndOfflineTheHostSaysSo) {
    fortune("<fortune><twist><item canWin='true'>500</item></twist></fortune>");
    spun(2, 600);
    FortuneWheel* wheel = open();
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(wheel->getState(), FortuneWheel::StateVideo);
    WaitDlg* wait = wheel->getWaitDialog();
    ASSERT_NE(wait, nullptr);

    host.answers["checkInternets"] = answerBool(false);
    wheel->cbTwist(nullptr);
    ASSERT_FALSE(host.calls.empty());
    EXPECT_EQ(host.calls.back().rfind("Bramblehold.showAlert(0, 0, ", 0), 0u) << host.calls.back();
    EXPECT_FALSE(wait->isShown());

    host.answers["checkInternets"] = answerBool(true);
    host.answers["isSponsorPayVideoAvalible"] = answerBool(true);
    host.calls.clear();
    wheel->cbTwist(nullptr);
    EXPECT_TRUE(wait->isShown());
    EXPECT_NE(std::find(host.calls.begin(), host.calls.end(), "Bramblehold.showSponsorPayVideo() ()V"),
              host.calls.end());

    Event failed = CreateEvent(EventVideoFailed);
    SendEvent(&failed);
    EXPECT_FALSE(wait->isShown());
    EXPECT_EQ(wheel->getState(), FortuneWheel::StateVideo);

    Event rewarded = CreateEvent(EventVideoRewarded);
    SendEvent(&rewarded);
    EXPECT_EQ(wheel->getState(), FortuneWheel::StateFree);
    EXPECT_TRUE(ud_get_bool("watchedVideo", false));
    wheel->cbTwist(nullptr);
    EXPECT_EQ(ud_get_int("twistNumCount", -1), 3);
    EXPECT_FALSE(ud_get_bool("watchedVideo", true)) << "one video, one spin";
    EXPECT_EQ(FortuneWheel::fortuneState(), FortuneWheel::StateWait);
}
