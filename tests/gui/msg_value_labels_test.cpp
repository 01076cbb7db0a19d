// Value labels: when they rewrite, how a format takes the value, and the HUD kinds fed from
// the events that carry their values.
#include "MsgTestSupport.h"
#include "battle/Game.h"
#include "battle/GameInfo.h"
#include "battle/GameTypes.h"
#include "gui/HUDValUpdate.h"
#include "gui/TimeCounter.h"
#include "gui/WaveValUpdate.h"
#include "text/LabelTTF.h"

namespace {

// Replaces the step that would write to a label, so the log tells a skipped update from a rewrite
// with the same text.
class CountingUpdater : public LabelUpdater {
public:
    using LabelUpdater::LabelUpdater;
    void setString() override { log += getMsg() + ";"; }
    std::string log;
};

// Feeds the double payload of events 15 and 16 to an updater, as the HUD does.
class ValueForward : public eng::Ref, public EventObject {
public:
    explicit ValueForward(LabelUpdater* u) : u_(u) {}
    // The payload must be a real double, as it is read through an untyped pointer; an event
    // without data is passed over.
    bool processEvent(Event* e) override {
        if (e->data) u_->update(float(*static_cast<double*>(e->data)));
        return false;
    }

private:
    // The counted reference keeps the updater alive for as long as the listener may forward to it.
    eng::RefPtr<LabelUpdater> u_;
};

struct FakeLevel : eng::Ref, ILevelState, ILevelWaveCount {
    int waveNum() const override { return 2; }
    void setState(int) override {}
    int waveCount() const override { return 12; }
};

eng::LabelTTF* label() {
    return eng::LabelTTF::create("", "Fonts/DejaVuSans.ttf", 20);
}

} // namespace

// Of the updates 5, 5, 7, 0, 0 only the second 5 is skipped: an unchanged value writes nothing,
// but zero is written each time.
TEST_F(MsgTest, UpdateRewritesOnChangeAndAlwaysOnZero) {
    eng::RefPtr<CountingUpdater> u(eng::autoreleased(new CountingUpdater("%i", false)));
    u->update(5);
    u->update(5);
    u->update(7);
    u->update(0);
    u->update(0);
    EXPECT_EQ("5;7;0;0;", u->log);
    eng::RefPtr<CountingUpdater> started(eng::autoreleased(new CountingUpdater("%i", false, 3)));
    started->update(3); // the starting value counts as shown
    EXPECT_EQ("", started->log);
}

// Whole-number specifiers get the value cut towards zero: -42.5 becomes -42, and %05d pads it to
// "-0042". In a mixed format each specifier takes the same value in its own way, so 3.5 gives both
// 3 and 3.50.
TEST_F(MsgTest, FormatsTakeTheWholeOrTheFloatingValue) {
    struct Row {
        const char* format;
        float value;
        const char* text;
    } rows[] = {
        {"%i", 12.75f, "12"},          {"Money: %d$", 300, "Money: 300$"},
        {"%.1f", 2.5f, "2.5"},         {"%i of %.2f", 3.5f, "3 of 3.50"},
        {"%05d", -42.5f, "-0042"},     {"100%% %i", 1, "100% 1"},
        {"%n %p %*d", 1, "%n %p %*d"}, // never handed to printf
        {"plain", 9, "plain"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.text, formatValue(r.format, r.value)) << r.format;
}

TEST_F(MsgTest, FormatFromAStringKey) {
    LabelUpdater keyed("achieveMsgFormat", true);
    EXPECT_EQ("Achievement unlocked: %@", keyed.format());
    LabelUpdater missing("noSuchKey %i", true);
    // The comma operator runs update before getMsg is read.
    EXPECT_EQ("noSuchKey 4", (missing.update(4), missing.getMsg())); // the key itself
}

TEST_F(MsgTest, HudLabelsFollowTheirEvents) {
    eng::RefPtr<eng::LabelTTF> money(label());
    eng::RefPtr<ValueForward> fwd(
        eng::autoreleased(new ValueForward(HUDValUpdate::create(money.get(), "$%i", false))));
    AddEventListener(EventMoneyChanged, fwd.get());
    // The event holds the address of m, so assigning m later changes what the next SendEvent
    // delivers without building a new event.
    double m = 250.5;
    Event e = CreateEvent(EventMoneyChanged, nullptr, &m);
    SendEvent(&e);
    EXPECT_EQ("$250", money->getString());
    // This goes round the updater, so the text surviving the next event shows that values are
    // compared, not the label's text.
    money->setString("changed elsewhere");
    SendEvent(&e); // the same value: not rewritten
    EXPECT_EQ("changed elsewhere", money->getString());
    m = 0;
    SendEvent(&e);
    EXPECT_EQ("$0", money->getString());

    eng::RefPtr<eng::MenuItemLabel> item(eng::MenuItemLabel::create(label()));
    // Hidden first, so that the visibility checked below can only come from update.
    item->setVisible(false);
    eng::RefPtr<TimeCounter> time(TimeCounter::create(item.get(), "%i s", false));
    time->update(3);
    EXPECT_EQ("3 s", item->getLabel()->getString());
    EXPECT_TRUE(item->isVisible());
}

// Campaign mode appends the loaded level's wave count, 12 from FakeLevel; survival mode shows the
// number alone.
TEST_F(MsgTest, WaveLabelInCampaignAndSurvival) {
    Game& g = Game::getInstance();
    eng::RefPtr<FakeLevel> level(eng::autoreleased(new FakeLevel));
    g.gameInfo()->setLoadedLevel(level.get());
    eng::RefPtr<eng::LabelTTF> wave(label());
    eng::RefPtr<WaveValUpdate> u(WaveValUpdate::create(wave.get(), "%i", false));

    g.setGameMode(ModeCampaign);
    u->update(3);
    EXPECT_EQ("3/12", wave->getString());
    g.setGameMode(ModeSurvival);
    u->update(4);
    EXPECT_EQ("4", wave->getString());

    g.gameInfo()->setLoadedLevel(nullptr);
    g.setGameMode(ModeCampaign);
    u->update(5);
    EXPECT_EQ("5/0", wave->getString()); // no level: no waves
    // Game is a shared instance, so the mode set here should not carry over into later tests.
    g.resetGameValue();
}
