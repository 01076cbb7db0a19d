// The difficulty dialog over each of its buttons: the difficulty it sets, the loader it
// starts, the announcement, and the buttons it locks against a second choice.
#include "../gui/GuiTest.h"
#include "base/EventMng.h"
#include "battle/Game.h"
#include "gui/SceneMng.h"
#include "hud/HelpPages.h"
#include "menus/DifficultyDlg.h"
#include "ui/MenuItem.h"

namespace {

// Keeps each event's sender in order of arrival and adds 1 to `payloads` when the event carried
// data, so a case can demand one announcement, from the dialog, without a payload.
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

// Depth-first search that tests a child before going below it; the first menu item with the tag
// wins. `node` itself is not tested, and null means no item carries the tag.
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
        int start; // a new game from the main menu shows the tutorial pages again
    };
    // In the first three rows `before` differs from `expected`, so a handler that set nothing
    // would fail.
    const Case cases[] = {
        {1, DifficultyHard, DifficultyEasy, GameStartNew},
        {2, DifficultyEasy, DifficultyNormal, GameStartNone},
        {3, DifficultyEasy, DifficultyHard, GameStartResume},
        {4, DifficultyNormal, DifficultyNormal, GameStartRestart}, // no such difficulty: left as it was
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // A next scene or a listener left by the previous case would blur the checks below, so
        // each case starts afresh.
        eng::Director::reset();
        EventMng::getInstance().clear();
        eng::Scene* scene = startScene();
        auto* heard = new Heard();
        AddEventListener(EventDifficultyChosen, heard);
        // The test gives up its own reference yet reads `heard` further down, so it relies on the
        // event manager holding the listener.
        heard->release();
        Game::getInstance().setDifficulty(c.before);
        Game::getInstance().setGameStart(c.start);
        GameHelpMng::getInstance()->reset(false);

        DifficultyDlg* dlg = DifficultyDlg::create();
        ASSERT_NE(dlg, nullptr);
        scene->addChild(dlg);
        ASSERT_NE(dlg->getContent(), nullptr);
        dlg->show();
        for (int t : {1, 2, 3})
            ASSERT_NE(findItem(dlg->getContent(), t), nullptr) << t;
        eng::Node* button = findItem(dlg->getContent(), c.tag);
        // When no button has the tag, as with 4, a bare node stands in, because the handler is
        // called directly with a sender and no touch takes part.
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
        EXPECT_EQ(GameHelpMng::getInstance()->getPage(1)->isNeedShow(), c.start == GameStartNew);
    }
    // `Game` is shared with the tests that run later, so both settings are put back.
    Game::getInstance().setDifficulty(DifficultyNormal);
    Game::getInstance().setGameStart(GameStartNone);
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
    // No frame runs between the key and this check, so hiding has to take effect at once.
    EXPECT_FALSE(dlg->getContent()->isVisible());
}
