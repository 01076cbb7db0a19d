// Achievement texts after a language change, on the shipped package: the achievements, an open
// list and an open awards dialog all read the new language at once, and no progress is lost.
#include <gtest/gtest.h>
#include "../progress/ProgressTest.h"
#include "data/Stringss.h"
#include "data/StringsHost.h"
#include "menus/AchieveScr.h"
#include "menus/AwardsMenu.h"
#include "progress/AchieveMng.h"
#include "scene/Director.h"
#include "text/LabelTTF.h"
#include <vector>

namespace {

struct LanguageCase {
    const char* code;
    const char* firstName;    // the first achievement's name
    const char* slayerDesc;   // the second one's description, its count filled in
    const char* summaryStart; // the awards summary with nothing earned
};

const LanguageCase kLanguages[] = {
    {"de", "Erstes Blut", "Besiege 500 Gegner", "0 von "},
    {"ru", "Первая кровь", "Победите 500 врагов", "Получено 0 из "},
    {"en", "First Blood", "Defeat 500 enemies", "0 of "},
};

class AchieveLanguage : public ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        oldSource_ = setDeviceLanguageSource([] { return std::string("en"); });
        eng::FileUtils::instance().setSearchPaths({std::string(BH_ASSETS_DIR) + "/"});
        XmlDB::getInstance()->clear();
        Stringss::getInstance().reload();
        AchieveMng::getInstance()->reload();
    }
    void TearDown() override {
        if (awards_) awards_->onExit();
        if (list_) list_->onExit();
        awards_.reset();
        list_.reset();
        eng::Director::reset();
        setDeviceLanguageSource(oldSource_);
        ProgressTest::TearDown();
        Stringss::getInstance().reload();
        AchieveMng::getInstance()->reload();
        EventMng::getInstance().clear();
    }
    static void send(int id, void* data = nullptr) {
        Event e{id, nullptr, data};
        EventMng::getInstance().sendEvent(&e);
    }
    // As the options menu and the host do it: the strings switch, then the change is announced.
    static void switchTo(const char* code) {
        Stringss::getInstance().setLanguage(code);
        ASSERT_EQ(Stringss::getInstance().getLanguage(), code);
        send(EventLanguageChanged);
    }
    static Achieve* at(size_t i) { return AchieveMng::getInstance()->getAchieves().at(i); }

    AchieveScroller* openList() {
        list_ = AchieveScroller::create(
            NewScrollCfg::create(xml_child(xml_child(menuLayout("Achieve"), "Cfg"), "Scroll")));
        for (int i = 0; i < list_->itemCount(); ++i)
            list_->nextItem(i);
        list_->freeLabels();
        list_->onEnter();
        return list_.get();
    }
    // The name and description labels of an entry, in the order they were added.
    static std::vector<std::string> texts(eng::Node* entry) {
        std::vector<std::string> out;
        for (eng::Node* c : entry->getChildren())
            if (auto* l = dynamic_cast<eng::LabelTTF*>(c))
                if (c->getTag() == AchieveScroller::kTextTag) out.push_back(l->getString());
        return out;
    }

    DeviceLanguageSource oldSource_;
    eng::RefPtr<AchieveScroller> list_;
    eng::RefPtr<AwardsMenu> awards_;
};

TEST_F(AchieveLanguage, AchievementsAndTheOpenListFollowEachLanguage) {
    ASSERT_GE(AchieveMng::getInstance()->getAchieves().size(), 2u);
    ASSERT_EQ(at(0)->name(), "First Blood") << "the shipped first achievement";
    // Progress made before the change, and texts already read once (the description is cached).
    int kill[2] = {0, 0};
    for (int i = 0; i < 3; ++i)
        send(EventEnemyKilled, kill);
    EXPECT_EQ(at(1)->description(), "Defeat 500 enemies");
    ASSERT_TRUE(at(0)->isPerformed());
    float slayer = at(1)->openInPercent();
    ASSERT_GT(slayer, 0);

    AchieveScroller* list = openList();
    for (const LanguageCase& c : kLanguages) {
        SCOPED_TRACE(c.code);
        switchTo(c.code);
        EXPECT_EQ(at(0)->name(), c.firstName);
        EXPECT_EQ(at(0)->msgName(), c.firstName);
        EXPECT_EQ(at(1)->description(), c.slayerDesc);
        for (size_t i : {size_t(0), size_t(1)}) {
            eng::Node* entry = list->entryOf(at(i));
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(texts(entry), (std::vector<std::string>{at(i)->description(), at(i)->name()}));
        }
        EXPECT_TRUE(at(0)->isPerformed());
        EXPECT_FLOAT_EQ(at(1)->openInPercent(), slayer);
    }
}

TEST_F(AchieveLanguage, AnOpenAwardsDialogRewritesItsSummary) {
    awards_ = AwardsMenu::create();
    ASSERT_TRUE(awards_);
    awards_->onEnter();
    awards_->show();
    auto* summary =
        dynamic_cast<eng::LabelTTF*>(awards_->getContent()->getChildByTag(AwardsMenu::kSummaryTag));
    ASSERT_NE(summary, nullptr);
    for (const LanguageCase& c : kLanguages) {
        SCOPED_TRACE(c.code);
        switchTo(c.code);
        EXPECT_EQ(summary->getString(), AwardsMenu::summary());
        EXPECT_EQ(summary->getString().rfind(c.summaryStart, 0), 0u) << summary->getString();
    }
}

} // namespace
