// The game-object base: marks and age, the saved form and its restore defaults, the polygon
// from a definition or the bounding box, and body hits.
#include "battle/GameObj.h"
#include "battle/WorldTestSupport.h"
#include "support/TestDocs.h"

namespace {

class GameObjTest : public GameRulesTest, public TestDocs {
protected:
    void TearDown() override {
        // Documents given to keep() are released here, so a test frees none of them itself. They
        // go before the base fixture is torn down.
        freeDocs();
        GameRulesTest::TearDown();
    }
};

TEST_F(GameObjTest, MarksAndAge) {
    LogObj* o = LogObj::make("o", KindTower);
    EXPECT_FALSE(o->isActive());
    o->activate();
    EXPECT_TRUE(o->isActive());
    o->update(0.25f);
    // Both steps are exact binary fractions, so 0.25 + 0.125 gives 0.375 without rounding.
    o->update(0.125f);
    EXPECT_FLOAT_EQ(o->elapsedTime(), 0.375f);
    o->resetElapsedTime();
    EXPECT_FLOAT_EQ(o->elapsedTime(), 0);

    o->setDamage(100); // the base takes no damage
    EXPECT_FALSE(o->isDead());
    EXPECT_FALSE(o->isCollision(o->getPosition()));

    o->kill();
    EXPECT_TRUE(o->isDead());
    EXPECT_TRUE(o->isNeedDel());
    EXPECT_FALSE(o->isVisible());
    // Still flagged active, but a marked object is never active.
    EXPECT_FALSE(o->isActive());
    EXPECT_FALSE(o->targetActive());
}

TEST_F(GameObjTest, SavedFormRoundTrip) {
    LogObj* o = LogObj::make("o", KindEnemy);
    o->setPosition(412.5f, -30.25f);
    o->setRotation(135.5f);
    o->setVertexZ(2.5f);
    o->setZOrder(1236);
    o->activate();
    o->update(14.75f);

    XmlNode elem = xml_new("Obj");
    keep(elem);
    ASSERT_TRUE(o->serialize(elem));
    // Both sides pass through the same writer, so spacing does not matter, but the order of the
    // elements does. The position is written with six decimals, the other floats in their shortest
    // form.
    EXPECT_EQ(xml_toxml_string(elem),
              xml_toxml_string(parse("<Obj type=\"1\"><position>412.500000 -30.250000</position>"
                                     "<rotation>135.5</rotation><z>2.5</z><zOrder>1236</zOrder>"
                                     "<elapsedTime>14.75</elapsedTime><isDead>0</isDead>"
                                     "<isNeedDel>0</isNeedDel><isActive>1</isActive></Obj>")));

    // A fresh, inactive object: each value checked below can only have come from the element.
    LogObj* back = LogObj::make("back", KindEnemy);
    ASSERT_TRUE(back->deserialize(elem));
    EXPECT_EQ(back->getPosition(), o->getPosition());
    EXPECT_FLOAT_EQ(back->getRotation(), 135.5f);
    EXPECT_FLOAT_EQ(back->getVertexZ(), 2.5f);
    EXPECT_EQ(back->getZOrder(), 1236);
    EXPECT_FLOAT_EQ(back->elapsedTime(), 14.75f);
    EXPECT_TRUE(back->isActive());
    EXPECT_FALSE(back->isDead());

    // A dead one comes back dead.
    o->kill();
    XmlNode dead = xml_new("Obj");
    keep(dead);
    // back was restored alive just above, so the dead marks must overwrite its live ones.
    o->serialize(dead);
    back->deserialize(dead);
    EXPECT_TRUE(back->isDead());
    EXPECT_TRUE(back->isNeedDel());
}

TEST_F(GameObjTest, RestoreDefaultsReadAsADeadObject) {
    LogObj* o = LogObj::make("o");
    // Set to something other than the defaults first, so that a restore which skipped a missing
    // element would show.
    o->setPosition(5, 5);
    o->setRotation(10);
    o->setZOrder(4);
    o->activate();
    ASSERT_TRUE(o->deserialize(parse("<Obj type=\"2\"/>")));
    EXPECT_EQ(o->getPosition(), eng::Vec2(0, 0));
    EXPECT_FLOAT_EQ(o->getRotation(), 0);
    EXPECT_EQ(o->getZOrder(), 0);
    EXPECT_FLOAT_EQ(o->elapsedTime(), 0);
    // A missing isDead or isNeedDel reads as set and a missing isActive as clear. A live object
    // therefore has to be saved with all three written out.
    EXPECT_TRUE(o->isDead());
    EXPECT_TRUE(o->isNeedDel());
    EXPECT_FALSE(o->isActive());
    EXPECT_FALSE(o->deserialize(nullptr));
    EXPECT_FALSE(o->serialize(nullptr));
}

TEST_F(GameObjTest, DefinitionGivesScaleAndPolygonAndResetsTheMarks) {
    struct Row {
        const char* xml;
        float scale;
        int points; // -1: no polygon
    } rows[] = {
        {"<D><Scale>1.5</Scale><Polygon><Points>-4 -2, -4 2, 4 2, 4 -2</Points></Polygon></D>", 1.5f, 4},
        {"<D><Polygon><Points>0 0,10 0,10 10</Points></Polygon></D>", 1, 3},
        {"<D><Polygon><Points></Points></Polygon></D>", 1, 0},
        {"<D><Scale>2</Scale></D>", 2, -1},
    };
    for (const Row& r : rows) {
        GameObj* o = GameObj::newFromXml(parse(r.xml));
        ASSERT_NE(o, nullptr);
        EXPECT_FLOAT_EQ(o->getScale(), r.scale) << r.xml;
        // An empty Points element still makes a polygon, with 0 points. A definition without a
        // Polygon element makes none, which reads as -1 here.
        EXPECT_EQ(o->getPolygon() ? o->getPolygon()->getCount() : -1, r.points) << r.xml;
        EXPECT_FALSE(o->isDead());
        EXPECT_FLOAT_EQ(o->getRadius(), -1);
    }
    GameObj* o = GameObj::newFromXml(parse(rows[0].xml));
    // The third pair of the list is "4 2". It is kept as written, not multiplied by the
    // definition's scale of 1.5.
    EXPECT_EQ(o->getPolygon()->points()[2], eng::Vec2(4, 2));
    o->activate();
    o->update(3);
    o->kill();
    // Again without a polygon: the old one stays, the marks and age start over.
    o->initWithXml(parse(rows[3].xml));
    EXPECT_EQ(o->getPolygon()->getCount(), 4);
    EXPECT_FALSE(o->isDead() || o->isNeedDel() || o->isActive());
    EXPECT_FLOAT_EQ(o->elapsedTime(), 0);
}

TEST_F(GameObjTest, PolygonFromTheBoundingBoxAndBodyHits) {
    LogObj* a = LogObj::make("a");
    a->setContentSize({20, 10});
    a->setAnchorPoint({0.5f, 0.5f});
    a->setScale(2);
    // The 20 x 10 box at scale 2 is 40 x 20, and the centred anchor puts the corners 20 and 10
    // away from the node's origin.
    a->createPolygonFromBBox();
    const auto& pts = a->getPolygon()->points();
    ASSERT_EQ(pts.size(), 4u);
    EXPECT_EQ(pts[0], eng::Vec2(-20, -10));
    EXPECT_EQ(pts[1], eng::Vec2(-20, 10));
    EXPECT_EQ(pts[2], eng::Vec2(20, 10));
    EXPECT_EQ(pts[3], eng::Vec2(20, -10));

    // A 40 x 20 bar at (100, 100) against a small square: a hit only where the bar reaches,
    // and the bar follows the node's rotation.
    LogObj* b = LogObj::make("b")->body(2);
    a->setPosition(100, 100);
    struct Row {
        float rotation;
        eng::Vec2 at;
        bool hit;
    } rows[] = {
        {0, {115, 100}, true},   {0, {100, 115}, false}, {90, {100, 115}, true},
        {90, {115, 100}, false}, {0, {123, 113}, false}, {0, {122, 112}, true},
    };
    // Unrotated, the bar ends at x 120 and y 110. The square reaches 2 each way: from (122, 112)
    // its corner touches (120, 110), which counts as a hit, and from (123, 113) it stops at (121,
    // 111). Turned by 90 degrees, the bar covers x 90 to 110 and y 80 to 120, so the first two
    // places swap results.
    for (const Row& r : rows) {
        a->setRotation(r.rotation);
        b->setPosition(r.at);
        EXPECT_EQ(GameObj::hitCheckBody(a, b), r.hit) << r.rotation << " " << r.at.x << "," << r.at.y;
        EXPECT_EQ(GameObj::hitCheckBody(b, a), r.hit);
    }
    LogObj* bare = LogObj::make("bare");
    bare->setPosition(100, 100);
    // An object without a body is not hit even at the bar's own centre, whichever side it is
    // passed on.
    EXPECT_FALSE(GameObj::hitCheckBody(a, bare));
    EXPECT_FALSE(GameObj::hitCheckBody(bare, a));
}

} // namespace
