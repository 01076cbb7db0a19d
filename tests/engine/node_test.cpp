// The scene-graph node: children, drawing order, life cycle, transforms.
#include "EngineTest.h"
#include "actions/Actions.h"

using namespace eng;

namespace {

class NodeTest : public EngineTest {
protected:
    std::string log;
    NullRenderer renderer;
    std::string drawOrder(Node* root) {
        log.clear();
        root->visit(renderer, Affine::identity());
        return log;
    }
};

// A node holding another that is not its child, and drawing it from its own draw.
class Holder : public LogNode {
public:
    RefPtr<Node> held;
    void draw(Renderer& r, const Affine& world) override {
        LogNode::draw(r, world);
        if (held) held->visit(r, world);
    }
};

class Ticker : public Node {
public:
    int ticks = 0;
    void tick(float) { ++ticks; }
};

TEST_F(NodeTest, DrawOrderFollowsZThenArrival) {
    auto* root = LogNode::make(&log, "root");
    root->addChild(LogNode::make(&log, "pos"), 2);
    root->addChild(LogNode::make(&log, "a"), 0);
    root->addChild(LogNode::make(&log, "neg"), -1);
    auto* b = LogNode::make(&log, "b");
    root->addChild(b, 0, 42);
    root->addChild(LogNode::make(&log, "c"));
    EXPECT_EQ(drawOrder(root), "neg;root;a;b;c;pos;");

    // A reordered child goes after the others of its new z.
    root->reorderChild(b, 0);
    EXPECT_EQ(drawOrder(root), "neg;root;a;c;b;pos;");
    b->setZOrder(-5);
    EXPECT_EQ(drawOrder(root), "b;neg;root;a;c;pos;");

    // Tags: first match; removal by tag.
    EXPECT_EQ(root->getChildByTag(42), b);
    EXPECT_EQ(b->getTag(), 42);
    root->removeChildByTag(42);
    EXPECT_EQ(root->getChildByTag(42), nullptr);
    EXPECT_EQ(drawOrder(root), "neg;root;a;c;pos;");

    // Hidden nodes are skipped with their children.
    root->getChildren()[1]->setVisible(false);
    EXPECT_EQ(drawOrder(root), "neg;root;c;pos;");
    root->setVisible(false);
    EXPECT_EQ(drawOrder(root), "");
}

TEST_F(NodeTest, AddingTwiceOrToItselfIsRefused) {
    auto* p = Node::create();
    auto* q = Node::create();
    auto* c = Node::create();
    p->addChild(c);
    q->addChild(c);
    p->addChild(p);
    EXPECT_EQ(c->getParent(), p);
    EXPECT_EQ(q->getChildrenCount(), 0u);
    EXPECT_EQ(p->getChildrenCount(), 1u);
}

TEST_F(NodeTest, EnterAndExitReachGrandchildren) {
    Scene* scene = startScene();
    auto* child = LogNode::make(&log, "c", true);
    auto* grand = LogNode::make(&log, "g", true);
    child->addChild(grand);
    EXPECT_EQ(log, "");

    scene->addChild(child);
    EXPECT_EQ(log, "+c;+g;");
    EXPECT_TRUE(grand->isRunning());

    auto* late = LogNode::make(&log, "late", true);
    grand->addChild(late); // joining a running parent
    EXPECT_EQ(log, "+c;+g;+late;");

    child->retain();
    scene->removeChild(child, false);
    EXPECT_EQ(log, "+c;+g;+late;-c;-g;-late;");
    EXPECT_FALSE(late->isRunning());
    EXPECT_EQ(child->getParent(), nullptr);
    child->release();
}

TEST_F(NodeTest, CleanupStopsActionsAndTimers) {
    Scene* scene = startScene();
    for (bool cleanup : {false, true}) {
        SCOPED_TRACE(cleanup ? "cleanup" : "no cleanup");
        auto* n = createNode<Ticker>();
        auto* kid = createNode<Ticker>();
        n->addChild(kid);
        scene->addChild(n);
        n->runAction(MoveBy::create(1, Vec2(100, 0)));
        kid->schedule(ENG_SCHEDULE(Ticker::tick), 0);
        steps(2, 0.25f);
        RefPtr<Node> keep(n);
        scene->removeChild(n, cleanup);
        steps(2, 0.25f); // off the scene nothing runs either way
        EXPECT_EQ(kid->ticks, 2);
        EXPECT_EQ(n->getPositionX(), 25);

        scene->addChild(n);
        steps(2, 0.25f);
        if (cleanup) {
            EXPECT_EQ(n->numberOfRunningActions(), 0u);
            EXPECT_FALSE(kid->isScheduled(ENG_SCHEDULE(Ticker::tick)));
            EXPECT_EQ(kid->ticks, 2);
            EXPECT_EQ(n->getPositionX(), 25);
        } else {
            EXPECT_EQ(n->numberOfRunningActions(), 1u);
            EXPECT_EQ(kid->ticks, 4);
            EXPECT_EQ(n->getPositionX(), 75);
        }
        scene->removeAllChildren();
    }
}

TEST_F(NodeTest, ConvertsThroughAChainOfTransforms) {
    // parent: at (100, 50), scale 2, turned 90 degrees anticlockwise (rotation -90).
    // child: 20 x 10, anchored at its centre, at (10, 0) in the parent, turned 90 clockwise.
    auto* root = Node::create();
    auto* parent = Node::create();
    auto* child = Node::create();
    root->setPosition(5, 5);
    root->addChild(parent);
    parent->addChild(child);
    parent->setPosition(100, 50);
    parent->setScale(2);
    parent->setRotation(-90);
    child->setContentSize(Size(20, 10));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setPosition(10, 0);
    child->setRotation(90);

    struct Case {
        Vec2 local, world;
    } cases[] = {
        // The anchor sits on the child's position: (10,0) in the parent -> 2x, turned -> (0,20).
        {{10, 5}, {105, 75}},
        // The right edge's middle: (10,0) from the anchor, clockwise -> (0,-10) -> parent (10,-10)
        // -> scaled (20,-20) -> anticlockwise (20,20) -> +(100,50) -> +root.
        {{20, 5}, {125, 75}},
        // The bottom-left corner: (-10,-5) -> clockwise (-5,10) -> parent (5,10) -> (10,20)
        // -> (-20,10) -> (80,60).
        {{0, 0}, {85, 65}},
    };
    for (auto& c : cases) {
        Vec2 w = child->convertToWorldSpace(c.local);
        EXPECT_NEAR(w.x, c.world.x, 1e-3f);
        EXPECT_NEAR(w.y, c.world.y, 1e-3f);
        Vec2 back = child->convertToNodeSpace(c.world);
        EXPECT_NEAR(back.x, c.local.x, 1e-3f);
        EXPECT_NEAR(back.y, c.local.y, 1e-3f);
    }
    Vec2 ar = child->convertToNodeSpaceAR(Vec2(105, 75));
    EXPECT_NEAR(ar.x, 0, 1e-3f);
    EXPECT_NEAR(ar.y, 0, 1e-3f);

    // Bounding box in the parent's space: the 20 x 10 box stood on end around (10, 0).
    Rect bb = child->boundingBox();
    EXPECT_NEAR(bb.minX(), 5, 1e-3f);
    EXPECT_NEAR(bb.minY(), -10, 1e-3f);
    EXPECT_NEAR(bb.size.width, 10, 1e-3f);
    EXPECT_NEAR(bb.size.height, 20, 1e-3f);

    // A property change after a conversion is seen by the next one.
    child->setPosition(11, 0);
    EXPECT_NEAR(child->convertToWorldSpace(Vec2(10, 5)).y, 77, 1e-3f);
}

TEST_F(NodeTest, NodeOutsideTheTreeIsVisitedUnderItsHolder) {
    auto* holder = createNode<Holder>();
    auto* held = LogNode::make(&log, "held");
    holder->held = held;
    holder->setPosition(100, 0);
    held->setPosition(5, 6);
    holder->addChild(LogNode::make(&log, "kid"));
    log.clear();
    // Holder logs nothing itself (no log set); the held node draws inside holder's draw.
    holder->visit(renderer, Affine::identity());
    EXPECT_EQ(log, "held;kid;");
    EXPECT_EQ(held->lastWorld.apply(Vec2()), Vec2(105, 6));
    EXPECT_EQ(held->getParent(), nullptr);

    // visit(r) alone uses the node's own parent chain.
    auto* parent = Node::create();
    auto* kid = LogNode::make(&log, "k");
    parent->setPosition(7, 8);
    parent->addChild(kid);
    kid->visit(renderer);
    EXPECT_EQ(kid->lastWorld.apply(Vec2()), Vec2(7, 8));
}

TEST_F(NodeTest, ColourAndOpacityOnPlainNodes) {
    NodeRGBA* n = NodeRGBA::create();
    auto* rgba = dynamic_cast<RGBAProtocol*>(static_cast<Node*>(n));
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->getColor(), Color3B(255, 255, 255));
    EXPECT_EQ(rgba->getOpacity(), 255);
    rgba->setColor(Color3B(1, 2, 3));
    rgba->setOpacity(4);
    EXPECT_EQ(n->getColor(), Color3B(1, 2, 3));
    EXPECT_EQ(n->getOpacity(), 4);
    EXPECT_EQ(dynamic_cast<RGBAProtocol*>(Node::create()), nullptr);
    EXPECT_NE(dynamic_cast<RGBAProtocol*>(static_cast<Node*>(LayerColor::create(Color4B(0, 0, 0, 9)))),
              nullptr);
}

TEST_F(NodeTest, MultiplexShowsOnePageAtATime) {
    Scene* scene = startScene();
    bool page0Gone = false, page1Gone = false;
    auto* page0 = LogNode::make(&log, "p0", true);
    auto* page1 = LogNode::make(&log, "p1", true);
    page0->watchDestruction(&page0Gone);
    page1->watchDestruction(&page1Gone);
    LayerMultiplex* mux = LayerMultiplex::createWithLayer(page0);
    mux->addLayer(page1);
    mux->addLayer(nullptr);
    scene->addChild(mux);
    EXPECT_EQ(log, "+p0;");
    EXPECT_EQ(mux->getPageCount(), 2u);
    EXPECT_EQ(mux->getPage(5), nullptr);

    mux->switchTo(1);
    mux->switchTo(7); // no such page: nothing changes
    EXPECT_EQ(log, "+p0;-p0;+p1;");
    EXPECT_EQ(mux->getCurrentPage(), 1u);
    EXPECT_EQ(page0->getParent(), nullptr);
    steps(1, 0.125f);
    EXPECT_FALSE(page0Gone); // kept by the multiplexer

    mux->switchToAndReleaseMe(0);
    steps(1, 0.125f);
    EXPECT_TRUE(page1Gone);
    EXPECT_EQ(log, "+p0;-p0;+p1;-p1;+p0;");
    EXPECT_NE(mux->getPage(1), nullptr); // an empty stand-in keeps the numbering
    EXPECT_EQ(mux->getChildrenCount(), 1u);
}

TEST_F(NodeTest, DestroyedNodeLeavesNoTimersOrActions) {
    bool gone = false;
    {
        auto* n = LogNode::make(&log, "n");
        n->watchDestruction(&gone);
        n->retain();
        n->schedule(ENG_SCHEDULE(LogNode::update), 0);
        n->scheduleUpdate();
        ReleasePool::instance().drain();
        EXPECT_EQ(dir().getScheduler().timerCount(), 1u);
        n->release();
    }
    EXPECT_TRUE(gone);
    EXPECT_EQ(dir().getScheduler().timerCount(), 0u);
    steps(2, 0.25f); // nothing left to call into a dead node
}

} // namespace
