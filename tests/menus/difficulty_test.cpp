// The difficulty dialog over each of its buttons: the difficulty it sets, the loader it
// starts, the announcement, and the buttons it locks against a second choice.
#include "../gui/GuiTest.h"
#include "base/EventMng.h"
#include "battle/Game.h"
#include "gui/SceneMng.h"
#include "menus/DifficultyDlg.h"
#include "ui/MenuItem.h"

namespace {

class Heard : public eng::Ref, public EventObject {
public:
    bool processEvent(Event* e) override {
        senders.push_back(e->sender);
        payloads += e->data != nullptr;
        return false;
    }
    std::vector<eng::Ref*> senders;
    int payloads = 0;
};

eng::MenuItem* findItem(eng::Node* node, int tag) {
    for (eng::Node* c : node->getChildren()) {
        if (auto* item = dynamic_cast<eng::MenuItem*>(c); item && c->getTag() == tag) return item;
        if (eng::MenuItem* found = findItem(c, tag)) return found;
    }
    return nullptr;
}

class DifficultyTest : public GuiTest {};

} // namespace

TEST_F(DifficultyTest, EachButtonSetsItsDifficultyStartsTheLevelAndLocksTheOthers) {
    struct Case {
        int tag;
        int before;
        int expected;
    };
    const Case cases[] = {
        {1, DifficultyHard, DifficultyEasy},
        {2, DifficultyEasy, DifficultyNormal},
        {3, DifficultyEasy, DifficultyHard},
        {4, DifficultyNormal, DifficultyNormal}, // no such difficulty: left as it was
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        eng::Director::reset();
        EventMng::getInstance().clear();
        eng::Scene* scene = startScene();
        auto* heard = new Heard();
        AddEventListener(EventDifficultyChosen, heard);
        heard->release();
        Game::getInstance().setDifficulty(c.before);

        DifficultyDlg* dlg = DifficultyDlg::create();
        ASSERT_NE(dlg, nullptr);
        scene->addChild(dlg);
        ASSERT_NE(dlg->getContent(), nullptr);
        dlg->show();
        for (int t : {1, 2, 3})
            ASSERT_NE(findItem(dlg->getContent(), t), nullptr) << t;
        eng::Node* button = findItem(dlg->getContent(), c.tag);
        eng::Node* sender = button ? button : eng::Node::create();
        sender->setTag(c.tag);
        dlg->cbDifficulty(sender);

        EXPECT_EQ(Game::getInstance().difficulty(), c.expected);
        EXPECT_NE(eng::Director::instance().getNextScene(), nullptr); // the level loader
        ASSERT_EQ(heard->senders.size(), 1u);
        EXPECT_EQ(heard->senders[0], dlg);
        EXPECT_EQ(heard->payloads, 0);
        EXPECT_TRUE(findItem(dlg->getContent(), 1)->isEnabled());
        EXPECT_FALSE(findItem(dlg->getContent(), 2)->isEnabled());
        EXPECT_FALSE(findItem(dlg->getContent(), 3)->isEnabled());
    }
    Game::getInstance().setDifficulty(DifficultyNormal);
}

TEST_F(DifficultyTest, BackHidesTheDialog) {
    eng::Scene* scene = startScene();
    DifficultyDlg* dlg = DifficultyDlg::create();
    ASSERT_NE(dlg, nullptr);
    scene->addChild(dlg);
    dlg->show();
    EXPECT_TRUE(dlg->isShown());
    dlg->keyBackClicked();
    EXPECT_FALSE(dlg->isShown());
    EXPECT_FALSE(dlg->getContent()->isVisible());
}
