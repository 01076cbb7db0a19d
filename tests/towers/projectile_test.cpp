// Projectiles: each kind's flight, hit and damage with resistances and effects; long steps;
// the saved forms; unknown names.
#include "towers/Bullets.h"
#include "towers/TowerWorld.h"

using eng::Vec2;

namespace {

// Fires single projectiles from a tower that is never added to the world, so the damage a test
// sees comes from its own shots.
class Projectiles : public TowerWorldTest {
protected:
    // A projectile of that name fired by a tower of the kind at `from` at the enemy.
    template <class T> T* shoot(const char* name, int towerType, Vec2 from, Enemy* at) {
        // The tower is reused while the kind stays the same and replaced when another kind is
        // asked for.
        if (!shooter_ || shooter_->towerType() != towerType) shooter_ = TowerFactory::newTower(towerType);
        shooter_->setPosition(from);
        T* b = dynamic_cast<T*>(BulletFactory::newBullet(name));
        // Null when the name makes no projectile, and also when it makes one of another kind than
        // T.
        if (!b) return nullptr;
        b->setPosition(from);
        b->setOwner(shooter_.get());
        b->setTarget(at);
        // Firing sets the damage from the tower's level, so a test that wants another value calls
        // setDamage() after shoot().
        b->fire(shooter_.get(), at);
        game().addGameObj(b, BaseBullet::kBulletZ);
        return keep(b);
    }
    eng::RefPtr<Tower> shooter_;
};

TEST_F(Projectiles, ADeceivingArrowStrikesItsTargetWhoeverCrossesItsWay) {
    Enemy* target = enemyAt("Target", cellCentre(8, 1));
    // Stands in the same row, on the arrow's straight line. TArrow leaves out the Deception
    // element that TPierce sets to false.
    Enemy* between = enemyAt("Target", cellCentre(5, 1));
    auto* a = shoot<Arrow>("TArrow", TowerLigth, cellCentre(2, 1), target);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getFinish(), target->vantagePoint());
    frames(120);
    // The 10 is the first level of the tower; the 3 in the TArrow document is not what is dealt.
    EXPECT_FLOAT_EQ(taken(target), 10) << "the shooter's damage";
    EXPECT_FLOAT_EQ(taken(between), 0);
    EXPECT_TRUE(a->isNeedDel());
}

TEST_F(Projectiles, AKillByAProjectileIsAnnouncedWithItsKind) {
    AddEventListener(EventEnemyKilledByProjectile, log_);
    Enemy* a = enemyAt("Walker", cellCentre(8, 1));
    shoot<Arrow>("TArrow", TowerLigth, cellCentre(2, 1), a)->setDamage(500.f);
    Enemy* b = enemyAt("Walker", cellCentre(8, 2));
    shoot<Bomb>("TBomb", TowerHeavy, cellCentre(2, 2), b)->setDamage(500.f);
    // Struck in passing by a piercing arrow: no announcement.
    Enemy* c = enemyAt("Target", cellCentre(10, 0));
    Enemy* d = enemyAt("Target", cellCentre(5, 0));
    // The shot is aimed at c in column 10 but meets d in column 5 first; 5000 is well over the
    // 1000 health of d.
    shoot<Arrow>("TPierce", TowerLigth, cellCentre(2, 0), c)->setDamage(5000.f);
    frames(120);
    EXPECT_TRUE(a->isDead());
    EXPECT_TRUE(b->isDead());
    EXPECT_TRUE(d->isDead());
    // Three enemies died but only two entries are logged: the one struck in passing adds none.
    EXPECT_EQ(log_->take(), "100=0;100=1;");
}

TEST_F(Projectiles, APiercingArrowHitsTheFirstItTouchesEvenOnALongStep) {
    // At double speed a frame of 1 s moves the arrow 800 points: the whole path is tested.
    struct Case {
        int speed;
        float frame;
    } cases[] = {{SpeedNormal, 1.f / 60}, {SpeedFast, 1.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        game().setGameSpeed(c.speed);
        Enemy* far = enemyAt("Target", cellCentre(10, 1));
        Enemy* first = enemyAt("Target", cellCentre(6, 1));
        Enemy* immune = enemyAt("Armoured", cellCentre(4, 1));
        auto* a = shoot<Arrow>("TPierce", TowerLigth, cellCentre(1, 1), far);
        ASSERT_NE(a, nullptr);
        // Both cases fly the arrow equally far: 120 frames of 1/60 s at 400 a second, or one frame
        // of 1 s at double speed, make 800 points.
        frames(c.speed == SpeedFast ? 1 : 120, c.frame);
        EXPECT_FLOAT_EQ(taken(first), 10);
        EXPECT_FLOAT_EQ(taken(far), 0);
        EXPECT_FLOAT_EQ(taken(immune), 0) << "immune to arrows: passed through";
        // Removed so that the next case's arrow meets only its own three enemies on the same
        // cells.
        for (Enemy* e : {far, first, immune})
            e->del();
    }
}

TEST_F(Projectiles, APiercingArrowCatchesAFastEnemyCrossingItsPath) {
    // The runner walks the road at 100 points a second; at double speed a frame of 1 s is
    // 2 s of battle time, in which it walks 200 points and the arrow drops 800 points straight
    // across the road just where the runner then is.
    game().setGameSpeed(SpeedFast);
    straightRoad();
    Enemy* runner = keep(spawn("Runner"));
    ASSERT_NE(runner, nullptr);
    // The point the runner reaches at the end of the step: 100 points a second for 2 s of battle
    // time.
    float x = runner->getPositionX() + 200;
    Enemy* below = enemyAt("Target", Vec2(x, runner->getPositionY() - 500));
    // Starting 300 above the road and aimed 500 below it, the arrow covers exactly its 800 points
    // in the one step.
    auto* drop = shoot<Arrow>("TPierce", TowerLigth, Vec2(x, runner->getPositionY() + 300), below);
    ASSERT_NE(drop, nullptr);
    frames(1, 1.f);
    EXPECT_FLOAT_EQ(taken(runner), 10) << "struck within one long step";
    EXPECT_FLOAT_EQ(taken(below), 0);
}

TEST_F(Projectiles, BombBurstDamageFallsWithDistanceAndIncludesTheCentre) {
    struct {
        float distance, damage;
    } cases[] = {{0, 100}, {1, 98.125f}, {20, 62.5f}, {40, 25}};
    // Falls in a straight line from 100 % at the centre to the 25 % minimum at the range of 40: at
    // distance 1 it is 25 + 75 * 39 / 40 = 98.125.
    for (auto& c : cases)
        EXPECT_FLOAT_EQ(Bomb::burstDamage(100, 25, 40, c.distance), c.damage) << c.distance;

    // A bomb at a standing enemy lands on it: full damage; a neighbour 20 away takes 62.5 %.
    Enemy* still = enemyAt("Target", cellCentre(8, 1));
    Enemy* near = enemyAt("Target", cellCentre(8, 1) + Vec2(20, 0));
    Enemy* immune = enemyAt("Armoured", cellCentre(8, 1) + Vec2(0, 10));
    // One point beyond the range of 40, where the damage drops from the minimum share to nothing.
    Enemy* out = enemyAt("Target", cellCentre(8, 1) + Vec2(41, 0));
    auto* b = shoot<Bomb>("TBomb", TowerHeavy, cellCentre(2, 1), still);
    ASSERT_NE(b, nullptr);
    frames(180);
    EXPECT_FLOAT_EQ(taken(still), 10);
    EXPECT_FLOAT_EQ(taken(near), 6.25f);
    // The resistances of this enemy do not cover the heavy tower, so at distance 10 it takes 25 +
    // 0.75 * 75 = 81.25 % of 10.
    EXPECT_FLOAT_EQ(taken(immune), 10 * (25 + 0.75f * (100 - 25)) / 100) << "a heavy tower's bomb";
    EXPECT_FLOAT_EQ(taken(out), 0);
    EXPECT_TRUE(b->isNeedDel());
}

TEST_F(Projectiles, ABombsEffectsReachOnlyTheNearestOfTheBurst) {
    // Has to come before the first shot, because the shooting tower is built from this document
    // and then kept.
    writeDoc("towers", "<Towers>" +
                           towerKind("HeavyTower", "TBomb", 120, 1,
                                     "<DoT><Poison><Lifetime>5</Lifetime><Delay>1</Delay>"
                                     "<Damage>2</Damage></Poison></DoT>") +
                           "</Towers>");
    Enemy* a = enemyAt("Target", cellCentre(8, 1));
    // At 15 away this neighbour is well inside the burst range of 40, so it is the effect and not
    // the distance that leaves it out.
    Enemy* b = enemyAt("Target", cellCentre(8, 1) + Vec2(15, 0));
    shoot<Bomb>("TBomb", TowerHeavy, cellCentre(2, 1), a);
    frames(180);
    EXPECT_NE(a->findDoT(DotPoison), nullptr);
    EXPECT_EQ(b->findDoT(DotPoison), nullptr);
}

TEST_F(Projectiles, ARestoredBombFliesOnOrBurstsWhereItIs) {
    Enemy* target = enemyAt("Target", cellCentre(9, 1));
    auto* b = shoot<Bomb>("TBomb", TowerHeavy, cellCentre(1, 1), target);
    frames(30);
    Vec2 mid = b->getPosition();
    // Confirms that the bomb is well under way before it is saved; otherwise flying on and
    // starting again would look alike.
    ASSERT_GT(mid.x, cellCentre(1, 1).x + 50);
    XmlNode doc = xml_new("Obj");
    ASSERT_TRUE(b->serialize(doc));
    // The original is removed, so the 10 damage checked further down can come only from the
    // restored bomb.
    b->del();

    auto* back = dynamic_cast<Bomb*>(BulletFactory::newBullet(xml_attr_str(doc, "name")));
    ASSERT_NE(back, nullptr);
    back->deserialize(doc);
    game().addGameObj(back, BaseBullet::kBulletZ);
    frames(1);
    EXPECT_GT(back->getPosition().x, mid.x) << "on along its curve, not back at the muzzle";
    frames(180);
    EXPECT_FLOAT_EQ(taken(target), 10);

    // A save of older builds has no flight: the bomb bursts where it was.
    xml_remove(xml_child(doc, "flight"));
    // Placed at the saved position, because a bomb that bursts where it was would reach nobody
    // otherwise.
    Enemy* there = enemyAt("Target", mid);
    auto* old = dynamic_cast<Bomb*>(BulletFactory::newBullet("TBomb"));
    old->deserialize(doc);
    game().addGameObj(old, BaseBullet::kBulletZ);
    frames(3);
    EXPECT_GT(taken(there), 0);
    EXPECT_EQ(old->getPosition(), mid);
    xml_free(doc);
}

TEST_F(Projectiles, AMissileRetargetsTheNearestItCanHurtOrExplodes) {
    Enemy* target = enemyAt("Target", cellCentre(10, 1));
    // The closest enemy to the missile, but its resistances include bigboom, so the search has to
    // pass it over.
    Enemy* immuneNear = enemyAt("Armoured", cellCentre(3, 2));
    Enemy* next = enemyAt("Target", cellCentre(4, 2) + Vec2(0, 10));
    Enemy* farther = enemyAt("Target", cellCentre(6, 2));
    auto* m = shoot<Missile>("TMissile", TowerBigboom, cellCentre(2, 1), target);
    ASSERT_NE(m, nullptr);
    // Lets the missile fly one frame with its target alive, so that the kill happens in
    // mid-flight.
    frames(1);
    target->kill();
    frames(1);
    EXPECT_EQ(m->getTarget(), next) << "the nearest that is not immune to the shot";
    frames(240);
    EXPECT_FLOAT_EQ(taken(next), 10);
    EXPECT_FLOAT_EQ(taken(immuneNear), 0);
    EXPECT_FLOAT_EQ(taken(farther), 0);

    Enemy* lone = enemyAt("Target", cellCentre(10, 0));
    // The document of this missile has no SearchNewTarget element, which is what sets it apart
    // from TMissile.
    auto* dumb = shoot<Missile>("TDumbMissile", TowerBigboom, cellCentre(2, 0), lone);
    frames(1);
    lone->kill();
    // Read after the kill but before the next frame, so that even the frame in which the missile
    // dies must not move it.
    Vec2 at = dumb->getPosition();
    frames(1);
    EXPECT_TRUE(dumb->isDead()) << "without a new search it explodes at once";
    frames(10);
    EXPECT_EQ(dumb->getPosition(), at) << "a killed missile moves no more";
}

TEST_F(Projectiles, AMissileWithNoOneLeftStopsWithoutStriking) {
    Enemy* target = enemyAt("Target", cellCentre(10, 1));
    auto* m = shoot<Missile>("TMissile", TowerBigboom, cellCentre(2, 1), target);
    frames(1);
    target->kill();
    // The damage so far is taken after the kill, since killing may itself change it; only what the
    // missile adds matters.
    float before = taken(target);
    frames(1);
    EXPECT_TRUE(m->isDead());
    EXPECT_EQ(m->getTarget(), nullptr);
    EXPECT_FLOAT_EQ(taken(target), before) << "the dead target is not struck after the missile died";
}

TEST_F(Projectiles, AFlameBurnsPerSecondWhateverTheFrameLength) {
    // 6 a second (the ice tower of level 0 deals 10) over 1 s of battle time.
    struct {
        int speed;
        float frame;
        int n;
    } cases[] = {{SpeedNormal, 1.f / 60, 60}, {SpeedNormal, 1.f / 10, 10}, {SpeedFast, 0.5f, 1}};
    // Each case adds up to 1 s of battle time: 60 / 60, 10 / 10, and one frame of 0.5 s at double
    // speed.
    for (auto& c : cases) {
        SCOPED_TRACE(c.frame);
        game().setGameSpeed(c.speed);
        Enemy* in = enemyAt("Target", cellCentre(4, 1));
        // The flame's polygon reaches 10 points to either side of its line; this enemy stands a
        // whole row and 20 points beside it.
        Enemy* off = enemyAt("Target", cellCentre(4, 0) + Vec2(0, 20));
        auto* f = shoot<BulletFire>("TFlame", TowerIce, cellCentre(2, 1), in);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->getActiveDot(), DotToEveryHit);
        frames(c.n, c.frame);
        EXPECT_NEAR(taken(in), 10, 0.05);
        EXPECT_FLOAT_EQ(taken(off), 0);
        EXPECT_NE(in->findDoT(DotSlow), nullptr) << "every enemy it burns is slowed";
        // The flame and both enemies go, and one frame passes, so that nothing burns on into the
        // next case.
        f->kill();
        in->del();
        off->del();
        frames(1);
    }
}

TEST_F(Projectiles, SavedEffectStateKeepsItsThreeValues) {
    struct {
        const char* text;
        int value;
    } cases[] = {{"0", 0}, {"1", 1}, {"2", 2}, {"true", 1}, {"false", 0}, {"YES", 1}, {"7", 1}};
    // Besides 0, 1 and 2 the reader takes words for yes and no, and a number outside the three
    // values, such as 7, counts as 1.
    XmlNode doc = xml_new("Obj");
    for (auto& c : cases) {
        XmlNode e = xml_add_child(doc, "activeDot");
        xml_set_txt(e, c.text);
        EXPECT_EQ(readActiveDot(e, 1), c.value) << c.text;
    }
    xml_free(doc);

    Enemy* target = enemyAt("Target", cellCentre(9, 1));
    auto* a = shoot<Arrow>("TArrow", TowerLigth, cellCentre(1, 1), target);
    // Set after the shot so that the saved form has to carry a value chosen here.
    a->setActiveDot(DotToEveryHit);
    XmlNode saved = xml_new("Obj");
    a->serialize(saved);
    auto* back = dynamic_cast<Arrow*>(BulletFactory::newBullet("TArrow"));
    back->deserialize(saved);
    EXPECT_EQ(back->getActiveDot(), DotToEveryHit);
    EXPECT_EQ(back->getFinish(), a->getFinish());
    // The restored arrow was never fired, so 10 can come only from the saved form; the TArrow
    // document alone says 3.
    EXPECT_FLOAT_EQ(back->getDamage(), 10);
    xml_free(saved);
}

TEST_F(Projectiles, EveryKindByNameAndNothingForUnknownOnes) {
    struct {
        const char* name;
        int kind;
    } cases[] = {{"TArrow", BulletKindArrow}, {"TBlade", BulletKindBlade},
                 {"TBomb", BulletKindBomb},   {"TMissile", BulletKindMissile},
                 {"TFlame", BulletKindFire},  {"TBolt", BulletKindLightning}};
    for (auto& c : cases) {
        BaseBullet* b = BulletFactory::newBullet(c.name);
        ASSERT_NE(b, nullptr) << c.name;
        EXPECT_EQ(b->bulletType(), c.kind);
        // Active straight from the factory, before being fired or added to the world.
        EXPECT_TRUE(b->isActive());
        EXPECT_EQ(b->name(), c.name);
    }
    // Three ways to get nothing: a name missing from the document, an empty name, and an entry
    // that exists but whose type, catapult, is no kind of projectile.
    EXPECT_EQ(BulletFactory::newBullet("Nothing"), nullptr);
    EXPECT_EQ(BulletFactory::newBullet(""), nullptr);
    EXPECT_EQ(BulletFactory::newBullet("TOddType"), nullptr);
}

} // namespace
