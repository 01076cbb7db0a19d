// Damage over time on enemies: poison ticks, slows and their tint, the one-per-type rules.
#include "EnemyWorld.h"
#include "enemies/DamageOverTime.h"
#include "enemies/EnemyUndead.h"
#include "backend/NullBackend.h"
#include "scene/Director.h"

namespace {

class Dot : public EnemyWorldTest {
protected:
    void SetUp() override {
        EnemyWorldTest::SetUp();
        straightRoad();
        AddEventListener(EventEffectAttached, log_);
    }
    eng::RefPtr<DamageOverTime> effect(const std::string& xml) {
        XmlNode e = doc(xml);
        return eng::RefPtr<DamageOverTime>(DamageOverTimeFactory::newDOTObjFromXml(e));
    }
    XmlNode doc(const std::string& xml) {
        XmlNode d = xml_parse_buffer(xml.data(), xml.size());
        docs_.push_back(d);
        return d;
    }
    void TearDown() override {
        kept_.clear();
        EnemyWorldTest::TearDown();
        for (XmlNode d : docs_)
            xml_free(d);
    }
    static std::string poison(float damage, float delay = 1, float life = 3.5f, float slow = 0,
                              float slowTime = 0) {
        char buf[256];
        std::snprintf(
            buf, sizeof buf,
            "<Poison><Lifetime>%g</Lifetime><Delay>%g</Delay><Damage>%g</Damage><SlowSpeed>%g</SlowSpeed>"
            "<SlowSpeedTime>%g</SlowSpeedTime></Poison>",
            life, delay, damage, slow, slowTime);
        return buf;
    }
    static std::string slow(float pct, float life = 4, float fade = 0) {
        char buf[256];
        std::snprintf(buf, sizeof buf,
                      "<SlowSpeed><Lifetime>%g</Lifetime><SlowSpeed>%g</SlowSpeed><FadeTime>%g</FadeTime>"
                      "<FreezingColor>0 0 255</FreezingColor></SlowSpeed>",
                      life, pct, fade);
        return buf;
    }
    // Battle time in steps of dt straight into the enemy (no world tick).
    static void run(Enemy* e, float seconds, float dt) {
        int n = int(seconds / dt + 0.5f);
        for (int i = 0; i < n; ++i)
            e->update(dt);
    }
    // A walker outside the world, stepped only by the test.
    Enemy* target() {
        Enemy* e = EnemyFactory::newEnemy("Walker");
        kept_.push_back(e);
        return e;
    }
    std::vector<XmlNode> docs_;
    eng::RefArray<Enemy> kept_;
};

TEST_F(Dot, PoisonTicksOncePerDelayWhateverTheStepLength) {
    // Delay 1, lifetime 3.5, damage 10: ticks at 1, 2 and 3 seconds, 30 in all.
    for (float dt : {1.f / 60, 0.25f, 1.f, 3.5f}) {
        Enemy* e = target();
        e->addDoT(effect(poison(10)).get());
        run(e, 3.5f, dt);
        EXPECT_FLOAT_EQ(e->takenDamage(), 30.f) << "step " << dt;
        run(e, 2, dt);
        EXPECT_FLOAT_EQ(e->takenDamage(), 30.f) << "after its end, step " << dt;
        EXPECT_TRUE(e->getDoT().empty());
        e->del();
    }
    // Delay 0 ticks once every step.
    Enemy* e = target();
    e->addDoT(effect(poison(1, 0, 1)).get());
    run(e, 0.5f, 0.125f);
    EXPECT_FLOAT_EQ(e->takenDamage(), 4.f);
}

TEST_F(Dot, OnlyAStrongerPoisonReplacesThePresentOne) {
    Enemy* e = target();
    auto weak = effect(poison(5)), same = effect(poison(10)), strong = effect(poison(20));
    ASSERT_NE(e->addDoT(same.get()), nullptr);
    EXPECT_EQ(log_->take(), "106=0;");
    // The same bolt hits every frame: the poison still ticks on its own clock.
    for (int i = 0; i < 210; ++i) {
        EXPECT_EQ(e->addDoT(same.get()), nullptr);
        EXPECT_EQ(e->addDoT(weak.get()), nullptr);
        e->update(1.f / 60);
    }
    EXPECT_FLOAT_EQ(e->takenDamage(), 30.f);
    EXPECT_EQ(log_->take(), "");
    e->update(0.2f); // ends at 3.5 s
    EXPECT_EQ(e->findDoT(DotPoison), nullptr);

    ASSERT_NE(e->addDoT(same.get()), nullptr);
    DamageOverTime* present = e->findDoT(DotPoison);
    e->update(0.5f);
    DamageOverTime* replaced = e->addDoT(strong.get());
    ASSERT_NE(replaced, nullptr);
    EXPECT_TRUE(present->isKilled());
    EXPECT_EQ(e->findDoT(DotPoison), replaced);
    EXPECT_EQ(log_->take(), "106=0;106=0;");
    e->update(1.f);
    EXPECT_FLOAT_EQ(e->takenDamage(), 50.f);
}

TEST_F(Dot, SlowsAddUpToAStandstillAndEqualOnesLastLonger) {
    auto* e = spawn<SoldierEnemy>("Walker");
    // A poison that still slows by 60 and a frost of 60: the sum is clamped to 100.
    e->addDoT(effect(poison(0, 1, 5, 60, 2)).get());
    e->addDoT(effect(slow(60)).get());
    EXPECT_FLOAT_EQ(e->speed(), 0.f);
    float x = e->getPositionX();
    unsigned frame = e->shownState()->getSpr(e->dir())->getCurrentFrame();
    frames(60);
    EXPECT_FLOAT_EQ(e->getPositionX(), x);
    EXPECT_EQ(e->shownState()->getSpr(e->dir())->getCurrentFrame(), frame);
    frames(61); // the poison slows no longer
    EXPECT_FLOAT_EQ(e->speed(), 32.f * 0.4f);

    DamageOverTime* frost = e->findDoT(DotSlow);
    ASSERT_NE(frost, nullptr);
    EXPECT_GT(frost->elapsedTime(), 1.f);
    EXPECT_EQ(e->addDoT(effect(slow(60)).get()), nullptr); // equal: the present one restarts
    EXPECT_FLOAT_EQ(frost->elapsedTime(), 0.f);
    EXPECT_EQ(e->addDoT(effect(slow(30)).get()), nullptr); // weaker: ignored
    EXPECT_EQ(e->findDoT(DotSlow), frost);
    DamageOverTime* stronger = e->addDoT(effect(slow(80)).get());
    ASSERT_NE(stronger, nullptr);
    EXPECT_TRUE(frost->isKilled());
    EXPECT_FLOAT_EQ(e->speed(), 32.f * 0.2f);
}

// Frames drawn, as in a window: the tint is painted only where it can be seen.
struct Drawn {
    eng::NullBackend screen;
    Drawn() { eng::Director::instance().setBackend(&screen); }
    ~Drawn() { eng::Director::instance().setBackend(nullptr); }
};

TEST_F(Dot, TheFrostTintFadesInAndOutAndNeedsAFadeTime) {
    Drawn drawn;
    Enemy* e = target();
    auto* g = static_cast<GraphEnemy*>(e);
    const eng::Color3B white(255, 255, 255), blue(0, 0, 255);
    // Lifetime 3, fade asked 2: a third of the lifetime, 1 s.
    e->addDoT(effect(slow(50, 3, 2)).get());
    auto* s = static_cast<SlowSpeed*>(e->findDoT(DotSlow));
    EXPECT_FLOAT_EQ(s->fadeTime(), 1.f);
    struct Row {
        float at;
        eng::Color3B c;
    } rows[] = {{0.5f, blendColor(white, blue, 0.5f)},
                {1.5f, blendColor(white, blue, 1.f)},
                {2.5f, blendColor(blue, white, 0.5f)}};
    float t = 0;
    for (const Row& r : rows) {
        run(e, r.at - t, 0.125f);
        t = r.at;
        EXPECT_EQ(g->getColor(), r.c) << r.at;
    }
    run(e, 1, 0.125f);
    EXPECT_EQ(g->getColor(), white);
    EXPECT_TRUE(e->getDoT().empty());

    // No fade time: the colour is never blended, to the last step.
    e->addDoT(effect(slow(50, 1, 0)).get());
    run(e, 1.5f, 0.25f);
    EXPECT_EQ(g->getColor(), white);
    // A stronger frost replacing a tinted one gives the colour back first.
    e->addDoT(effect(slow(20, 4, 1)).get());
    run(e, 1, 0.25f);
    EXPECT_EQ(g->getColor(), blue);
    e->addDoT(effect(slow(40, 4, 1)).get());
    EXPECT_EQ(g->getColor(), white);
    run(e, 0.5f, 0.25f);
    EXPECT_EQ(g->getColor(), blendColor(white, blue, 0.5f));
}

TEST_F(Dot, HeadlessTheFrostSlowsWithoutATint) {
    Enemy* e = target();
    auto* g = static_cast<GraphEnemy*>(e);
    e->addDoT(effect(slow(50, 3, 1)).get());
    run(e, 1.5f, 0.125f);
    EXPECT_EQ(g->getColor(), eng::Color3B(255, 255, 255));
    EXPECT_FLOAT_EQ(e->speed(), 32.f * 0.5f);
    run(e, 2, 0.125f);
    EXPECT_TRUE(e->getDoT().empty());
    EXPECT_EQ(g->getColor(), eng::Color3B(255, 255, 255));
}

TEST_F(Dot, APoisonThatFellsAnUndeadLeavesTheEffectListWhole) {
    auto* u = spawn<EnemyUndead>("Undead");
    ASSERT_NE(u, nullptr);
    u->addDoT(effect(slow(40, 10, 1)).get());
    u->addDoT(effect(poison(u->health(), 0.5f, 10)).get());
    frames(31); // the poison's first tick fells it, which kills every effect
    EXPECT_EQ(u->state(), EnemyFall);
    EXPECT_FALSE(u->isActive());
    for (const auto& d : u->getDoT())
        EXPECT_TRUE(d->isDone());
    EXPECT_EQ(u->getColor(), eng::Color3B(255, 255, 255));
    u->update(1.f / 60);
    EXPECT_TRUE(u->getDoT().empty());
}

TEST_F(Dot, EffectsEndWithTheirEnemy) {
    Enemy* e = target();
    e->addDoT(effect(poison(1, 1, 10)).get());
    e->addDoT(effect(slow(50, 10, 1)).get());
    e->update(0.5f);
    e->setDamage(1000);
    for (const auto& d : e->getDoT())
        EXPECT_TRUE(d->isDone());
    EXPECT_EQ(e->speed(), 32.f);
    EXPECT_EQ(e->addDoT(effect(slow(50)).get()), nullptr);
    e->update(0.1f);
    EXPECT_TRUE(e->getDoT().empty());
    EXPECT_FLOAT_EQ(e->takenDamage(), 1000.f);
}

} // namespace
