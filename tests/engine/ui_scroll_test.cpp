/*
 * Drags, flings and zooms a scroll view and checks the content offset after each touch or frame.
 * Touches go through the director as in the running program, and time moves only when a test calls
 * step(), so the positions during a bounce or a glide can be worked out by hand. Offsets are zero
 * at the near end and grow negative as the strip moves left. The last test swaps in a recording
 * backend to read the clip rectangles.
 */
#include <gtest/gtest.h>
#include "support/RecordingRenderer.h"
#include "scene/Director.h"
#include "scene/Layer.h"
#include "ui/ScrollView.h"

using namespace eng;

namespace {

class ScrollTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::reset();
        scene_ = Scene::create();
        // A 200 x 100 window at (100, 100) onto a strip 600 wide: offsets run from -400 to 0.
        content_ = Node::create();
        content_->setContentSize(Size(600, 100));
        view_ = ScrollView::create(Size(200, 100), content_);
        view_->setDirection(ScrollDirection::Horizontal);
        view_->setPosition(100, 100);
        scene_->addChild(view_);
        Director::instance().runWithScene(scene_);
        step();
    }
    void TearDown() override { Director::reset(); }
    // 0.125 is exact in binary, so repeated steps add up without rounding error.
    static void step() { Director::instance().step(0.125f); }
    static void touch(TouchPhase ph, Vec2 p) {
        Director::instance().handleTouch(ph, 1, Vec2(p.x, 768 - p.y));
    }
    float offsetX() const { return view_->getContentOffset().x; }

    Scene* scene_ = nullptr;
    Node* content_ = nullptr;
    ScrollView* view_ = nullptr;
};

} // namespace

TEST_F(ScrollTest, DragPastTheEndBouncesBackAfterRelease) {
    touch(TouchPhase::Began, {150, 150});
    touch(TouchPhase::Moved, {190, 170}); // vertical part ignored
    step();
    touch(TouchPhase::Moved, {210, 170});
    // The finger went from x 150 to 210, so the offset is 60; its 20 points upwards are dropped
    // because the view scrolls horizontally.
    EXPECT_EQ(view_->getContentOffset(), Vec2(60, 0));
    step();
    EXPECT_EQ(offsetX(), 60); // held: no bounce while the finger is down
    touch(TouchPhase::Ended, {210, 170});
    EXPECT_TRUE(view_->isMoving());
    // Eased over 0.25 s: three quarters of the way after half the time.
    const float expected[] = {15, 0, 0};
    for (float e : expected) {
        step();
        EXPECT_FLOAT_EQ(offsetX(), e);
    }
    EXPECT_FALSE(view_->isMoving());

    // The far end, by a drag left that overshoots by 50.
    touch(TouchPhase::Began, {250, 150});
    // 450 points to the left, while the strip can go only 400.
    touch(TouchPhase::Moved, {-200, 150});
    touch(TouchPhase::Ended, {-200, 150});
    EXPECT_EQ(offsetX(), -450);
    step();
    step();
    EXPECT_EQ(offsetX(), -400);
}

// The first move would give offset 100 and is held at 0; the second would go 700 to the left and
// is held at -400. Nothing is left to bounce after the release.
TEST_F(ScrollTest, WithoutBounceTheDragStopsAtTheEnds) {
    view_->setBounceable(false);
    touch(TouchPhase::Began, {150, 150});
    touch(TouchPhase::Moved, {250, 150});
    EXPECT_EQ(offsetX(), 0);
    touch(TouchPhase::Moved, {-450, 150});
    touch(TouchPhase::Ended, {-450, 150});
    EXPECT_EQ(offsetX(), -400);
    step();
    EXPECT_EQ(offsetX(), -400);
}

TEST_F(ScrollTest, ReleaseGlidesOnAndStopsInRange) {
    // 20 points a frame of 0.125 s: 160 points per second at release.
    touch(TouchPhase::Began, {250, 150});
    for (float x : {230.f, 210.f}) {
        touch(TouchPhase::Moved, {x, 150});
        step();
    }
    touch(TouchPhase::Ended, {210, 150});
    EXPECT_TRUE(view_->isMoving());
    step();
    // Released at -40, and the first gliding frame adds 160 * 0.125 = 20 points.
    EXPECT_FLOAT_EQ(offsetX(), -60);
    // The limit of 40 frames, 5 s, makes a glide that never ends fail the test instead of hanging
    // it.
    for (int i = 0; i < 40 && view_->isMoving(); ++i)
        step();
    EXPECT_FALSE(view_->isMoving());
    float rest = offsetX();
    // The glide slows down and carries the strip between 40 and 80 points beyond the release at
    // -40.
    EXPECT_LT(rest, -80);
    EXPECT_GT(rest, -120);
    step();
    EXPECT_EQ(offsetX(), rest);

    // A glide that runs past the end bounces back to it.
    view_->setContentOffset(Vec2(-340, 0)); // released at -380, gliding past -400
    touch(TouchPhase::Began, {250, 150});
    for (float x : {230.f, 210.f}) {
        touch(TouchPhase::Moved, {x, 150});
        step();
    }
    touch(TouchPhase::Ended, {210, 150});
    for (int i = 0; i < 40 && view_->isMoving(); ++i)
        step();
    EXPECT_EQ(offsetX(), -400);
}

TEST_F(ScrollTest, TouchOutsideTheViewIsNotTaken) {
    // Counts the touches that the view in front of it lets through.
    struct Behind : Layer {
        int began = 0;
        void touchesBegan(const TouchSet&) override { ++began; }
    };
    auto* behind = createNode<Behind>();
    behind->setTouchEnabled(true);
    scene_->addChild(behind, -1);
    touch(TouchPhase::Began, {350, 150}); // right of the window
    // This reaches the window's right edge at x 300, but a touch refused at its start does not
    // begin a drag later.
    touch(TouchPhase::Moved, {300, 150});
    touch(TouchPhase::Ended, {300, 150});
    EXPECT_EQ(behind->began, 1);
    EXPECT_EQ(offsetX(), 0);
    touch(TouchPhase::Began, {200, 150});
    EXPECT_TRUE(view_->isDragging());
    // Still 1: the view took the second touch, so the layer behind did not see it.
    EXPECT_EQ(behind->began, 1);
    touch(TouchPhase::Cancelled, {200, 150});
    EXPECT_FALSE(view_->isDragging());
}

TEST_F(ScrollTest, ZoomStaysInItsRangeAndKeepsTheOffsetValid) {
    view_->setMinScale(0.5f);
    view_->setMaxScale(2);
    view_->setZoomScale(4);
    EXPECT_EQ(view_->getZoomScale(), 2);
    // At scale 2 the strip is 1200 x 200 in a 200 x 100 window: 200 - 1200 = -1000 and 100 - 200 =
    // -100.
    EXPECT_EQ(view_->minContainerOffset(), Vec2(-1000, -100));
    view_->setContentOffset(Vec2(-1000, 0));
    view_->setZoomScale(0.5f); // 300 wide: only 100 left to scroll
    // The old offset of -1000 is out of range for the smaller strip and is pulled in to 200 - 300
    // = -100.
    EXPECT_EQ(view_->getContentOffset(), Vec2(-100, 0));
    view_->setZoomScale(0.25f);
    EXPECT_EQ(view_->getZoomScale(), 0.5f);
}

TEST_F(ScrollTest, ClipsInWorldCoordinatesAndBalancesPushes) {
    RecordingBackend backend;
    Director::instance().setBackend(&backend);
    content_->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 600, 100));
    // An inner view inside the strip, 50 along; the strip scrolled by 30.
    ScrollView* inner = ScrollView::create(Size(40, 40), Node::create());
    inner->setPosition(50, 10);
    inner->getContainer()->addChild(LayerColor::create(Color4B(0, 0, 255, 255), 10, 10));
    content_->addChild(inner);
    view_->setContentOffset(Vec2(-30, 0));
    step();
    // The inner rectangle is in world points: x is 100 + 50 - 30 = 120 and y is 100 + 10 = 110.
    // Its push and pop lie inside the outer pair.
    EXPECT_EQ(backend.rec.log, "push(100,100,200,100);draw;push(120,110,40,40);draw;pop;pop;");
    EXPECT_EQ(backend.rec.depth, 0);

    backend.rec.log.clear();
    inner->setClippingToBounds(false);
    step();
    // The inner content is still drawn, now clipped by the outer window alone.
    EXPECT_EQ(backend.rec.log, "push(100,100,200,100);draw;draw;pop;");
    backend.rec.log.clear();
    view_->setVisible(false);
    step();
    EXPECT_EQ(backend.rec.log, "");
    // The backend is a local object, so the director must let go of it before this function ends;
    // TearDown would come too late.
    Director::instance().setBackend(nullptr);
}
