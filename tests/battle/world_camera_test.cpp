// The camera: zoom and pan limits that keep the map over the screen, pinch and pan steps, and
// the opening move on event 3 driven frame by frame.
#include "battle/CameraControl.h"
#include "battle/WorldMover.h"
#include "battle/WorldScaler.h"
#include "battle/WorldTestSupport.h"
#include <cstdio>
#include <cstring>

namespace {

class CameraTest : public WorldTest {
protected:
    // A map-sized node as the world's tag-1 child; the frame sets the screen (fixed height).
    void setUpScreen(float frameW, float mapW = 2048, float mapH = 1536) {
        eng::Director::instance().setFrameSize({frameW, 768});
        eng::Node* map = eng::Node::create();
        map->setContentSize({mapW, mapH});
        world_->addChild(map, 1, World::kTagMap);
    }
    void setOptions(float scaleMax, float scaleFactor = 1, bool scaleInverse = false, float scrollFactor = 1,
                    bool scrollInverse = false) {
        GameTuning t;
        t.options.scaleMax = scaleMax;
        t.options.scaleFactor = scaleFactor;
        t.options.scaleInverse = scaleInverse;
        t.options.scrollFactor = scrollFactor;
        t.options.scrollInverse = scrollInverse;
        game().setTuning(t);
    }
    // A finger that went from `from` to `to` (GL points on a 768-high frame of that width).
    eng::Touch* finger(eng::Vec2 from, eng::Vec2 to) {
        auto* t = new eng::Touch(int(touches_.size()), {from.x, 768 - from.y});
        t->moveTo({to.x, 768 - to.y});
        touches_.push_back(eng::RefPtr<eng::Touch>::adopt(t));
        return t;
    }
    std::vector<eng::RefPtr<eng::Touch>> touches_;
};

TEST_F(CameraTest, ScaleLimitsKeepTheMapOverTheScreen) {
    struct Row {
        float frameW, scaleMax, asked, got;
    } rows[] = {
        {1024, 2, 0.3f, 0.5f},            // 4:3 fits the height: 768 / 1536
        {1024, 2, 1.5f, 1.5f},            //
        {1024, 2, 3, 2},                  // Map/Scale/Max
        {1366, 2, 0.5f, 1366.f / 2048.f}, // 1.78:1 fits the width
        {1280, 2, 0.1f, 1280.f / 2048.f}, // 1.67:1
        {1075, 2, 0.1f, 0.5f},            // 1.399:1 is still 13 tenths: the height
        {1076, 2, 0.1f, 1076.f / 2048.f}, // 1.401:1: the width
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.frameW);
        world_->removeAllChildren();
        setUpScreen(r.frameW);
        setOptions(r.scaleMax);
        WorldScaler scaler(world_);
        EXPECT_FLOAT_EQ(scaler.clamp(r.asked), r.got);
    }
}

TEST_F(CameraTest, PinchStepsTheScaleByTheFingerSpread) {
    setUpScreen(1024);
    struct Row {
        const char* what;
        float factor;
        bool inverse;
        float start;
        float spreadBefore, spreadNow; // finger distance in points
        float answer, scale;
    } rows[] = {
        {"distance unchanged", 1, false, 1, 300, 300, 0, 1},
        {"spread by a quarter screen", 1, false, 1, 300, 556, 1.25f, 1.25f},
        {"factor 2", 2, false, 1, 300, 556, 1.5f, 1.5f},
        {"inverse", 1, true, 1, 300, 556, 0.75f, 0.75f},
        {"closing past the minimum stops there", 1, false, 0.75f, 800, 0, 0.5f, 0.5f},
        {"at the minimum and closing: no change", 1, false, 0.5f, 800, 300, 0, 0.5f},
        {"fingers that were together", 1, false, 1, 0, 300, 0, 1},
    };
    for (const Row& r : rows) {
        setOptions(2, r.factor, r.inverse);
        WorldScaler scaler(world_);
        world_->setScale(r.start);
        eng::Touch* a = finger({100, 400}, {100, 400});
        eng::Touch* b = finger({100 + r.spreadBefore, 400}, {100 + r.spreadNow, 400});
        EXPECT_FLOAT_EQ(scaler.scale(a, b), r.answer) << r.what;
        EXPECT_FLOAT_EQ(world_->getScale(), r.scale) << r.what;
    }
}

TEST_F(CameraTest, PanLimitsNeverShowOutsideTheMap) {
    // 1366 wide: the layout's global delta is 171.
    setUpScreen(1366);
    setOptions(2);
    struct Row {
        float scale;
        eng::Vec2 asked, got;
    } rows[] = {
        {1, {-500, -300}, {-500, -300}},
        {1, {0, 10}, {-171, 0}},
        {1, {-2000, -2000}, {-(2048 - 1366 + 171), -(1536 - 768)}},
        {2, {-2500, -2000}, {-2500, -2000}},
        {2, {-4000, -3000}, {-(4096 - 1366 + 171), -(3072 - 768)}},
        // Map narrower than the screen at this scale: the bounds swap.
        {0.5f, {-500, 5}, {-171, 0}},
        {0.5f, {500, 5}, {171, 0}},
    };
    WorldMover mover(world_);
    for (const Row& r : rows) {
        world_->setScale(r.scale);
        EXPECT_EQ(mover.clamp(r.asked), r.got) << r.scale << " " << r.asked.x << "," << r.asked.y;
    }
}

TEST_F(CameraTest, PanFollowsTheFingerTimesTheScrollOptions) {
    setUpScreen(1024);
    struct Row {
        float factor;
        bool inverse;
        eng::Vec2 got;
    } rows[] = {
        {1, false, {-480, -290}},
        {2, false, {-460, -280}},
        {1, true, {-520, -310}},
        {8, false, {-340, -220}},
    };
    for (const Row& r : rows) {
        setOptions(2, 1, false, r.factor, r.inverse);
        WorldMover mover(world_);
        world_->setScale(1);
        world_->setPosition(-500, -300);
        mover.move(finger({500, 400}, {520, 410}));
        EXPECT_EQ(world_->getPosition(), r.got) << r.factor << " " << r.inverse;
    }
    // Dragging far right stops at the map's left edge.
    setOptions(2, 1, false, 100);
    WorldMover mover(world_);
    mover.move(finger({500, 400}, {520, 410}));
    EXPECT_EQ(world_->getPosition(), eng::Vec2(0, 0));
}

TEST_F(CameraTest, OpeningMoveGlidesToTheMapCornerOnEventThree) {
    eng::Director::instance().setFrameSize({1366, 768});
    XmlNode doc = xml_parse_buffer("<CameraControl><Time>1</Time><Scale>0.5</Scale></CameraControl>", 63);
    CameraControl* cam = CameraControl::createFromXml(doc);
    xml_free(doc);
    world_->addChild(cam, -10);
    EXPECT_EQ(cam->targetPosition(), eng::Vec2(171, 0));
    // A listener after the camera never hears event 3.
    BusLog& later = listen({EventCameraStart});

    Event e = CreateEvent(EventCameraStart);
    SendEvent(&e);
    EXPECT_EQ(later.take(), "");

    std::string seen;
    for (int frame = 0; frame < 5; ++frame) {
        step(0.25);
        char buf[64];
        std::snprintf(buf, sizeof buf, "%g@%g,%g;", double(world_->getScale()),
                      double(world_->getPositionX()), double(world_->getPositionY()));
        seen += buf;
    }
    // An action's first frame starts it without moving it; then four quarters of a second.
    EXPECT_EQ(seen, "1@0,0;0.875@-42.75,0;0.75@-85.5,0;0.625@-128.25,0;0.5@-171,0;");

    // Out of the scene, the camera no longer listens.
    cam->removeFromParent();
    SendEvent(&e);
    EXPECT_EQ(later.take(), "3=none;");
}

TEST_F(CameraTest, OpeningMoveEndsWhereTheMapCoversTheScreen) {
    struct Row {
        const char* what;
        float frameW, mapW, mapH, scaleMax, levelScale, end;
    } rows[] = {
        // The sample content: a 1024-wide map at the level's scale 1 leaves a quarter of a
        // 16:9 screen black; covering wins over the maximum.
        {"wide screen, small map", 1366, 1024, 768, 1, 1, 1366.f / 1024.f},
        {"below the covering scale", 1024, 2048, 1536, 2, 0.3f, 0.5f},
        {"above the maximum", 1024, 2048, 1536, 2, 3, 2},
        {"within the limits", 1024, 2048, 1536, 2, 1.5f, 1.5f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        world_->removeAllChildren();
        world_->setScale(1);
        world_->setPosition(eng::Vec2());
        setUpScreen(r.frameW, r.mapW, r.mapH);
        setOptions(r.scaleMax);
        char text[128];
        std::snprintf(text, sizeof text, "<CameraControl><Time>1</Time><Scale>%g</Scale></CameraControl>",
                      double(r.levelScale));
        XmlNode doc = xml_parse_buffer(text, std::strlen(text));
        world_->addChild(CameraControl::createFromXml(doc), -10);
        xml_free(doc);
        Event e = CreateEvent(EventCameraStart);
        SendEvent(&e);
        for (int frame = 0; frame < 6; ++frame)
            step(0.25);
        EXPECT_FLOAT_EQ(world_->getScale(), r.end);
    }
}

TEST_F(CameraTest, NoTimeMeansNoOpeningMove) {
    XmlNode doc = xml_parse_buffer("<CameraControl><Scale>0.5</Scale></CameraControl>", 49);
    CameraControl* cam = CameraControl::createFromXml(doc);
    xml_free(doc);
    world_->addChild(cam, -10);
    EXPECT_FLOAT_EQ(cam->duration(), -1);
    Event e = CreateEvent(EventCameraStart);
    SendEvent(&e);
    step(0.25);
    EXPECT_EQ(world_->numberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(world_->getScale(), 1);
}

} // namespace
