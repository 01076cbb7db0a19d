// Saved enemies: a battle saved mid-wave and restored holds the same enemies at the same
// cells with the same health, effects and states, and plays on from there.
#include "EnemyWorld.h"
#include "enemies/DamageOverTime.h"
#include "enemies/EnemySpawner.h"
#include "enemies/EnemyUndead.h"
#include "enemies/WaveMng.h"
#include <cstring>
#include <ostream>

namespace {

class EnemySave : public EnemyWorldTest {
protected:
    void SetUp() override {
        EnemyWorldTest::SetUp();
        straightRoad();
    }
    void TearDown() override {
        xml_free(saved_);
        EnemyWorldTest::TearDown();
    }
    // Every enemy of the world written as the level's saver writes objects.
    XmlNode save() {
        xml_free(saved_);
        saved_ = xml_new("Level");
        XmlNode objs = xml_add_child(saved_, "GameObjects");
        for (GameObj* o : world()->enemies())
            if (!o->isNeedDel()) o->serialize(xml_add_child(objs, "Obj"));
        return saved_;
    }
    // A fresh world in a fresh scene holding what the saved objects give back.
    void restore(XmlNode root) {
        game().setWorld(nullptr);
        scene_ = eng::Scene::create();
        world_ = World::create();
        scene_->addChild(world_, 0);
        game().setWorld(world_);
        eng::Director::instance().replaceScene(scene_);
        for (XmlNode o = xml_child_first(xml_child(root, "GameObjects")); o; o = xml_ordered(o)) {
            GameObj* g = levelSeams().restoreObject(xml_attr_int(o, "type", -1), o);
            if (g) world_->addChildEnemy(g, g->getZOrder());
        }
        frames(1);
    }
    Enemy* enemy(size_t i) const { return static_cast<Enemy*>(world()->enemies()[i]); }
    eng::RefPtr<DamageOverTime> poison() {
        const char* x = "<Poison><Lifetime>10</Lifetime><Delay>1</Delay><Damage>3</Damage></Poison>";
        XmlNode e = xml_parse_buffer(x, std::strlen(x));
        eng::RefPtr<DamageOverTime> p(DamageOverTimeFactory::newDOTObjFromXml(e));
        xml_free(e);
        return p;
    }
    eng::RefPtr<DamageOverTime> frost() {
        const char* x =
            "<SlowSpeed><Lifetime>10</Lifetime><SlowSpeed>50</SlowSpeed><FadeTime>1</FadeTime></SlowSpeed>";
        XmlNode e = xml_parse_buffer(x, std::strlen(x));
        eng::RefPtr<DamageOverTime> p(DamageOverTimeFactory::newDOTObjFromXml(e));
        xml_free(e);
        return p;
    }
    XmlNode saved_ = nullptr;
};

struct Seen {
    std::string name;
    int cell, state, dir;
    float health, max;
    std::vector<std::pair<int, float>> effects; // type, elapsed
};

Seen seen(Enemy* e) {
    Seen s{e->name(),   Field::getInstance().screenToIndexCell(e->getPosition()),
           e->state(),  e->dir(),
           e->health(), e->calcHealth(),
           {}};
    for (const auto& d : e->getDoT())
        if (!d->isDone()) s.effects.push_back({d->getType(), d->elapsedTime()});
    return s;
}

// Effect times within the one frame the restore steps to let the scene enter.
bool operator==(const Seen& a, const Seen& b) {
    bool effects = a.effects.size() == b.effects.size();
    for (size_t i = 0; effects && i < a.effects.size(); ++i)
        effects = a.effects[i].first == b.effects[i].first &&
                  std::fabs(a.effects[i].second - b.effects[i].second) <= 1.f / 60 + 1e-4f;
    return a.name == b.name && a.cell == b.cell && a.state == b.state && a.dir == b.dir &&
           std::fabs(a.health - b.health) < 1e-3f && std::fabs(a.max - b.max) < 1e-3f && effects;
}

std::ostream& operator<<(std::ostream& os, const Seen& s) {
    os << s.name << " cell " << s.cell << " state " << s.state << " dir " << s.dir << " health " << s.health
       << "/" << s.max << " effects";
    for (auto& e : s.effects)
        os << " " << e.first << "@" << e.second;
    return os;
}

TEST_F(EnemySave, AMidWaveBattleComesBackAsItWasAndPlaysOn) {
    game().setDifficulty(DifficultyHard);
    Enemy* walker = spawn("Walker");
    walker->setMaxHealth(120); // a group's health
    walker->info()->setHealthModifier(1.2f);
    frames(100);
    walker->setDamage(30);
    walker->addDoT(poison().get());
    walker->addDoT(frost().get());
    frames(40);
    auto* undead = spawn<EnemyUndead>("Undead");
    frames(20);
    undead->setDamage(undead->health()); // falls and rests
    frames(30);
    auto* rising = spawn<EnemyUndead>("Undead");
    frames(10);
    rising->setDamage(15); // hurt, walking: keeps the hurt
    auto* mother = spawn<EnemySpawner>("Mother");
    frames(5);
    mother->setDamage(1000); // on the ground, releasing
    frames(40);
    ASSERT_FALSE(mother->isAllReleased());
    Enemy* corpse = spawn("Walker");
    corpse->setDamage(1000);

    std::vector<Seen> before;
    for (GameObj* o : world()->enemies())
        if (o != corpse && !o->isNeedDel()) before.push_back(seen(static_cast<Enemy*>(o)));
    int released = mother->group()->released();
    float rested = undead->restElapsed();
    restore(save());

    std::vector<Seen> after;
    for (GameObj* o : world()->enemies())
        after.push_back(seen(static_cast<Enemy*>(o)));
    EXPECT_EQ(after, before); // the corpse is not brought back
    ASSERT_EQ(after.size(), before.size());

    Enemy* w = enemy(0);
    EXPECT_FLOAT_EQ(w->getHealthModifier(), 1.2f);
    EXPECT_FLOAT_EQ(w->info()->getHealth(), 120.f);
    EXPECT_FLOAT_EQ(w->speed(), 16.f);
    auto* u = dynamic_cast<EnemyUndead*>(enemy(1));
    ASSERT_NE(u, nullptr);
    EXPECT_TRUE(u->restActive());
    EXPECT_FALSE(u->isActive());
    EXPECT_NEAR(u->restElapsed(), rested, 1.f / 30);
    auto* r = dynamic_cast<EnemyUndead*>(enemy(2));
    ASSERT_NE(r, nullptr);
    EXPECT_FLOAT_EQ(r->takenDamage(), 15.f); // not made whole by entering the scene
    auto* m = dynamic_cast<EnemySpawner*>(enemy(3));
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->spawnActive());
    EXPECT_EQ(m->group()->released(), released);

    // And it plays on: the walker keeps walking the same road, the resting undead rises after
    // the rest of its time, the spawner releases the rest of its group.
    float x = w->getPositionX();
    frames(30);
    EXPECT_GT(w->getPositionX(), x);
    EXPECT_EQ(w->getPositionY(), cellCentre(1, 1).y);
    EXPECT_TRUE(runUntil([&] { return u->state() == EnemyRun; }, int((1.5f - rested + 0.5f) * 60)));
    EXPECT_TRUE(runUntil([&] { return m->isAllReleased(); }, 120));
    EXPECT_EQ(m->group()->released(), 3);
}

TEST_F(EnemySave, ARestoredEnemyFindsItsWayFromItsCellThroughTheSavedCheckpoint) {
    useRows({"........", ".rrrrr..", ".....r..", ".rrrrr..", "........"});
    makeRoad("2", {1, 1}, {{5, 1}, {5, 3}}, {1, 3});
    Enemy* e = spawn("Walker", "2");
    ASSERT_TRUE(runUntil([&] { return e->getPositionY() < cellCentre(5, 1).y - 8; }));
    EXPECT_EQ(e->getWay()->getNextCheckpoint(), 2);
    restore(save());
    Enemy* r = enemy(0);
    EXPECT_EQ(r->getWay()->getNextCheckpoint(), 2);
    AddEventListener(EventEnemyReachedCastle, log_);
    EXPECT_TRUE(runUntil([&] { return r->isNeedDel(); }));
    EXPECT_EQ(log_->take(), "2=2;");
    EXPECT_LT(std::fabs(r->getPositionX() - cellCentre(1, 3).x), 0.01f);
}

TEST_F(EnemySave, SavedEnemiesOfUnknownNamesOrBrokenElementsAreSkipped) {
    const char* x = "<L><GameObjects><Obj type=\"1\" name=\"Dragon\"/>"
                    "<Obj type=\"1\"/><Obj type=\"1\" name=\"Walker\"/></GameObjects></L>";
    XmlNode root = xml_parse_buffer(x, std::strlen(x));
    ASSERT_NE(root, nullptr);
    restore(root);
    EXPECT_TRUE(world()->enemies().empty()); // a bare element reads as dead
    xml_free(root);
}

} // namespace
