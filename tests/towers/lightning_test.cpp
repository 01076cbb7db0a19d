// The lightning bolt: its drain over the lifetime, its chain to further enemies with less
// damage, its jagged shape, and a texture that does not load.
#include "towers/Lightning.h"
#include "towers/TowerWorld.h"

using eng::Vec2;

namespace {

// Fires bolts from a coil tower that the fixture holds but never adds to the world, so every bolt
// in the world comes from a bolt() call or from a chain.
class LightningTest : public TowerWorldTest {
protected:
    Lightning* bolt(Enemy* at, Vec2 from) {
        // One coil is made on first use and then moved for each later bolt of the same test.
        if (!coil_) coil_ = TowerFactory::newTower(TowerMegalighting);
        coil_->setPosition(from);
        auto* l = dynamic_cast<Lightning*>(BulletFactory::newBullet("TBolt"));
        if (!l) return nullptr;
        l->setPosition(from);
        l->setOwner(coil_.get());
        l->setTarget(at);
        // fire() gives the bolt its damage from the coil, so it comes after the owner and target
        // are set and before the world can step the bolt.
        l->fire(coil_.get(), at);
        game().addGameObj(l, BaseBullet::kBulletZ);
        return keep(l);
    }
    // Unlike bullets(), this does not leave out finished objects, so a bolt that has just ended
    // still counts while the world lists it.
    std::vector<Lightning*> bolts() const {
        std::vector<Lightning*> out;
        for (GameObj* o : world()->gameObjects())
            if (auto* l = dynamic_cast<Lightning*>(o)) out.push_back(l);
        return out;
    }
    eng::RefPtr<Tower> coil_;
};

TEST_F(LightningTest, ChainDamageFallsByGenerationAndNeverTurnsNegative) {
    // The cases fit damage * (100 - reduce - generation) / 100, held at 0 from below: 75 * 74 /
    // 100 = 55.5, while 100 % at generation 1 would give -1 and 99 % at generation 3 would give
    // -1.6.
    struct {
        float damage;
        int generation;
        float reduce;
        float next;
    } cases[] = {{100, 0, 25, 75}, {75, 1, 25, 55.5f}, {100, 0, 0, 100}, {100, 1, 100, 0}, {80, 3, 99, 0}};
    for (auto& c : cases)
        EXPECT_FLOAT_EQ(Lightning::chainDamage(c.damage, c.generation, c.reduce), c.next)
            << c.damage << " " << c.generation << " " << c.reduce;
}

TEST_F(LightningTest, AChainStrikesEachEnemyOnceWithWeakerBolts) {
    // Three enemies 40 apart and a fourth next to the first; the bolt's jump range is 60.
    game().playerInfo();
    Enemy* first = enemyAt("Target", cellCentre(4, 1));
    // From the first enemy only those at 40 and 30 are within the jump range; the one at 80 can be
    // reached only by a second jump, from the one at 40.
    std::vector<Enemy*> others = {enemyAt("Target", cellCentre(4, 1) + Vec2(40, 0)),
                                  enemyAt("Target", cellCentre(4, 1) + Vec2(80, 0)),
                                  enemyAt("Target", cellCentre(4, 1) + Vec2(0, 30))};
    // At 20 away this is the nearest candidate of all, so a chain that ignored resistance would
    // take it first.
    Enemy* immune = enemyAt("Armoured", cellCentre(4, 1) + Vec2(-20, 0));
    Lightning* l = bolt(first, cellCentre(1, 1));
    ASSERT_NE(l, nullptr);
    // The TBolt document says 100; the bolt carries the 10 of the coil's first level instead.
    EXPECT_FLOAT_EQ(l->getDamage(), 10) << "the tower's damage";
    // Each bolt jumps after 0.2 s: by 0.5 s the chain is complete.
    frames(30, 1.f / 60);
    std::vector<Lightning*> chain = bolts();
    ASSERT_EQ(chain.size(), 3u) << "1 + ReproductionCount bolts";
    // In the order they were made; a bolt that jumped is barred from jumping again.
    const float expected[3] = {10, 7.5f, 5.55f};
    // The expected values chain the rule tested above: 10 * 0.75 = 7.5, then 7.5 * 0.74 = 5.55.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(chain[i]->getDamage(), expected[i]) << i;
        EXPECT_EQ(chain[i]->getGeneration(), 2) << i;
        EXPECT_NE(chain[i]->getTarget(), immune);
    }
    EXPECT_EQ(chain[1]->getOwner(), chain[0]->getTarget()) << "a jump starts at the enemy struck before";
    EXPECT_EQ(chain[2]->getOwner(), chain[1]->getTarget());
    EXPECT_EQ(chain[0]->getUseTargets(), chain[2]->getUseTargets()) << "one list for the chain";
    // Two more seconds outlast the 1 s lifetime of the last bolt, so each drain is complete before
    // the damage is summed.
    frames(120, 1.f / 60);
    // Each enemy struck at most once; the immune one never.
    EXPECT_FLOAT_EQ(taken(immune), 0);
    int hit = 0;
    // Two jumps strike two of the three others; the count leaves open which two.
    for (Enemy* e : others)
        if (taken(e) > 0) ++hit;
    EXPECT_EQ(hit, 2);
    EXPECT_NEAR(taken(first), 10, 0.01);
    float sum = taken(first);
    for (Enemy* e : others)
        sum += taken(e);
    EXPECT_NEAR(sum, 10 + 7.5f + 5.55f, 0.02) << "100 %, 75 % and 55.5 %";
}

TEST_F(LightningTest, WithNoOneNearTheTargetTheBoltJustEnds) {
    Enemy* alone = enemyAt("Target", cellCentre(4, 1));
    Lightning* l = bolt(alone, cellCentre(1, 1));
    // The two checks stand on either side of the lifetime: after 45 frames the bolt lives, after
    // 65 it is dead.
    frames(45);
    EXPECT_FALSE(l->isDead());
    frames(20);
    EXPECT_TRUE(l->isDead()) << "after its lifetime of 1 s";
    EXPECT_EQ(bolts().size(), 1u);
    EXPECT_NEAR(taken(alone), 10, 0.01);
}

TEST_F(LightningTest, TheDrainIsTheDamageWhateverTheFrameLength) {
    // A lifetime of 1 s: steps of 0.3 s would deal 1.2 s worth unless the last one is clipped.
    for (float frame : {1.f / 60, 0.1f, 0.3f, 0.7f}) {
        SCOPED_TRACE(frame);
        Enemy* e = enemyAt("Target", cellCentre(4, 1));
        bolt(e, cellCentre(1, 1));
        // Covers at least 3 s whatever the step: 0.7 s gives int(4.28) + 1 = 5 frames, or 3.5 s.
        frames(int(3 / frame) + 1, frame);
        EXPECT_NEAR(taken(e), 10, 0.01);
        // The struck enemy must be gone before the next case, whose bolt could otherwise jump to
        // it on the same spot.
        e->del();
        frames(1);
    }
}

TEST_F(LightningTest, TheShapeIsNinePointsFromSourceToTarget) {
    auto* p = PLightning::createFromXml(nullptr);
    ASSERT_NE(p, nullptr);
    p->doFractalLighting(Vec2(0, 0), Vec2(100, 0), 3, 0.4f, 0.54f);
    ASSERT_EQ(p->points().size(), 9u);
    EXPECT_EQ(p->points().front(), Vec2(0, 0));
    EXPECT_EQ(p->points().back(), Vec2(100, 0));
    // The end points are fixed, so only the seven inner ones are checked. The sideways limit adds
    // up three shrinking offsets, 40 + 21.6 + 11.664 = 73.264; along the bolt a point may fall
    // back by less than 40.
    for (size_t i = 1; i + 1 < 9; ++i) {
        EXPECT_GT(p->points()[i].x, p->points()[i - 1].x - 40) << "ordered along the bolt";
        EXPECT_LT(std::fabs(p->points()[i].y), 100 * 0.4f * (1 + 0.54f + 0.54f * 0.54f));
    }
}

TEST_F(LightningTest, AMissingTextureIsLoggedAndDrawsNothing) {
    XmlNode doc = xml_parse_buffer(
        "<Bolt type=\"lightning\"><Image size=\"1\"><File>nowhere.png</File></Image></Bolt>", 68);
    ASSERT_NE(doc, nullptr);
    // Has to exist before the bolt is created, because creating it is what logs the missing image.
    CapturedLog log;
    PLightning* p = PLightning::createFromXml(doc);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(log.contains("Images/nowhere.png"));
    EXPECT_FLOAT_EQ(p->halfWidth(), 2) << "at least 2";
    // The shape is still computed without a texture; only the vertices to draw must stay at none.
    p->doFractalLighting(Vec2(0, 0), Vec2(50, 50), 3, 0.4f, 0.54f);
    EXPECT_EQ(p->vertexCount(), 0u);
    xml_free(doc);
}

} // namespace
