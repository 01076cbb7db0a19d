// Gem drops (src/enemies/Gear): the bounce, collection by tap or by time, and the credit of a
// gem that leaves play uncollected, booked into the profile once.
#include "EnemyWorld.h"
#include "base/EventMng.h"
#include "base/GamePause.h"
#include "enemies/Gear.h"
#include "progress/Profile.h"
#include "scene/Layer.h"

class GearTest : public EnemyWorldTest {
protected:
    void SetUp() override {
        EnemyWorldTest::SetUp();
        writeGame("<game><Gear><Radius>20</Radius><Delay>1</Delay>"
                  "<Jump><Time>1</Time><Height>16</Height><Count>3</Count></Jump></Gear></game>");
        bonus0_ = Profile::getInstance()->getBonus();
        gems0_ = Profile::getInstance()->getGear();
    }
    void writeGame(std::string xml) {
        if (!scramble::kPlainXml) FS::xorData(&xml[0], xml.size());
        std::string dir = eng::FileUtils::instance().getSearchPaths()[0];
        FILE* f = std::fopen((dir + "Xml/game" + FS::suffix()).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(xml.data(), 1, xml.size(), f);
        std::fclose(f);
        XmlDB::getInstance()->clear();
    }
    // Gems credited since the test began (the bonus and the balance rise together).
    int credited() const {
        Profile* p = Profile::getInstance();
        EXPECT_EQ(p->getBonus() - bonus0_, p->getGear() - gems0_);
        return p->getBonus() - bonus0_;
    }
    Gear* drop(eng::Vec2 at = eng::Vec2(100, 50)) {
        Gear* g = Gear::dropAt(at);
        keep_.push_back(g);
        frames(1);
        return g;
    }

private:
    int bonus0_ = 0, gems0_ = 0;
    std::vector<eng::RefPtr<Gear>> keep_;
};

TEST_F(GearTest, HopsShrinkToSixtyFivePercentOfTheOneBefore) {
    eng::RefPtr<eng::Node> node(eng::Node::create());
    node->setPosition(10, 20);
    eng::RefPtr<GearJumpBy> jump(GearJumpBy::create(1, eng::Vec2(0, 1), 16, 3));
    jump->startWithTarget(node.get());
    float peak[3] = {0, 0, 0};
    for (int i = 0; i <= 3000; ++i) {
        float t = float(i) / 3000;
        jump->update(t);
        int hop = std::min(2, int(t * 3));
        peak[hop] = std::max(peak[hop], node->getPositionY() - 20 - t);
        EXPECT_FLOAT_EQ(node->getPositionX(), 10);
    }
    EXPECT_NEAR(peak[0], 16, 0.01);
    EXPECT_NEAR(peak[1], 10.4, 0.01);
    EXPECT_NEAR(peak[2], 6.76, 0.01);
    EXPECT_NEAR(node->getPositionY(), 21, 1e-4); // the delta (0, 1) is reached
}

TEST_F(GearTest, ADroppedGemCollectsItselfOnRealTimeButNotWhilePaused) {
    game().setGameSpeed(2);
    Gear* g = drop();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->objType(), KindGem);
    EXPECT_EQ(g->getZOrder(), Gear::kZOrder);
    EXPECT_TRUE(world()->gameObjects().contains(g));
    EXPECT_TRUE(g->isCollision(eng::Vec2(100, 70)));
    EXPECT_FALSE(g->isCollision(eng::Vec2(100, 71)));

    frames(30); // half a second: a faster game does not hurry it
    EXPECT_FALSE(g->isCollected());
    GamePaused(nullptr);
    frames(120);
    EXPECT_FALSE(g->isCollected());
    GameResume(nullptr, true);
    EXPECT_TRUE(runUntil([&] { return g->isCollected(); }, 40));
    EXPECT_EQ(credited(), 1);
    // It flies up by 1024 over a second and is then killed; nothing more is credited.
    float y = g->getPositionY();
    EXPECT_TRUE(runUntil([&] { return g->isNeedDel(); }, 70));
    EXPECT_NEAR(g->getPositionY() - y, 1024, 20);
    frames(200);
    EXPECT_EQ(credited(), 1);
}

TEST_F(GearTest, ATappedGemIsCollectedOnceWhateverFollows) {
    Gear* g = drop();
    g->use();
    g->use();
    EXPECT_EQ(credited(), 1);
    frames(120); // past its delay, past its flight, through the world's clean-up
    Event save = CreateEvent(EventSaveAll);
    SendEvent(&save);
    eng::Director::reset();
    EXPECT_EQ(credited(), 1);
}

TEST_F(GearTest, AGemThatLeavesPlayUncollectedIsCreditedOnce) {
    // The battle ends: its scene goes, and the gems with it.
    drop();
    drop(eng::Vec2(200, 50));
    eng::Director::instance().replaceScene(eng::Scene::create());
    frames(1);
    EXPECT_EQ(credited(), 2);

    // The application goes to the background: the process may end, so the credit comes now
    // and the gem leaves play; a later end of the battle adds nothing.
    eng::Director::reset();
    EnemyWorldTest::TearDown();
    EnemyWorldTest::SetUp();
    Gear* g = drop();
    Event save = CreateEvent(EventSaveAll);
    SendEvent(&save);
    EXPECT_EQ(credited(), 3);
    EXPECT_TRUE(g->isNeedDel());
    frames(200);
    eng::Director::reset();
    EXPECT_EQ(credited(), 3);
}

TEST_F(GearTest, AKilledEnemyDropsAGemWhereItDiedWhenItsDrawSucceeds) {
    auto gems = [&] {
        int n = 0;
        for (GameObj* o : world()->gameObjects())
            n += o->objType() == KindGem;
        return n;
    };
    straightRoad();
    spawn("Walker")->kill(); // a drop chance of 0
    EXPECT_EQ(gems(), 0);

    std::string defs = testEnemyDefs();
    defs.replace(defs.find("<DropGear>0</DropGear>"), 22, "<DropGear>100</DropGear>");
    writeEnemies(defs);
    Enemy* rich = spawn("Walker");
    ASSERT_NE(rich, nullptr);
    frames(5);
    eng::Vec2 at = rich->getPosition();
    rich->kill();
    ASSERT_EQ(gems(), 1);
    for (GameObj* o : world()->gameObjects()) {
        if (o->objType() == KindGem) {
            EXPECT_EQ(o->getPosition(), at);
        }
    }
}
