// The help screen drawn offscreen from the shipped content: its first picture page, the page
// counter, a swipe to the next page and the way back.
#include "MenuScreenSupport.h"
#include "app/Hooks.h"
#include "gui/SceneMng.h"
#include "hud/HelpDialog.h"

namespace {

class HelpScreen : public MenuScreens {};

TEST_F(HelpScreen, PagesSwipeAndTheCounterFollows) {
    installHooks();
    setCurScene(SceneMainMenu);
    SceneMng::goHelp();
    frames(10);
    HelpDialog* help = screen<HelpDialog>();
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(help->isLoaded());
    frames(2);
    shoot("help_screen.png");
    auto* counter = dynamic_cast<eng::LabelTTF*>(help->getChildByTag(HelpDialog::kCounterTag));
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->getString(), "Page 1 of 3");
    // The first page's board (gold frame, dark planks) and its two pictures' grass.
    EXPECT_GT(count(133, 200, 139, 600, 236, 196, 92, 40), 50);
    EXPECT_GT(count(160, 540, 860, 590, 76, 54, 40, 30), 300);
    EXPECT_GT(count(220, 300, 450, 400, 92, 140, 70, 30), 200);
    EXPECT_GT(count(560, 310, 780, 350, 92, 140, 70, 30), 100);
    // The counter's letters under the board, the back button below.
    EXPECT_GT(count(420, 150, 610, 172, 220, 220, 230, 40), 20);

    // A short swipe to the left brings the next page.
    eng::Director& d = eng::Director::instance();
    auto point = [](float x, float y) { return eng::Vec2((x + delta()) * scale(), (768 - y) * scale()); };
    d.handleTouch(eng::TouchPhase::Began, 1, point(800, 400));
    for (float x = 790; x >= 750; x -= 10)
        d.handleTouch(eng::TouchPhase::Moved, 1, point(x, 400));
    d.handleTouch(eng::TouchPhase::Ended, 1, point(750, 400));
    frames(20);
    EXPECT_EQ(help->currentPage(), 1);
    EXPECT_EQ(counter->getString(), "Page 2 of 3");
    shoot("help_screen_2.png");

    // The back button returns to the main menu.
    tap(512, 90);
    frames(2);
    EXPECT_EQ(SceneMng::curScene(), SceneMainMenu);
}

} // namespace
