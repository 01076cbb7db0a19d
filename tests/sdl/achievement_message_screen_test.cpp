// An achievement reached in a battle played by touches: the tower dragged from the build menu
// earns it, and its notice board slides in with the medal and the localized text; drawn
// offscreen from the shipped content.
#include "SdlTestSupport.h"
#include "backend/sdl/SdlFont.h"
#include "data/Stringss.h"
#include "gui/MsgBoard.h"
#include "gui/MsgView.h"
#include "hud/HudTestSupport.h"
#include "progress/AchieveMng.h"
#include "text/LabelTTF.h"
#include <filesystem>

namespace {

// One achievement for the first tower built, with a real name and medal.
const char* kAchieves = "<achieve><build><icon>ach_build.png</icon><name>ach_builder</name>"
                        "<desc>ach_build_desc</desc><point>10</point><eventType>102</eventType>"
                        "<maxVal>1</maxVal></build></achieve>";

// Plays a battle on the offscreen backend with the single achievement above in place of the game's
// own list. The achievement manager is a singleton, so it is reloaded once the test's file is in
// place and again after the battle environment is gone.
class AchievementMessage : public SdlOffscreen {
protected:
    void SetUp() override {
        SdlOffscreen::SetUp();
        ASSERT_TRUE(fonts_.ok());
        eng::setFontRasterizer(&fonts_);
        eng::Director::instance().setFrameSize(eng::Size(kW, kH));
        std::filesystem::create_directories(BH_ARTIFACTS_DIR);
        env.setUp();
        XmlNode doc = xml_parse_buffer(kAchieves, std::strlen(kAchieves));
        // Written after env.setUp(), which provides env.dir. The XmlDB cache is then cleared
        // before the manager reloads, so an older copy of the list cannot be served, and
        // resetLocal() drops progress from earlier tests.
        FS::encodeXmlFile(env.dir + "/pkg/Xml/achieve", doc);
        xml_free(doc);
        XmlDB::getInstance()->clear();
        AchieveMng::getInstance()->reload();
        AchieveMng::getInstance()->resetLocal();
    }
    void TearDown() override {
        env.tearDown();
        AchieveMng::getInstance()->reload();
        eng::setFontRasterizer(nullptr);
        Stringss::getInstance().setLanguage("en");
        SdlOffscreen::TearDown();
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i)
            eng::Director::instance().step(HudBattleEnv::kFrame);
    }
    // Layout points have y going up and frame rows go down, hence the flip. With s = 640 / 768,
    // point (200, 200) becomes column 166 and row 639 - 166 = 473.
    Pixel at(float x, float y) const {
        float s = float(kH) / 768.0f;
        return pixel(int(x * s), kH - 1 - int(y * s));
    }
    // Samples every layout point. A point is smaller than a pixel here, so some pixels count
    // twice, and the limits in the test are numbers of points, not of pixels.
    int count(float x0, float y0, float x1, float y1, int r, int g, int b, int tol) const {
        int n = 0;
        for (float x = x0; x < x1; x += 1)
            for (float y = y0; y < y1; y += 1)
                n += near(at(x, y), r, g, b, tol);
        return n;
    }
    MsgView* view() const {
        for (eng::Node* n : env.battle->getChildren())
            if (auto* v = dynamic_cast<MsgView*>(n)) return v;
        return nullptr;
    }
    // Keeps the order of the children, which the test relies on when it takes the last board as
    // the new one.
    static std::vector<MsgBoard*> boards(MsgView* v) {
        std::vector<MsgBoard*> out;
        for (eng::Node* n : v->getChildren())
            if (auto* b = dynamic_cast<MsgBoard*>(n)) out.push_back(b);
        return out;
    }
    // Drags the cheapest tower onto grass clear of the road, as a finger does.
    static void buildByTouch() {
        TowerMenu* m = HudBattleEnv::menu();
        ASSERT_NE(m, nullptr);
        ASSERT_FALSE(m->towerButtons().empty());
        eng::Node* item = m->towerButtons().at(0)->item();
        // The button's position is relative to its parent, so the parent converts it to the world
        // point where the finger goes down.
        eng::Vec2 from = item->getParent()->convertToWorldSpace(item->getPosition());
        eng::Vec2 to(200, 200);
        HudBattleEnv::touch(eng::TouchPhase::Began, from.x, from.y);
        // A point on the way, so the tower is dragged through more than one move before it is let
        // go.
        HudBattleEnv::touch(eng::TouchPhase::Moved, from.x - 40, from.y + 60);
        HudBattleEnv::touch(eng::TouchPhase::Moved, to.x, to.y);
        HudBattleEnv::touch(eng::TouchPhase::Ended, to.x, to.y);
    }

    eng::SdlFontRasterizer fonts_;
    HudBattleEnv env;
};

} // namespace

TEST_F(AchievementMessage, TheFirstTowerBuiltByTouchShowsItsBoardWithTheMedal) {
    Achieve* builder = AchieveMng::getInstance()->getAchieves().at(0);
    ASSERT_NE(env.start(), nullptr);
    MsgView* v = view();
    ASSERT_NE(v, nullptr);
    frames(3);
    ASSERT_FALSE(builder->isPerformed());
    // Boards may already be up when the battle starts, so the test checks for exactly one more,
    // not for a total of one.
    size_t before = boards(v).size();

    buildByTouch();
    // No frames() call comes between the touches and these checks: the achievement must be
    // performed and its board added by the time the finger has lifted.
    EXPECT_TRUE(builder->isPerformed());
    std::vector<MsgBoard*> shown = boards(v);
    ASSERT_EQ(shown.size(), before + 1);
    MsgBoard* board = shown.back();
    auto* text = dynamic_cast<eng::LabelTTF*>(board->getChildByTag(MsgBoard::kTextTag));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "Achievement unlocked: Builder");
    ASSERT_NE(board->getChildByTag(MsgBoard::kIconTag), nullptr) << "the medal";

    frames(18); // it has slid in
    grab();
    EXPECT_TRUE(backend.saveScreenshot(std::string(BH_ARTIFACTS_DIR) + "/achievement_board.png"));
    eng::Vec2 rest = board->getParent()->convertToWorldSpace(board->getPosition());
    float s = float(kH) / 768.0f;
    // The samples below are taken around the board's position, so the test stops here if that
    // point lies outside the frame.
    ASSERT_GT(rest.x, 0);
    ASSERT_LT(rest.x * s, float(kW));
    ASSERT_GT(rest.y, 0);
    ASSERT_LT(rest.y, 768);
    // The board's dark wood, the bronze medal in its window on the left, cream letters.
    EXPECT_GT(count(rest.x - 20, rest.y - 20, rest.x + 140, rest.y + 20, 52, 34, 20, 16), 200);
    // The medal's rectangle is 55 by 50 points, 2750 samples, of which more than 100 must be near
    // bronze. The wide tolerance of 40 leaves room for shading.
    EXPECT_GT(count(rest.x - 190, rest.y - 25, rest.x - 135, rest.y + 25, 196, 120, 62, 40), 100);
    // Letters cover little of their rectangle and their edges blend into the wood, so more than 20
    // of its 15840 samples are enough.
    EXPECT_GT(count(rest.x - 130, rest.y - 24, rest.x + 200, rest.y + 24, 255, 240, 200, 40), 20);
}
