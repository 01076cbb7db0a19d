// What the world answers about its objects (radius query, body hits, enemies dead) and the
// game's operations forwarded to it.
#include "battle/WorldTestSupport.h"
#include "battle/FieldTestMap.h"
#include "tilemap/TMXTiledMap.h"

namespace {

// Tower offsets straddle the radius of 50: (30, 40) is exactly 50 away and must be found, (30.5,
// 40) is about 50.3 away and must not.
TEST_F(WorldTest, ObjectsInRadiusTable) {
    const eng::Vec2 c{100, 100};
    struct Obj {
        const char* name;
        int kind;
        float dx, dy;
    } objs[] = {
        {"t-centre", KindTower, 0, 0}, {"t-edge", KindTower, 30, 40},    {"t-out", KindTower, 30.5f, 40},
        {"e-near", KindEnemy, 1, 1},   {"g-near", KindGem, -10, 0},      {"t-west", KindTower, -49, 0},
        {"h-near", KindHero, 0, 5},    {"p-near", KindProjectile, 2, 0},
    };
    for (const Obj& o : objs)
        add(o.name, o.kind)->setPosition(c.x + o.dx, c.y + o.dy);

    // A radius of 49.5 drops t-edge at 50 but keeps t-west at 49, and radius 0 still finds an
    // object standing on the centre. No plain object is placed, so even 1000 finds none.
    struct Row {
        int kind;
        float radius;
        const char* found;
    } rows[] = {
        {KindTower, 50, "t-centre,t-edge,t-west"},
        {KindTower, 0, "t-centre"},
        {KindTower, 49.5f, "t-centre,t-west"},
        {KindEnemy, 50, "e-near"},
        {KindGem, 9.9f, ""},
        {KindHero, 5, "h-near"},
        {KindPlain, 1000, ""},
    };
    // The names are compared as one string, so the order counts too: matches come in the order the
    // objects were added, not by distance.
    for (const Row& r : rows)
        EXPECT_EQ(names(getObjectsInRadius(c, r.radius, r.kind)), r.found)
            << "kind " << r.kind << " r " << r.radius;

    // The query takes no world argument and relies on the one set in the game; with none set the
    // answer is empty.
    game().setWorld(nullptr);
    EXPECT_TRUE(getObjectsInRadius(c, 50, KindTower).empty());
}

// Arrow body 2 and enemy body 4 reach 6 along x, so edge, exactly 6 away, still counts as a hit.
// The dead enemy and the one without a body overlap the arrow too but are passed over.
TEST_F(WorldTest, BodyHitsWalkTheEnemiesInListOrder) {
    LogObj* arrow = add("arrow", KindProjectile)->body(2);
    arrow->setPosition(100, 100);
    struct Enemy {
        const char* name;
        float x, y;
        bool dead;
        bool body;
    } enemies[] = {
        {"far", 200, 100, false, true},   {"dead", 101, 100, true, true},  {"nobody", 100, 100, false, false},
        {"first", 104, 103, false, true}, {"second", 96, 98, false, true}, {"edge", 106, 100, false, true},
    };
    std::map<std::string, LogObj*> byName;
    for (const Enemy& e : enemies) {
        LogObj* o = add(e.name, KindEnemy);
        if (e.body) o->body(4);
        o->setPosition(e.x, e.y);
        if (e.dead) o->kill();
        byName[e.name] = o;
    }
    // A plain object overlapping the arrow is not an enemy.
    add("rock")->body(10)->setPosition(100, 100);

    // second is nearer (about 4.5 against 5), yet first wins because it was added earlier. The
    // second argument leaves one enemy out of the walk.
    EXPECT_EQ(game().hitCheckBody(arrow, nullptr), byName["first"]);
    EXPECT_EQ(game().hitCheckBody(arrow, byName["first"]), byName["second"]);
    EXPECT_EQ(names(game().allHitCheckBody(arrow, nullptr)), "first,second,edge");
    EXPECT_EQ(names(game().allHitCheckBody(arrow, byName["second"])), "first,edge");
    // An enemy never hits itself.
    EXPECT_EQ(names(game().allHitCheckBody(byName["first"], nullptr)), "second,edge");

    arrow->setPosition(150, 100);
    EXPECT_EQ(game().hitCheckBody(arrow, nullptr), nullptr);
    EXPECT_TRUE(game().allHitCheckBody(arrow, nullptr).empty());
}

// An empty enemy list counts as all dead, and the living tower has no say in the answer.
TEST_F(WorldTest, EnemiesDeadWhenNoneOrAllDead) {
    EXPECT_TRUE(world_->isEnemyDead());
    LogObj* a = add("a", KindEnemy);
    LogObj* b = add("b", KindEnemy);
    add("tower", KindTower);
    EXPECT_FALSE(world_->isEnemyDead());
    a->kill();
    EXPECT_FALSE(world_->isEnemyDead());
    b->kill();
    EXPECT_TRUE(world_->isEnemyDead());
}

TEST_F(WorldTest, TargetSearchRunsOverTheWorldsEnemies) {
    add("tower", KindTower)->setPosition(10, 0);
    add("asleep", KindEnemy, false)->setPosition(20, 0);
    add("near", KindEnemy)->setPosition(30, 0);
    add("far", KindEnemy)->setPosition(60, 0);
    add("dead", KindEnemy)->kill();

    // A count of -1 sets no limit, and farthest-first puts far (60) before near (30). The tower,
    // the inactive enemy and the dead one are left out.
    auto found = game().searchNumTarget({0, 0}, 100, -1, SearchFarthest);
    std::string out;
    for (ITargetEnemy* e : found)
        out += static_cast<LogObj*>(static_cast<GameObj*>(e))->name + ";";
    EXPECT_EQ(out, "far;near;");
}

TEST_F(WorldTest, GameAddsByKindAndConvertsThroughTheWorld) {
    add("e", KindEnemy);
    add("t", KindTower);
    add("h", KindHero);
    EXPECT_EQ(names(world_->enemies()), "e");
    EXPECT_EQ(names(world_->gameObjects()), "e,t,h");
    // The same object twice is listed once.
    game().addGameObj(world_->gameObjects()[0], 7);
    // Adding again with another z must not make a second entry, or the object count would rise to
    // 4.
    EXPECT_EQ(names(world_->gameObjects()), "e,t,h");
    EXPECT_EQ(world_->objectCount(), 3);

    // The world at half scale, moved left by 171: screen x = world x / 2 - 171.
    world_->setScale(0.5f);
    // For y: 200 / 2 - 20 = 80, and back (80 + 20) * 2 = 200.
    world_->setPosition(-171, -20);
    EXPECT_EQ(game().screenToWorld({29, 80}), eng::Vec2(400, 200));
    EXPECT_EQ(game().worldToScreen({400, 200}), eng::Vec2(29, 80));
    // A touch at view (29, 688) is at GL (29, 80) on a 1024 x 768 frame.
    eng::RefPtr<eng::Touch> touch = eng::RefPtr<eng::Touch>::adopt(new eng::Touch(1, {29, 688}));
    EXPECT_EQ(game().touchToWorld(touch.get()), eng::Vec2(400, 200));

    game().setWorld(nullptr);
    // With no world there is no scale or offset to apply, so the point comes back unchanged.
    EXPECT_EQ(game().screenToWorld({29, 80}), eng::Vec2(29, 80));
    EXPECT_EQ(game().hitCheckBody(nullptr, nullptr), nullptr);
    game().addGameObj(LogObj::make("lost"), 0); // no world: nothing happens
}

TEST_F(WorldTest, RangeIndicatorAndTowersGridAreTheTaggedChildren) {
    EXPECT_EQ(game().towerRange(), nullptr);
    game().showTowersGrid(); // no map: nothing happens

    // A loader that returns null lets the map be built from text without any image file.
    eng::TMXTiledMap::setTextureLoader([](const std::string&) -> eng::Texture2D* { return nullptr; });
    eng::TMXTiledMap* map = eng::TMXTiledMap::createWithXML(tmxFromRows({"..r", ".r."}), "test.tmx");
    // The loader is static and would carry over into later tests. It is reset before the
    // assertion, which leaves the test at once on failure.
    eng::TMXTiledMap::setTextureLoader({});
    ASSERT_NE(map, nullptr);
    eng::TMXLayer* towers = map->layerNamed("Towers");
    ASSERT_NE(towers, nullptr);
    // Hidden first, so that showing the grid has a visible effect to check.
    towers->setVisible(false);
    world_->addChild(map, 1, World::kTagMap);
    eng::Node* range = eng::Node::create();
    world_->addChild(range, 2, World::kTagTowerRange);

    EXPECT_EQ(game().towerRange(), range);
    game().showTowersGrid();
    EXPECT_TRUE(towers->isVisible());
    game().hideTowersGrid();
    EXPECT_FALSE(towers->isVisible());
    // Plain nodes are not game objects.
    EXPECT_EQ(world_->objectCount(), 0);
}

} // namespace
