// Item strips: positions and clamping, the touch band, the drag-end rules, flings that snap
// onto an item, glides, and the decelerating motion's end rule.
#include "ScrollTestSupport.h"
#include "data/Xml.h"
#include "gui/ScrollMover.h"
#include <cmath>
#include <cstring>

using eng::TouchPhase;
using eng::Vec2;

namespace {

NewScrollCfg* cfgFrom(const char* xml) {
    XmlNode doc = xml_parse_buffer(xml, std::strlen(xml));
    NewScrollCfg* c = NewScrollCfg::create(doc);
    xml_free(doc);
    return c;
}

// span 320; visible area 400 high around y 384, so touches count for 199 <= y <= 569.
const char* kStripCfg = "<Scroll><Horizontal>true</Horizontal><ItemSize>300 200</ItemSize>"
                        "<ItemBorder>20</ItemBorder><Damping>-5000</Damping>"
                        "<ContentSize>960 400</ContentSize><Position>0 384</Position></Scroll>";

void fill(Scroll* s, int n) {
    for (int i = 0; i < n; ++i) {
        eng::Node* item = eng::Node::create();
        item->setPosition(s->itemOffset() * float(i));
        s->addItem(item, 0, i + 1);
    }
}

} // namespace

class ScrollStrip : public StripTest {
protected:
    void SetUp() override {
        StripTest::SetUp();
        window();
    }
    // A 720-point-high window of as many pixels, so that touches convert exactly.
    void window() {
        dir().setFrameSize(eng::Size(960, 720));
        dir().setDesignResolutionSize(960, 720);
    }
    ScrollEx* makeStrip(const char* xml = kStripCfg, int items = 10) {
        ScrollEx* s = ScrollEx::create(cfgFrom(xml));
        fill(s, items);
        return s;
    }
    // One drag along x from (x, y): began, one move of dx after `secs`, ended there.
    void drag(float x, float y, float dx, double secs) {
        touch(TouchPhase::Began, {x, y});
        advance(secs);
        touch(TouchPhase::Moved, {x + dx, y});
        touch(TouchPhase::Ended, {x + dx, y});
    }
};

TEST_F(ScrollStrip, ConfigurationDefaultsAndValues) {
    NewScrollCfg* d = NewScrollCfg::create(nullptr);
    EXPECT_TRUE(d->horizontal);
    EXPECT_EQ(eng::Size(64, 64), d->itemSize);
    EXPECT_EQ(8.f, d->itemBorder);
    EXPECT_EQ(0.5f, d->movedTime);
    EXPECT_EQ(500.f, d->minSpeed);
    EXPECT_EQ(40000.f, d->maxSpeed);
    EXPECT_EQ(-500.f, d->damping);
    EXPECT_EQ(64.f, d->shortTouchLen);
    EXPECT_EQ(32.f, d->clickingError);

    NewScrollCfg* v = cfgFrom("<Scroll><Horizontal>false</Horizontal><ItemSize>10 50</ItemSize>"
                              "<ItemBorder>4</ItemBorder><offcetItem>3</offcetItem></Scroll>");
    EXPECT_FALSE(v->horizontal);
    EXPECT_EQ(3, v->offcetItem);
    Scroll* s = Scroll::create(v);
    EXPECT_EQ(54.f, s->spanLength()); // vertical: height + border
    EXPECT_EQ(Vec2(0, 54), s->itemOffset());

    ScrollEx* ex = makeStrip();
    EXPECT_EQ(Vec2(0, 384), ex->getPosition());
    EXPECT_EQ(eng::Size(960, 400), ex->getContentSize());
}

TEST_F(ScrollStrip, LengthClampAndIndexOnA720PointWindow) {
    Scroll* s =
        Scroll::create(cfgFrom("<Scroll><ItemSize>64 64</ItemSize><ItemBorder>8</ItemBorder></Scroll>"));
    fill(s, 10);
    EXPECT_FLOAT_EQ(410.4f, s->maxLen()); // 10.7 * 72 - 360
    EXPECT_FLOAT_EQ(-446.4f, s->clampPos(-1000));
    EXPECT_FLOAT_EQ(-446.4f, s->toStartPos());
    EXPECT_EQ(36.f, s->clampPos(100));
    EXPECT_EQ(-200.f, s->clampPos(-200));
    struct Row {
        float pos;
        int item;
    } rows[] = {{-500, 9}, {10, 0}, {0, 0}, {-35, 0}, {-37, 1}, {-144, 2}, {-410, 6}};
    for (const Row& r : rows)
        EXPECT_EQ(r.item, s->posToIdx(r.pos)) << r.pos;

    // An empty strip maps every position to item 0 or -1 and keeps positions bounded.
    Scroll* empty = Scroll::create(cfgFrom("<Scroll/>"));
    EXPECT_EQ(-1, empty->posToIdx(0));
    EXPECT_EQ(0, empty->posToIdx(1e9f));
    float c = empty->clampPos(-1e9f);
    EXPECT_TRUE(c >= -36 && c <= 36) << c;
    EXPECT_FALSE(std::isnan(empty->clampPos(std::nanf("")))); // a number comes back
}

TEST_F(ScrollStrip, TouchBandFifteenPointsInsideTopAndBottom) {
    ScrollEx* s = makeStrip();
    startScreen(s);
    struct Row {
        float y;
        bool tracked;
    } rows[] = {{198, false}, {199, true}, {384, true}, {569, true}, {570, false}, {100, false}};
    for (const Row& r : rows) {
        touch(TouchPhase::Began, {400, r.y});
        EXPECT_EQ(r.tracked, s->isTracking()) << r.y;
        touch(TouchPhase::Cancelled, {400, r.y});
    }
}

TEST_F(ScrollStrip, DragEndRules) {
    // From item 3 (position -960); the nearest item, one item on a fast short flick, or a
    // fling that snaps onto the item nearest its natural stop.
    struct Row {
        const char* what;
        float dx;
        double secs;
        int item;
        const char* log;
    } rows[] = {
        {"20 points, however fast: nearest", -20, 0.001, 3, ""},
        {"34 points slowly: nearest", -34, 0.5, 3, ""},
        {"34 points fast: next item", -34, 0.02, 4, "sel4;"},
        {"50 points in 0.05 s towards negative: next", -50, 0.05, 4, "sel4;"},
        {"50 points in 0.05 s towards positive: previous", 50, 0.05, 2, "sel2;"},
        {"200 points slowly: nearest", -200, 0.5, 4, "sel4;"},
        {"300 points in 0.1 s: fling, stop near -2160, item 7", -300, 0.1, 7, "sel7;end;"},
        {"past the end: the last item", -100, 0.01, 9, "sel9;end;"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        fresh();
        window();
        ScrollEx* s = makeStrip();
        StripScreen* screen = startScreen(s);
        s->selectedItem(3);
        screen->log.clear();
        drag(500, 300, r.dx, r.secs);
        EXPECT_FLOAT_EQ(r.dx, s->getDist().x);
        settle(s, 0.125f);
        EXPECT_EQ(0u, s->numberOfRunningActions());
        EXPECT_EQ(s->posFromItem(r.item), s->scroll()); // exactly on the item
        EXPECT_EQ(r.item, s->getCurrentItem());
        EXPECT_EQ(std::string("began;") + r.log, screen->log);
    }
}

TEST_F(ScrollStrip, ShortFlickStaysInsideTheStrip) {
    ScrollEx* s = makeStrip();
    StripScreen* screen = startScreen(s);
    drag(500, 300, 50, 0.05); // towards the previous item of item 0
    settle(s, 0.125f);
    EXPECT_EQ(0.f, s->scroll());
    EXPECT_EQ("began;", screen->log);
}

TEST_F(ScrollStrip, DragMovesTheStripAndClampsAtTheEnds) {
    ScrollEx* s = makeStrip();
    startScreen(s);
    touch(TouchPhase::Began, {500, 300});
    touch(TouchPhase::Moved, {440, 300});
    EXPECT_EQ(-60.f, s->scroll());
    touch(TouchPhase::Moved, {440, 330}); // along y: no movement of a horizontal strip
    EXPECT_EQ(-60.f, s->scroll());
    touch(TouchPhase::Moved, {1400, 330});
    EXPECT_EQ(160.f, s->scroll()); // maxPos + span / 2
    EXPECT_EQ(Vec2(900, 30), s->getDist());
}

TEST_F(ScrollStrip, LeavingTheBandEndsTheGestureAtOnce) {
    ScrollEx* s = makeStrip();
    StripScreen* screen = startScreen(s);
    touch(TouchPhase::Began, {500, 300});
    advance(0.05);
    touch(TouchPhase::Moved, {450, 300});
    touch(TouchPhase::Moved, {450, 600}); // above the band: lifted here, a short flick
    EXPECT_FALSE(s->isTracking());
    EXPECT_EQ("began;sel1;", screen->log);
    advance(1);
    touch(TouchPhase::Moved, {200, 300}); // the rest of that touch is ignored
    touch(TouchPhase::Ended, {200, 300});
    settle(s, 0.125f);
    EXPECT_EQ(s->posFromItem(1), s->scroll());
    EXPECT_EQ("began;sel1;", screen->log);
}

TEST_F(ScrollStrip, ATouchStopsAFlingWhereItIs) {
    ScrollEx* s = makeStrip();
    StripScreen* screen = startScreen(s);
    drag(500, 300, -300, 0.1);
    dir().step(0.125f);
    dir().step(0.125f);
    float there = s->scroll();
    EXPECT_LT(there, -300.f);
    touch(TouchPhase::Began, {500, 300});
    EXPECT_EQ(0u, s->numberOfRunningActions());
    dir().step(0.125f);
    EXPECT_EQ(there, s->scroll());
    touch(TouchPhase::Ended, {500, 300}); // no movement: the nearest item
    settle(s, 0.125f);
    EXPECT_EQ(s->posFromItem(s->posToIdx(there)), s->scroll());
    EXPECT_EQ("began;began;sel" + std::to_string(s->posToIdx(there)) + ";", screen->log);
}

TEST_F(ScrollStrip, GlideTakesMovedTimePerItemAndSkipsTheShownItem) {
    ScrollEx* s = makeStrip();
    StripScreen* screen = startScreen(s);
    s->moveToItem(0); // already shown: no motion, no call
    EXPECT_EQ(0u, s->numberOfRunningActions());
    EXPECT_EQ("", screen->log);

    s->moveToItem(2); // 640 points: 0.5 / 320 * 640 = 1 s
    EXPECT_EQ("sel2;", screen->log);
    dir().step(0.25f);
    dir().step(0.25f);
    EXPECT_EQ(-480.f, s->scroll()); // v t - a t^2 / 2 with v = a = 1280 at t = 0.5
    EXPECT_EQ(2, settle(s, 0.25f));
    EXPECT_EQ(-640.f, s->scroll());

    s->selectedItem(5); // at once
    EXPECT_EQ(-1600.f, s->scroll());
    EXPECT_EQ("sel2;sel5;", screen->log);
    s->moveToItem(99); // clamped to the last item
    EXPECT_EQ(9, s->getCurrentItem());
}

namespace {
struct CallSink : eng::Ref {
    std::string log;
    void done() { log += "done;"; }
};
} // namespace

TEST_F(ScrollStrip, MoverEndRule) {
    // A motion is done once v - |a| t falls below the float epsilon; the position follows
    // p0 + dir (v t - |a| t^2 / 2), and a motion that hits an end of the strip stops there.
    struct Row {
        float dir, v, a;
        int frames;     // frames of 0.125 s until done
        float finalPos; // from position 0; NaN: the lower end of the strip
    } rows[] = {
        {1, 100, 400, 2, 12.5f},    // stops at t = 0.25
        {-1, 100, -400, 2, -12.5f}, // the sign of the deceleration does not matter
        {1, 1, 8, 1, 0.0625f},           {1, 0, 400, 1, 0.f},
        {-1, 1e6f, 0, 1, std::nanf("")}, // no deceleration: runs into the end
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.v);
        fresh();
        window();
        ScrollEx* s = makeStrip();
        startScreen(s);
        eng::RefPtr<CallSink> sink(eng::autoreleased(new CallSink));
        ScrollMover* m = ScrollMover::create(r.dir, r.v, r.a, false);
        m->setTargetCallback(sink.get());
        m->setSelector(&CallSink::done);
        s->runAction(m);
        EXPECT_EQ(r.frames, settle(s, 0.125f, 100));
        EXPECT_EQ(std::isnan(r.finalPos) ? s->toStartPos() : r.finalPos, s->scroll());
        EXPECT_EQ("done;", sink->log);
    }
}

TEST_F(ScrollStrip, AStoppedMotionCallsNothing) {
    ScrollEx* s = makeStrip();
    startScreen(s);
    eng::RefPtr<CallSink> sink(eng::autoreleased(new CallSink));
    ScrollMover* m = ScrollMover::create(-1, 1000, 500, false);
    m->setTargetCallback(sink.get());
    m->setSelector(&CallSink::done);
    s->runAction(m);
    dir().step(0.125f);
    s->stopAllActions();
    settle(s, 0.125f);
    dir().step(0.125f);
    EXPECT_EQ("", sink->log);
}

TEST_F(ScrollStrip, SnappingFlingRestsExactlyOnAnItem) {
    ScrollEx* s = makeStrip();
    startScreen(s);
    s->setScrollPos(-100);
    // Natural stop: -100 - 3000^2 / 10000 = -1000, nearest item 3 (-960).
    ScrollMover* m = ScrollMover::create(-1, 3000, -5000, true);
    s->runAction(m);
    dir().step(0.125f);
    EXPECT_EQ(-1.f, m->direction());
    EXPECT_FLOAT_EQ(std::sqrt(2 * 5000.f * 860), m->speed());
    settle(s, 0.125f);
    EXPECT_EQ(-960.f, s->scroll());

    // A natural stop a little behind the start: the motion turns round onto that item.
    s->setScrollPos(-1000);
    m = ScrollMover::create(-1, 100, -5000, true); // stops 1 point further on: item 3
    s->runAction(m);
    settle(s, 0.125f);
    EXPECT_EQ(-960.f, s->scroll());
}

TEST_F(ScrollStrip, AVerticalStripFollowsYOnly) {
    ScrollEx* s = makeStrip("<Scroll><Horizontal>false</Horizontal><ItemSize>300 200</ItemSize>"
                            "<ItemBorder>20</ItemBorder><ContentSize>960 400</ContentSize>"
                            "<Position>0 384</Position></Scroll>");
    StripScreen* screen = startScreen(s);
    EXPECT_EQ(220.f, s->spanLength());
    touch(TouchPhase::Began, {500, 400});
    advance(0.05);
    touch(TouchPhase::Moved, {300, 350}); // 200 across, 50 down
    EXPECT_EQ(-50.f, s->scroll());
    EXPECT_EQ(0.f, s->getContainer()->getPositionX());
    touch(TouchPhase::Ended, {300, 350}); // 1000 points per second over 50: the next item
    settle(s, 0.125f);
    EXPECT_EQ(-220.f, s->getContainer()->getPositionY());
    EXPECT_EQ("began;sel1;", screen->log);
}

TEST_F(ScrollStrip, AFlingIntoTheEndStopsThereAndSettles) {
    // Span 72 on a 720-high window: the last item (-648) lies beyond the lower end (-446.4),
    // so the fling and the glide after it both stop at the end.
    ScrollEx* s = makeStrip("<Scroll><ItemSize>64 64</ItemSize><ItemBorder>8</ItemBorder>"
                            "<ContentSize>960 400</ContentSize><Position>0 384</Position></Scroll>");
    StripScreen* screen = startScreen(s);
    drag(500, 300, -300, 0.01);
    EXPECT_LT(settle(s, 0.125f), 400);
    EXPECT_EQ(s->toStartPos(), s->scroll());
    EXPECT_EQ(9, s->getCurrentItem());
    EXPECT_EQ("began;sel9;end;", screen->log);
}
