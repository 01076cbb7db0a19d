// The world's depth order: lower z first, then higher y (further back), then lower x; applied
// after a reorder and after children are added.
#include "battle/WorldTestSupport.h"

namespace {

struct Unit {
    const char* name;
    int z;
    float x, y;
};

std::string drawOrder(const World* w) {
    std::string out;
    for (eng::Node* n : w->getChildren())
        if (auto* o = dynamic_cast<LogObj*>(n)) out += (out.empty() ? "" : ",") + o->name;
    return out;
}

TEST_F(WorldTest, DepthSortTable) {
    struct Row {
        const char* what;
        std::vector<Unit> units; // added in this order
        const char* order;
    } rows[] = {
        {"z first", {{"hi", 5, 0, 0}, {"lo", 1, 0, 0}}, "lo,hi"},
        {"equal z: larger y drawn first", {{"front", 3, 0, 10}, {"back", 3, 0, 200}}, "back,front"},
        {"equal z and y: smaller x first", {{"right", 3, 50, 10}, {"left", 3, -50, 10}}, "left,right"},
        {"equal everything: order of adding", {{"one", 3, 1, 1}, {"two", 3, 1, 1}}, "one,two"},
        {"mixed",
         {{"c", 2, 0, 0}, {"a", 1, 9, 9}, {"d", 2, 0, -5}, {"b", 2, 0, 40}, {"e", 2, 7, -5}},
         "a,b,c,d,e"},
    };
    for (const Row& r : rows) {
        world_->removeAllChildren();
        for (const Unit& u : r.units) {
            LogObj* o = LogObj::make(u.name);
            o->setPosition(u.x, u.y);
            world_->addChildObject(o, u.z);
        }
        world_->sortAllChildren();
        EXPECT_EQ(drawOrder(world_), r.order) << r.what;
    }
}

TEST_F(WorldTest, MovedUnitsResortOnlyAfterAReorder) {
    LogObj* a = LogObj::make("a");
    LogObj* b = LogObj::make("b");
    a->setPosition(0, 100);
    b->setPosition(0, 50);
    world_->addChildObject(a, 4);
    world_->addChildObject(b, 4);
    world_->sortAllChildren();
    ASSERT_EQ(drawOrder(world_), "a,b");

    // Walking past each other changes nothing until one of them reorders.
    b->setPosition(0, 150);
    world_->sortAllChildren();
    EXPECT_EQ(drawOrder(world_), "a,b");
    EXPECT_FALSE(world_->isReorderPending());

    game().reorderGameObj(b, 4);
    EXPECT_TRUE(world_->isReorderPending());
    world_->sortAllChildren();
    EXPECT_EQ(drawOrder(world_), "b,a");
    EXPECT_FALSE(world_->isReorderPending());

    // A new z through the object's own setter goes through the world too.
    a->setZOrder(1);
    EXPECT_TRUE(world_->isReorderPending());
    world_->sortAllChildren();
    EXPECT_EQ(drawOrder(world_), "a,b");
}

} // namespace
