// The rating dialog on the end dialogs of a battle, by touch: on the first and third levels
// it comes up until the player rates; elsewhere only when the last one was a while ago. A
// player who gives up is asked for a review again on the next menu.
#include "hud/SavedBattleSupport.h"
#include "progress/RateWindow.h"
#include "progress/Review.h"
#include "ui/MenuItem.h"
#include <ctime>

namespace {

class RatingPrompt : public SavedBattleTest {
protected:
    void SetUp() override {
        SavedBattleTest::SetUp();
        ud_set_bool(false, "neverShow"); // not rated yet
        ud_set_bool(false, "goodReview");
    }
    static std::tm today() {
        std::time_t now = std::time(nullptr);
        std::tm t{};
        localtime_r(&now, &t);
        return t;
    }
    static RateWindow* rating(int dialog) {
        auto* d = dynamic_cast<EndLevel*>(DlgMng::getInstance().getDialog(dialog));
        return d ? d->rating() : nullptr;
    }
    static void collect(eng::Node* n, std::vector<eng::MenuItem*>& out) {
        if (!n) return;
        if (auto* item = dynamic_cast<eng::MenuItem*>(n)) out.push_back(item);
        for (eng::Node* c : n->getChildren())
            collect(c, out);
    }
};

TEST_F(RatingPrompt, TheFirstLevelsEndDialogsAskUntilALowRatingStopsIt) {
    ASSERT_NE(load(-1), nullptr); // level index 0
    castleFalls();
    RateWindow* r = rating(DlgDefeatRestart);
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(r->isVisible());
    std::tm t = today();
    EXPECT_EQ(ud_get_int("day", 0), t.tm_mday);
    // It sits over the restart offer: a touch on the offer's buttons reaches the stars first.
    std::vector<eng::MenuItem*> stars;
    collect(r, stars);
    ASSERT_GE(stars.size(), 5u);
    tapItem(stars[0]); // one star
    EXPECT_FALSE(r->isVisible());
    EXPECT_TRUE(ud_get_bool("neverShow", false));

    // Giving up: the defeat dialog asks no more, and the review question is due again.
    LevelMng::getInstance()->unlockLevel(2);
    Review::getInstance().show(); // asked once this run already
    auto* offer = dynamic_cast<DefeatRestart*>(DlgMng::getInstance().getDialog(DlgDefeatRestart));
    ASSERT_NE(offer, nullptr);
    EXPECT_FALSE(Review::getInstance().isNeedShow());
    tapItem(offer->content()->getChildren().at(1)); // Give up
    ASSERT_TRUE(DlgMng::getInstance().isShow(DlgDefeat));
    EXPECT_EQ(rating(DlgDefeat), nullptr);
    EXPECT_TRUE(Review::getInstance().isNeedShow());
}

TEST_F(RatingPrompt, OtherLevelsAskOnlyWhenTheLastPromptWasMoreThanADayAgo) {
    std::tm t = today();
    struct Case {
        const char* name;
        int daysBack; // the stored day, relative to today
        bool asks;
    };
    for (const Case& c :
         {Case{"today", 0, false}, Case{"yesterday", 1, false}, Case{"two days ago", 2, true}}) {
        SCOPED_TRACE(c.name);
        std::tm when = t;
        when.tm_mday -= c.daysBack;
        std::mktime(&when); // a month's first days count back into the month before
        RateWindow::markOpened(when);
        Game::getInstance().gameInfo()->setLevel(1);
        eng::Director::instance().runWithScene(eng::Scene::create());
        SceneMng::goLoaderLevel();
        ASSERT_NE(waitBattle(), nullptr);
        DlgMng::getInstance().show(DlgVictory);
        RateWindow* r = rating(DlgVictory);
        EXPECT_EQ(r != nullptr && r->isVisible(), c.asks);
        kill();
    }
}

} // namespace
