// Touch dispatch (targeted before set handlers, swallowing, claims) and the back key.
#include "EngineTest.h"
#include <functional>

using namespace eng;

namespace {

// A layer that logs what it receives: "name:b1;" for a began of touch 1, capitals for sets.
class TouchLayer : public Layer {
public:
    static TouchLayer* make(std::string* log, const std::string& name, bool targeted, int priority) {
        auto* l = createNode<TouchLayer>();
        l->log_ = log;
        l->name_ = name;
        l->setTouchMode(targeted);
        l->setTouchPriority(priority);
        l->setTouchEnabled(true);
        return l;
    }
    bool accepts = true;
    std::function<void()> onBegan, onBack;
    Vec2 lastLocation;

    bool touchBegan(Touch* t) override {
        note("b", t);
        lastLocation = t->getLocation();
        if (onBegan) onBegan();
        return accepts;
    }
    void touchMoved(Touch* t) override { note("m", t); }
    void touchEnded(Touch* t) override { note("e", t); }
    void touchCancelled(Touch* t) override { note("c", t); }
    void touchesBegan(const TouchSet& ts) override {
        noteSet("B", ts);
        if (!ts.empty()) lastLocation = ts[0]->getLocation();
        if (onBegan) onBegan();
        ++sets; // state touched after the call-back
    }
    int sets = 0;
    void touchesMoved(const TouchSet& ts) override { noteSet("M", ts); }
    void touchesEnded(const TouchSet& ts) override { noteSet("E", ts); }
    void keyBackClicked() override {
        *log_ += name_ + ":back;";
        if (onBack) onBack();
        ++backs; // state touched after the call-back, as a menu does after activating
    }
    int backs = 0;

private:
    void note(const char* what, Touch* t) { *log_ += name_ + ":" + what + std::to_string(t->getId()) + ";"; }
    void noteSet(const char* what, const TouchSet& ts) {
        *log_ += name_ + ":" + what;
        for (Touch* t : ts)
            *log_ += std::to_string(t->getId());
        *log_ += ";";
    }
    std::string* log_ = nullptr;
    std::string name_;
};

class TouchTest : public EngineTest {
protected:
    std::string log;
    Scene* scene = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        dir().setDesignResolutionSize(1024, 768);
        dir().setFrameSize(Size(2048, 1536));
        scene = startScene();
    }
    TouchLayer* layer(const std::string& name, bool targeted, int priority) {
        auto* l = TouchLayer::make(&log, name, targeted, priority);
        scene->addChild(l);
        return l;
    }
    void touch(TouchPhase phase, std::vector<int> ids) {
        std::vector<std::pair<int, Vec2>> pts;
        for (int id : ids)
            pts.push_back({id, Vec2(float(id * 10), 0)});
        dir().handleTouches(phase, pts);
    }
};

TEST_F(TouchTest, TargetedHandlersRunBeforeSetHandlersWhateverTheNumbers) {
    layer("set", false, -100);
    auto* t5 = layer("t5", true, 5);
    auto* t1 = layer("t1", true, 1);
    t5->setSwallowsTouches(false);
    t1->accepts = false;
    touch(TouchPhase::Began, {0});
    EXPECT_EQ(log, "t1:b0;t5:b0;set:B0;");
}

TEST_F(TouchTest, SwallowedTouchesLeaveTheSet) {
    auto* set = layer("set", false, 0);
    auto* modal = layer("modal", true, 1);
    modal->accepts = true; // swallows what it accepts (the default)
    (void)set;
    touch(TouchPhase::Began, {0});
    EXPECT_EQ(log, "modal:b0;");
    log.clear();
    modal->accepts = false;
    touch(TouchPhase::Began, {1, 2});
    EXPECT_EQ(log, "modal:b1;modal:b2;set:B12;");

    // Moves and ends go to the handler that claimed the touch; the rest reach the set.
    log.clear();
    touch(TouchPhase::Moved, {0, 1});
    touch(TouchPhase::Ended, {0, 1, 2});
    EXPECT_EQ(log, "modal:m0;set:M1;modal:e0;set:E12;");
    log.clear();
    touch(TouchPhase::Moved, {0, 1}); // ended touches are gone
    EXPECT_EQ(log, "");
}

TEST_F(TouchTest, PriorityChangesWhileRegistered) {
    auto* a = layer("a", true, 1);
    auto* b = layer("b", true, 2);
    a->accepts = b->accepts = false;
    touch(TouchPhase::Began, {0});
    b->setTouchPriority(-1);
    touch(TouchPhase::Began, {1});
    EXPECT_EQ(log, "a:b0;b:b0;b:b1;a:b1;");

    // A handler whose priority changes while it holds a touch still gets its end.
    log.clear();
    a->accepts = true;
    touch(TouchPhase::Began, {2});
    a->setTouchPriority(-5);
    touch(TouchPhase::Ended, {2});
    EXPECT_EQ(log, "b:b2;a:b2;a:e2;");
}

TEST_F(TouchTest, HandlersAddedOrRemovedDuringDispatch) {
    auto* first = layer("first", true, 0);
    auto* gone = layer("gone", true, 1);
    auto* set = layer("set", false, 0);
    first->accepts = gone->accepts = false;
    TouchLayer* added = nullptr;
    first->onBegan = [&] {
        if (added) return;
        gone->setTouchEnabled(false);
        added = layer("added", true, -1);
        added->accepts = false;
    };
    touch(TouchPhase::Began, {0});
    EXPECT_EQ(log, "first:b0;set:B0;");
    log.clear();
    touch(TouchPhase::Began, {1});
    EXPECT_EQ(log, "added:b1;first:b1;set:B1;");

    // A set handler that removes its own layer from the scene mid-dispatch.
    log.clear();
    set->onBegan = [&] { set->removeFromParent(); };
    dir().step(0); // now the scene is its only owner
    touch(TouchPhase::Began, {2});
    touch(TouchPhase::Began, {3});
    EXPECT_EQ(log, "added:b2;first:b2;set:B2;added:b3;first:b3;");
}

TEST_F(TouchTest, DirectorConvertsViewPixelsToDesignPoints) {
    auto* t = layer("t", true, 0);
    auto* s = layer("s", false, 0);
    t->accepts = false;
    dir().handleTouch(TouchPhase::Began, 0, Vec2(1024, 384));
    EXPECT_EQ(t->lastLocation, Vec2(512, 576));
    EXPECT_EQ(s->lastLocation, Vec2(512, 576));
}

TEST_F(TouchTest, RepeatedBeganCancelsTheLostTouch) {
    layer("t", true, 0);
    touch(TouchPhase::Began, {0});
    touch(TouchPhase::Began, {0}); // the platform never reported the first one's end
    touch(TouchPhase::Ended, {0});
    EXPECT_EQ(log, "t:b0;t:c0;t:b0;t:e0;");
}

TEST_F(TouchTest, LayersOffTheSceneGetNothing) {
    auto* l = TouchLayer::make(&log, "off", true, 0);
    l->setKeypadEnabled(true);
    touch(TouchPhase::Began, {0});
    dir().handleBackKey();
    EXPECT_EQ(log, "");
    scene->addChild(l);
    l->removeFromParent(false);
    touch(TouchPhase::Began, {1});
    dir().handleBackKey();
    EXPECT_EQ(log, "");
}

TEST_F(TouchTest, BackKeyReachesEveryEnabledLayerInOrder) {
    auto* a = layer("a", true, 0);
    auto* b = layer("b", true, 0);
    auto* c = layer("c", true, 0);
    auto* off = layer("off", true, 0);
    (void)off;
    c->setKeypadEnabled(true);
    a->setKeypadEnabled(true);
    b->setKeypadEnabled(true);
    dir().handleBackKey();
    EXPECT_EQ(log, "c:back;a:back;b:back;");

    // A handler that disables another layer's keypad: that layer is skipped.
    log.clear();
    c->onBack = [&] { a->setKeypadEnabled(false); };
    dir().handleBackKey();
    EXPECT_EQ(log, "c:back;b:back;");

    // A handler that replaces the scene: the switch waits for the next frame, then the old
    // layers leave the dispatcher.
    log.clear();
    c->onBack = [&] { dir().replaceScene(Scene::create()); };
    dir().handleBackKey();
    EXPECT_EQ(log, "c:back;b:back;");
    dir().step(0.125f);
    log.clear();
    dir().handleBackKey();
    EXPECT_EQ(log, "");
}

TEST_F(TouchTest, BackHandlerClosingItsOwnLayer) {
    // A dialog that leaves the scene from its own handler (nothing else holds it).
    auto* dialog = layer("dialog", true, 0);
    auto* screen = layer("screen", true, 0);
    dialog->setKeypadEnabled(true);
    screen->setKeypadEnabled(true);
    dialog->onBack = [&] { dialog->removeFromParent(); };
    dir().step(0); // the pool lets go: the scene is the dialog's only owner
    dir().handleBackKey();
    dir().handleBackKey();
    EXPECT_EQ(log, "dialog:back;screen:back;screen:back;");
    EXPECT_EQ(scene->getChildrenCount(), 1u);
}

TEST_F(TouchTest, ViewBackCallbackIsKeptButNeverCalled) {
    auto* a = layer("a", true, 0);
    a->setKeypadEnabled(true);
    int calls = 0;
    Director::ViewBackCallback cb;
    cb.target = a;
    cb.fn = [&] { ++calls; };
    dir().setViewBackCallback(cb);
    dir().handleBackKey();
    EXPECT_EQ(log, "a:back;");
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(dir().getViewBackCallback().target, a);
    ASSERT_TRUE(dir().getViewBackCallback().fn);
    dir().getViewBackCallback().fn();
    EXPECT_EQ(calls, 1);
}

} // namespace
