// The review question through the host and the rating dialog: when the question is due, how
// the host's answers count it down, and what each star records.
#include "ProgressTest.h"
#include "platform/PlatformTestSupport.h"
#include "progress/RateWindow.h"
#include "progress/Review.h"

namespace {

// Sets up a recording host, whose calls list keeps each request to the platform as text, and a
// game of three levels whose third can be locked. Review is a singleton and outlives a test, so
// its state is read afresh with reload() after the store has been changed.
class ReviewTest : public ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        previous_ = setPlatformHost(&host);
        // Whatever an earlier test left in the queue is dropped first, so the drain() calls below
        // run only what this test posted.
        eng::MainThread::instance().clear();
        eng::MainThread::instance().bindToCurrentThread();
        game("<game><Levels><Level id='1'/><Level id='2'/><Level id='3'/></Levels></game>");
        openThirdLevel(true);
    }
    void TearDown() override {
        eng::MainThread::instance().clear();
        setPlatformHost(previous_);
        ProgressTest::TearDown();
        // Reloaded last, after the base has torn its store down, so that this test's count is not
        // carried into the next test.
        Review::getInstance().reload();
    }
    // A new run with the third level open or locked.
    void openThirdLevel(bool open) {
        // The key stores "locked", hence the negation. It is written out before start(), because
        // the new run reads the file. A failed ASSERT_TRUE leaves only this helper: the start and
        // the reload are skipped, but the calling test goes on.
        ud_set_bool(!open, "lvl_3_locked");
        ASSERT_TRUE(ud_serialize());
        start();
        Review::getInstance().reload();
    }
    int asks() const {
        int n = 0;
        // rfind with position 0 can match only at the very start, so this is a prefix test, and
        // its bool adds 0 or 1 to the count.
        for (const std::string& c : host.calls)
            n += c.rfind("Bramblehold.showReview(", 0) == 0;
        return n;
    }

    RecordingHost host;

private:
    PlatformHost* previous_ = nullptr;
};

} // namespace

TEST_F(ReviewTest, TheQuestionIsAskedOnlyWhenDueWithAsksLeftAndTheThirdLevelOpen) {
    struct Case {
        bool thirdOpen;
        int storedCount; // -1: key missing
        bool expected;
    };
    const Case cases[] = {
        {true, -1, true}, // a new player: 8 asks
        {false, -1, false}, {true, 1, true}, {true, 0, false}, {false, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "open " << c.thirdOpen << " count " << c.storedCount);
        // The store keeps the count of the case before, so a case with -1 has to remove the key
        // for reload() to fall back on the default of 8.
        if (c.storedCount >= 0)
            ud_set_int(c.storedCount, "askReviewCount");
        else
            xml_remove(UserData::getInstance().find("askReviewCount"));
        openThirdLevel(c.thirdOpen);
        host.calls.clear(); // what the stores asked the host while reading
        Review& r = Review::getInstance();
        EXPECT_EQ(r.askCount(), c.storedCount >= 0 ? c.storedCount : Review::kDefaultAskCount);
        EXPECT_EQ(r.isNeedShow(), c.expected);
        // show() returns true in the cases where nothing is asked as well, so its result cannot
        // tell whether the question went out. The recorded calls can.
        EXPECT_TRUE(r.show());
        ASSERT_EQ(asks(), c.expected ? 1 : 0);
        if (c.expected) {
            // The list was cleared above and the ASSERT_EQ has proved that it is not empty, so
            // index 0 exists. The question must be the first call made.
            EXPECT_EQ(
                host.calls[0].rfind("Bramblehold.showReview(\"alert_review_title\", \"alert_review_yes\", "
                                    "\"alert_review_later\", \"alert_review_no\")",
                                    0),
                0u)
                << host.calls[0];
        }
    }
}

TEST_F(ReviewTest, OnceARunUntilTheDefeatDialogMakesItDueAgain) {
    Review& r = Review::getInstance();
    EXPECT_TRUE(r.show());
    EXPECT_TRUE(r.show()); // the next menu visit
    EXPECT_EQ(asks(), 1);
    // Showing the question uses up its turn for the run. needShow() gives the turn back without a
    // new run.
    r.needShow();
    EXPECT_TRUE(r.show());
    EXPECT_EQ(asks(), 2);
    // A new run asks again; the host never answered, so the count is as it was.
    openThirdLevel(true);
    // Two questions went out and the count is still 8: an answer lowers it, asking does not.
    EXPECT_EQ(r.askCount(), Review::kDefaultAskCount);
    EXPECT_TRUE(r.isNeedShow());
}

TEST_F(ReviewTest, AMenuAsksThreeSecondsAfterRunOnlyWhileDue) {
    eng::Node* node = eng::Node::create();
    auto cb = ENG_SCHEDULE(eng::Node::update);
    Review::getInstance().run(node, cb);
    EXPECT_TRUE(node->isScheduled(cb));
    eng::Node* other = eng::Node::create();
    // Locking the third level makes the question not due. A second node is needed for the check,
    // because the first still holds its schedule.
    openThirdLevel(false);
    Review::getInstance().run(other, cb);
    EXPECT_FALSE(other->isScheduled(cb));
}

TEST_F(ReviewTest, HostAnswersCountDownAndAreKeptThroughTheNativeCall) {
    struct Case {
        std::vector<int> answers;
        int expected;
    };
    // Each case starts from 8. Answers 1 and 2 end the asking at once, while 0, 3 and 5 each take
    // one off. So {3, 0, 5} gives 7, 6, 5, and {0, 2, 0} gives 7, 0 and then stays at 0.
    const Case cases[] = {
        {{1}, 0},
        {{2}, 0},
        {{0}, 7},
        {{3, 0, 5}, 5},
        {{0, 0, 0, 0, 0, 0, 0}, 1},
        {{0, 0, 0, 0, 0, 0, 0, 0}, 0},    // the eighth later ends it
        {{0, 0, 0, 0, 0, 0, 0, 0, 3}, 0}, // and it never goes below zero
        {{0, 2, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "answers " << c.answers.size() << " expected " << c.expected);
        // The case before saved its own count, so the full 8 is put back and openThirdLevel()
        // writes it out and reloads it.
        ud_set_int(Review::kDefaultAskCount, "askReviewCount");
        openThirdLevel(true);
        for (int a : c.answers) {
            HostEntry::reviewResult(a); // what the host's answer reaches, on the game thread
            // Draining inside the loop applies each answer before the next one is sent.
            eng::MainThread::instance().drain();
        }
        EXPECT_EQ(Review::getInstance().askCount(), c.expected);
        // Saved at once: a new run reads the same count.
        start();
        Review::getInstance().reload();
        EXPECT_EQ(Review::getInstance().askCount(), c.expected);
        EXPECT_EQ(Review::getInstance().isNeedShow(), c.expected > 0);
    }
}

TEST_F(ReviewTest, LowStarsNeverOpenTheStoreAndHighStarsOpenItOnce) {
    RateWindow* low = RateWindow::create();
    ASSERT_NE(low, nullptr);
    // The test holds its own reference, so the dialog can still be asked isShown() after the star
    // has closed it. release() at the end gives it back.
    low->retain();
    low->show();
    low->cbBadStar(nullptr);
    EXPECT_FALSE(low->isShown());
    // A low star records only that the dialog must not come back. goodReview stays false, which
    // keeps the two outcomes apart in the store.
    EXPECT_TRUE(ud_get_bool("neverShow", false));
    EXPECT_FALSE(ud_get_bool("goodReview", false));
    for (const std::string& c : host.calls)
        EXPECT_EQ(c.find("openUrl"), std::string::npos) << c;
    low->release();

    RateWindow* high = RateWindow::create();
    ASSERT_NE(high, nullptr);
    high->retain();
    high->show();
    high->cbGoodStar(nullptr);
    high->cbGoodStar(nullptr); // a second tap on the way out
    EXPECT_TRUE(ud_get_bool("goodReview", false));
    // The calls from the low dialog are still in the list. The loop above found no openUrl among
    // them, so what is counted here comes from the two taps on the high one.
    int opened = 0;
    for (const std::string& c : host.calls)
        if (c.find("openUrl") != std::string::npos) {
            ++opened;
            // The quotes are part of the search, so the address must be the whole argument and not
            // just the beginning of a longer one.
            EXPECT_NE(c.find("\"" + RateWindow::storeUrl() + "\""), std::string::npos) << c;
        }
    EXPECT_EQ(opened, 1);
    EXPECT_NE(RateWindow::storeUrl().find("/store/apps/details?id=com.wrenfold.Bramblehold1"),
              std::string::npos);
    high->release();
}

TEST_F(ReviewTest, TheRatingDialogIsDueAfterTheFirstAndThirdLevelsOrOnAnotherDay) {
    // tm_year counts from 1900 and tm_mon from 0, so month 11 is December. The stored values in
    // the cases use the same scale.
    std::tm today{};
    today.tm_year = 126;
    today.tm_mon = 11;
    today.tm_mday = 25;
    struct Case {
        const char* name;
        int level;
        int year, month, day; // stored; -1: none stored
        bool rated;
        bool expected;
    };
    // Levels are counted from 0, so 0 and 2 are due even on the same day, and level 1 shows the
    // date rule alone. Against day 25, a stored 24 is not yet due but 23 is. A different month or
    // year is enough even when the day number matches.
    const Case cases[] = {
        {"first level", 0, 126, 11, 25, false, true},  {"third level", 2, 126, 11, 25, false, true},
        {"same day", 1, 126, 11, 25, false, false},    {"next day", 1, 126, 11, 24, false, false},
        {"two days on", 1, 126, 11, 23, false, true},  {"other month", 1, 126, 10, 25, false, true},
        {"other year", 1, 125, 11, 25, false, true},   {"never opened", 1, -1, -1, -1, false, true},
        {"rated already", 0, -1, -1, -1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The store is shared by the cases, so a date or a neverShow left by one would decide the
        // next.
        for (const char* k : {"year", "month", "day", "goodReview", "neverShow"})
            xml_remove(UserData::getInstance().find(k));
        if (c.year >= 0) {
            std::tm last{};
            last.tm_year = c.year;
            last.tm_mon = c.month;
            last.tm_mday = c.day;
            RateWindow::markOpened(last);
        }
        // Set on level 0 with no stored date, where the dialog would otherwise be due, so the flag
        // is seen to override both reasons.
        if (c.rated) ud_set_bool(true, "neverShow");
        EXPECT_EQ(RateWindow::isDue(c.level, today), c.expected);
    }
}
