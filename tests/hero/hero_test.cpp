// The hero on the sample level: walking where a tap sends it without ever counting as an
// enemy at the castle, the bomb path laid by a drag and walked with its bombs, the cool-down
// from the last mark and its saved rest, the target choice, and the bomb's damage.
#include "enemies/SoldierEnemy.h"
#include "hero/AbilityBomb.h"
#include "hero/Hero.h"
#include "hud/HudTestSupport.h"
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The hero-ability events with their payloads, in order.
class HeroBus : public eng::Ref, public EventObject {
public:
    std::string text;
    bool processEvent(Event* e) override {
        char buf[48];
        if (e->id == EventHeroAbilityUsed)
            std::snprintf(buf, sizeof buf, "used %g;", double(*static_cast<float*>(e->data)));
        else
            std::snprintf(buf, sizeof buf, "%d;", e->id);
        text += buf;
        return false;
    }
};

class HeroTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::reset();
        env.setUp();
        HudBattleEnv::ownHero();
        levelSeams().newHero = [](XmlNode def) -> GameObj* {
            Hero* h = Hero::newFromXml(def);
            if (h) {
                h->moveToPosition(h->getPosition());
                h->setState(EnemyRun);
            }
            return h;
        };
        bus = eng::autoreleased(new HeroBus);
        AddEventListener(EventHeroAbilityUsed, bus.get());
        AddEventListener(EventHeroAbilityReady, bus.get());
    }
    void TearDown() override { env.tearDown(); }

    Hero* hero() const {
        Level* l = env.battle ? env.battle->level() : nullptr;
        return l ? dynamic_cast<Hero*>(l->getHero()) : nullptr;
    }
    static eng::Vec2 screen(eng::Vec2 world) { return Game::getInstance().worldToScreen(world); }
    static void touchWorld(eng::TouchPhase ph, eng::Vec2 world) {
        eng::Vec2 s = screen(world);
        HudBattleEnv::touch(ph, s.x, s.y);
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i)
            HudBattleEnv::step(HudBattleEnv::kFrame);
    }
    // A skeleton standing (no road) at p, in play.
    static Enemy* enemyAt(eng::Vec2 p) {
        XmlNode def = xml_child(XmlDB::getInstance()->getDoc(XmlDBEnemies), "Skeleton");
        SoldierEnemy* e = SoldierEnemy::newFromXml(def);
        if (!e) return nullptr;
        e->setPosition(p);
        Game::getInstance().addGameObj(e, 5);
        e->activate();
        return e;
    }

    HudBattleEnv env;
    eng::RefPtr<HeroBus> bus;
};

TEST_F(HeroTest, ATapSendsTheHeroThereAndItNeverCountsAtTheCastle) {
    ASSERT_NE(env.start(), nullptr);
    Hero* h = hero();
    ASSERT_NE(h, nullptr);
    eng::Vec2 start = h->getPosition();
    EXPECT_EQ(start, h->getNextPos()); // at rest where the level put it
    // Select by tapping its body, send it by tapping 200 points to the left.
    touchWorld(eng::TouchPhase::Began, h->getHeightPosion());
    touchWorld(eng::TouchPhase::Ended, h->getHeightPosion());
    EXPECT_TRUE(h->getSelected());
    EXPECT_TRUE(h->selectionRing()->isVisible());
    eng::Vec2 dest = start - eng::Vec2(200, 0);
    touchWorld(eng::TouchPhase::Began, dest);
    touchWorld(eng::TouchPhase::Ended, dest);
    EXPECT_FALSE(h->getSelected());
    EXPECT_EQ(h->getNextPos(), dest);
    frames(150); // 5 s at 90 points a second
    EXPECT_EQ(h->getPosition(), dest);
    EXPECT_TRUE(h->isFinish());
    // No traveler, no goal: the hero stays and the castle keeps every life.
    EXPECT_FALSE(h->isNeedDel());
    EXPECT_FALSE(h->reachedGoal());
    EXPECT_EQ(Game::getInstance().playerInfo()->shield(), 20);
}

TEST_F(HeroTest, ADraggedPathLaysOnlyAsManyMarksAsBombsAndTheCoolDownStartsAtTheLast) {
    ASSERT_NE(env.start(), nullptr);
    Hero* h = hero();
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(h->bombs().size(), 3u);
    float gap = h->getDisBetweenBombs();
    Enemy* near = enemyAt(h->getPosition() + eng::Vec2(gap * 2, 0)); // under the third mark
    ASSERT_NE(near, nullptr);
    float full = near->health();

    touchWorld(eng::TouchPhase::Began, h->getHeightPosion()); // selects
    touchWorld(eng::TouchPhase::Ended, h->getHeightPosion());
    eng::Vec2 from = h->getPosition();
    touchWorld(eng::TouchPhase::Began, from);
    for (int i = 1; i <= 6; ++i) // long enough for six marks
        touchWorld(eng::TouchPhase::Moved, from + eng::Vec2(gap * float(i), 0));
    EXPECT_EQ(h->bombTargetCount(), 3);
    touchWorld(eng::TouchPhase::Ended, from + eng::Vec2(gap * 6, 0));
    EXPECT_TRUE(h->getMoveToPath());
    // Tapping elsewhere while on the path is ignored.
    h->moveToPosition(from - eng::Vec2(300, 0));
    EXPECT_NE(h->getNextPos(), from - eng::Vec2(300, 0));

    frames(2);
    EXPECT_EQ(bus->text, ""); // walking the path: nothing announced yet
    frames(60);
    EXPECT_FALSE(h->getMoveToPath());
    EXPECT_EQ(h->bombTargetCount(), 0);
    EXPECT_EQ(bus->text, "used 12;"); // once, when the last mark was reached
    EXPECT_FALSE(h->getCanUseAbility());
    // Counted from the last mark, about a second ago; from the first bomb it would be two.
    EXPECT_GT(h->cooldownLeft(), 10.5f);
    EXPECT_LT(near->health(), full); // the third bomb burst on it
}

TEST_F(HeroTest, AnAbilityStartedMidAttackLeavesTheAttackState) {
    ASSERT_NE(env.start(), nullptr);
    Hero* h = hero();
    ASSERT_NE(h, nullptr);
    ASSERT_NE(enemyAt(h->getPosition() + eng::Vec2(60, 0)), nullptr);
    frames(30); // in range, at rest: it shoots
    ASSERT_EQ(h->state(), EnemyAttack);
    ASSERT_TRUE(h->useAbility());
    EXPECT_EQ(h->state(), EnemyRun);
    EXPECT_FALSE(h->useAbility()); // spent until the cool-down ends
}

TEST_F(HeroTest, WithEveryBombStillInPlayAMarkDropsNothing) {
    ASSERT_NE(env.start(), nullptr);
    Hero* h = hero();
    ASSERT_NE(h, nullptr);
    for (size_t i = 0; i < h->bombs().size(); ++i)
        h->spawnBomb();
    for (const auto& b : h->bombs())
        EXPECT_TRUE(b->isInPlay());
    EXPECT_EQ(h->getBomb(), nullptr);
    h->spawnBomb(); // none free: skipped, no crash
    frames(30);     // the bursts: each bomb leaves the world and is free again
    EXPECT_NE(h->getBomb(), nullptr);
}

TEST_F(HeroTest, TheWeakestEnemyStrictlyInsideTheRangeIsTheTarget) {
    ASSERT_NE(env.start(), nullptr);
    Hero* h = hero();
    ASSERT_NE(h, nullptr);
    eng::Vec2 p = h->getPosition();
    Enemy* atEdge = enemyAt(p + eng::Vec2(h->attackRange(), 0));
    Enemy* strong = enemyAt(p + eng::Vec2(0, 50));
    Enemy* weak = enemyAt(p + eng::Vec2(-50, 0));
    ASSERT_TRUE(atEdge && strong && weak);
    atEdge->setDamage(50); // weakest of all, but exactly at the range
    weak->setDamage(20);
    EXPECT_EQ(h->findTarget(), weak);
}

TEST_F(HeroTest, TheRemainingCoolDownIsSavedAndAnnouncedOnReturn) {
    ASSERT_NE(env.start(), nullptr);
    Hero* h = hero();
    ASSERT_NE(h, nullptr);
    h->addBombTarget(h->getPosition() + eng::Vec2(20, 0));
    h->setMoveToPath(true);
    h->goToUseAbility();
    frames(10);
    ASSERT_FALSE(h->getMoveToPath());
    ASSERT_FALSE(h->getCanUseAbility());
    float left = h->cooldownLeft();
    frames(30); // one second more
    XmlNode doc = xml_new("Obj");
    ASSERT_TRUE(h->serialize(doc));
    EXPECT_EQ(xml_attr_int(doc, "type", -1), KindHero);

    Hero* back = Hero::newFromXml(xml_child(XmlDB::getInstance()->getDoc(XmlDBEnemies), "HeroBomber"));
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(back->deserialize(doc));
    xml_free(doc);
    EXPECT_FALSE(back->getCanUseAbility());
    EXPECT_NEAR(back->cooldownLeft(), left - 1, 0.05f);
    bus->text.clear();
    Game::getInstance().addGameObj(back, 512);
    char want[32];
    std::snprintf(want, sizeof want, "used %g;", double(back->cooldownLeft()));
    EXPECT_EQ(bus->text, want);
}

// Every frame the hero's definition names is in the sheets the hero loads.
TEST_F(HeroTest, TheHerosDefinitionFindsEveryFrame) {
    XmlNode def = xml_child(XmlDB::getInstance()->getDoc(XmlDBEnemies), "HeroBomber");
    ASSERT_NE(def, nullptr);
    eng::RefPtr<Hero> h(Hero::newFromXml(def));
    ASSERT_TRUE(h);
    int anis = 0;
    std::function<void(XmlNode)> walk = [&](XmlNode e) {
        for (XmlNode c = xml_child_first(e); c; c = xml_ordered(c)) {
            if (*xml_name(c) == "Ani") {
                ++anis;
                std::string first = xml_attr_str(c, "frames") + "00.png";
                EXPECT_NE(eng::SpriteFrameCache::instance().spriteFrameByName(first), nullptr) << first;
            }
            walk(c);
        }
    };
    walk(def);
    EXPECT_GT(anis, 20);
}

TEST(HeroBomb, DamageFallsFromFullAtTheMarkToItsMinimumAtTheEdge) {
    const char* text = "<Ability><Bomb><damage>100</damage><minDamage>10</minDamage>"
                       "<range>50</range></Bomb></Ability>";
    XmlNode doc = xml_parse_buffer(text, std::strlen(text));
    ASSERT_NE(doc, nullptr);
    eng::RefPtr<AbilityBomb> b(AbilityBomb::create(doc));
    ASSERT_TRUE(b);
    struct Row {
        float distance, damage;
    } rows[] = {{0, 100}, {25, 55}, {50, 10}, {50.5f, 0}};
    for (const Row& r : rows)
        EXPECT_FLOAT_EQ(b->damageAt(r.distance), r.damage) << r.distance;
    b.reset();
    eng::Director::reset();
    xml_free(doc);
}

} // namespace
