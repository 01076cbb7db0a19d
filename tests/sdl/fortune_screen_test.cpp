// The fortune wheel over the survival select, drawn offscreen from the shipped content and
// spun, collected and closed by touches.
#include "MenuScreenSupport.h"
#include "app/Hooks.h"
#include "core/Random.h"
#include "gui/SceneMng.h"
#include "menus/LevelSelect.h"
#include "progress/LevelMng.h"
#include "progress/Profile.h"
#include "progress/UserData.h"
#include "shop/FortuneWheel.h"
#include "shop/ItemMng.h"
#include "shop/ShopBuyGear.h"

namespace {

class FortuneScreen : public MenuScreens {
protected:
    void SetUp() override {
        MenuScreens::SetUp();
        installHooks();
        UserData::getInstance().reload();
        ud_set_int(0, "twistNumCount");
        ud_set_string("0", "last_twist");
        ud_set_bool(false, "watchedVideo");
        ud_set_bool(false, "item_234_purchased");
        ItemMng::getInstance()->createItems();
        ItemMng::getInstance()->attach();          // on the bus, as from the start of the game
        Stringss::getInstance().setLanguage("en"); // the offered languages, from the shipped game document
        LevelMng::getInstance()->reload();
        FortuneWheel::setClock([this] { return clock; });
        eng::randomSeed(7);
    }
    void TearDown() override {
        FortuneWheel::setClock({});
        ud_set_int(0, "twistNumCount");
        ud_set_string("0", "last_twist");
        clearHooks();
        MenuScreens::TearDown();
    }
    // Coarser frames where only the time matters (the spin takes 5.5 s).
    static void run(float seconds) {
        for (float t = 0; t < seconds; t += 0.25f)
            eng::Director::instance().step(0.25f);
    }
    static std::string spinText(FortuneWheel* w) {
        eng::LabelTTF* l = w->getSpinLabel();
        return l ? l->getString() : "<no label>";
    }
    // The wheel's centre and the point `r` out from it in the middle of sector s.
    static eng::Vec2 inSector(int s, float r) {
        float a = (22.5f + 45.0f * float(s)) * 3.14159265f / 180;
        return eng::Vec2(512 + r * std::sin(a), 412 + r * std::cos(a));
    }
    int64_t clock = 2000000000;
};

} // namespace

TEST_F(FortuneScreen, ASpinByTouchPaysThePrizeShowsItAndWaitsForTheNextSpin) {
    SceneMng::goSurvival();
    frames(12);
    auto* select = screen<LevelSelect>();
    ASSERT_NE(select, nullptr);
    ASSERT_TRUE(select->isLoaded());
    EXPECT_EQ(FortuneWheel::current(), nullptr) << "no server time yet: the wheel waits for the button";
    tap(644, 110); // the select's wheel button
    frames(10);    // built, then scaled up from the middle
    FortuneWheel* wheel = FortuneWheel::current();
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(SceneMng::curScene(), SceneFortune);
    ASSERT_EQ(wheel->getSectors().size(), size_t(FortuneWheel::kSectors));
    EXPECT_EQ(wheel->getState(), FortuneWheel::StateFree);
    EXPECT_EQ(spinText(wheel), "Spin");
    shoot("fortune_wheel.png");

    // Every wedge in its own colour, in order clockwise from the top, on the gold rim, under
    // the title; the green spin button below.
    const int wedge[8][3] = {{214, 64, 58},  {240, 150, 40}, {246, 206, 64}, {86, 178, 84},
                             {48, 164, 170}, {62, 112, 204}, {142, 84, 190}, {220, 88, 150}};
    for (int s = 0; s < 8; ++s) {
        // Between the picture and the hub, off the arrow (which points up into sector 0).
        eng::Vec2 p = inSector(s, 95);
        if (s == 0 || s == 7) p = inSector(s, 215);
        Pixel px = at(p.x, p.y);
        int r = px.r, g = px.g, b = px.b;
        int d = std::abs(r - wedge[s][0]) + std::abs(g - wedge[s][1]) + std::abs(b - wedge[s][2]);
        EXPECT_LT(d, 110) << "sector " << s << " " << px;
    }
    EXPECT_GT(count(512 - 250, 412 - 250, 512 + 250, 412 + 250, 232, 184, 72, 40), 200) << "the gold rim";
    EXPECT_GT(count(360, 700, 664, 744, 255, 230, 150, 40), 20) << "the title";
    EXPECT_GT(count(300, 680, 724, 740, 176, 36, 44, 30), 200) << "its ribbon";
    EXPECT_TRUE(near(at(430, 70), 90, 180, 80, 60)) << at(430, 70);

    int gems = Profile::getInstance()->getGear();
    tap(512, 70); // spin
    EXPECT_TRUE(wheel->isSpinning());
    ASSERT_NE(wheel->getWonItem(), nullptr);
    EXPECT_EQ(wheel->getWonItem()->getItemID(), 502) << "the only winnable prize of the first spin";
    // Booked before the arrow stops, all of it.
    EXPECT_EQ(Profile::getInstance()->getGear(), gems + 10);
    EXPECT_EQ(ud_get_int("twistNumCount", -1), 1);
    EXPECT_EQ(FortuneWheel::lastTwist(), clock);
    EXPECT_FALSE(UserData::getInstance().isDirty()) << "written out at once";
    tap(512, 70); // a second touch during the spin does nothing
    EXPECT_EQ(ud_get_int("twistNumCount", -1), 1);
    EXPECT_EQ(spinText(wheel), "00:10:00");

    run(2); // part way: the arrow has turned and lights the sector it is over
    EXPECT_GE(wheel->getArrow()->getSectorIndex(), 0);
    run(4);
    EXPECT_FALSE(wheel->isSpinning());
    float rot = std::fmod(wheel->getArrow()->getRotation(), 360.f);
    EXPECT_NEAR(rot, float(wheel->getWonSector()) * 45 + 22, 0.5f) << "stops 22 degrees into the sector";
    FortuneDlg* dlg = wheel->getDialog();
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(dlg->isShown());
    EXPECT_EQ(dlg->getPrize(), wheel->getWonItem());
    frames(8);
    shoot("fortune_prize.png");
    // The parchment panel with its gold frame over the dimmed wheel, and the prize's name.
    EXPECT_GT(count(300, 300, 724, 520, 250, 238, 206, 30), 300) << "the panel";
    EXPECT_GT(count(240, 220, 784, 580, 232, 184, 72, 40), 50) << "the frame";
    auto* name = dynamic_cast<eng::LabelTTF*>(dlg->getContent()->getChildByTag(FortuneDlg::kNameTag));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getString(), "A pouch of gems");

    // The language changes while the prize is shown: the dialog follows it.
    Stringss::getInstance().setLanguage("de");
    Event lang120 = CreateEvent(EventLanguageChanged);
    SendEvent(&lang120);
    EXPECT_EQ(name->getString(), "Ein Beutel Edelsteine");
    Stringss::getInstance().setLanguage("en");
    SendEvent(&lang120);

    tap(512, 70); // under the dialog: the wheel's own button does not answer now
    EXPECT_TRUE(dlg->isShown());
    tap(512, 256); // collect
    EXPECT_FALSE(dlg->isShown());
    frames(2);
    EXPECT_EQ(wheel->getState(), FortuneWheel::StateWait);
    EXPECT_EQ(spinText(wheel), "00:10:00");
    ASSERT_NE(wheel->getInfoLabel(), nullptr);
    EXPECT_EQ(wheel->getInfoLabel()->getString(), "One free spin left today");
    tap(512, 70); // waiting: nothing
    EXPECT_EQ(ud_get_int("twistNumCount", -1), 1);

    clock += 599;
    frames(1);
    EXPECT_EQ(spinText(wheel), "00:00:01");
    clock += 1;
    frames(1);
    EXPECT_EQ(wheel->getState(), FortuneWheel::StateFree);
    EXPECT_EQ(spinText(wheel), "Spin");

    // The longest texts of each language fit: the video button and its line.
    ud_set_int(2, "twistNumCount");
    for (const char* lang : {"en", "de", "ru"}) {
        Stringss::getInstance().setLanguage(lang);
        SendEvent(&lang120);
        EXPECT_EQ(wheel->getState(), FortuneWheel::StateVideo);
        eng::LabelTTF* label = wheel->getSpinLabel();
        EXPECT_LT(label->getContentSize().width, wheel->getSpinButton()->getContentSize().width - 16)
            << lang << " " << label->getString();
        EXPECT_LT(wheel->getInfoLabel()->getContentSize().width, 1000) << wheel->getInfoLabel()->getString();
        auto* title = dynamic_cast<eng::LabelTTF*>(
            wheel->getChildByTag(FortuneWheel::kRootTag)->getChildByTag(FortuneWheel::kTitleTag));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->getString(), aliasToText(std::string("fortune_title"))) << lang;
        if (std::string(lang) == "ru") {
            frames(1);
            shoot("fortune_wheel_ru.png");
        }
    }
    Stringss::getInstance().setLanguage("en");
    SendEvent(&lang120);

    // The gem button opens the gem dialog over the wheel.
    tap(874, 70);
    frames(2);
    GemShopLayer* gemDlg = nullptr;
    for (eng::Node* child : wheel->getChildren())
        if (!gemDlg) gemDlg = dynamic_cast<GemShopLayer*>(child);
    ASSERT_NE(gemDlg, nullptr);
    shoot("fortune_wheel_gems.png");
    gemDlg->removeFromParent();

    tap(944, 712); // close
    frames(1);
    EXPECT_EQ(FortuneWheel::current(), nullptr);
    EXPECT_EQ(SceneMng::curScene(), SceneSurvival);
    EXPECT_EQ(screen<LevelSelect>(), select) << "the screen underneath never left";
}
