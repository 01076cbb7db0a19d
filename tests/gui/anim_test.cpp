/*
 * Builds animations from XML and checks which frame is on screen as time passes. Each test frame
 * is a cell of one sheet placed by its number, so the sprite's texture rectangle gives the frame
 * number back. The first group covers parsing, frames chosen by elapsed time, grid sheets and
 * directions. The GameClock group runs actions and writes one character per step, which makes
 * pause and game speed visible as a string. Pause and speed are global, so the fixtures restore
 * them after each test.
 */
#include "GuiTest.h"
#include "base/GamePause.h"
#include "gui/AnimSprites.h"
#include "gui/TCActions.h"
#include "support/TestLog.h"
#include "battle/Game.h"

using namespace eng;

namespace {

class Anim : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // Wide enough for 32 cells of 8, and it divides evenly into the 4 x 2 grid of 64 x 64
        // cells used by GridSpriteCells.
        writePng("Images/sheet.png", 256, 128);
        sheet_ = TextureCache::instance().addImage("Images/sheet.png");
        ASSERT_NE(sheet_, nullptr);
    }
    void TearDown() override {
        // The pause is global and a test may stop at a failed assertion while paused, so this
        // resumes until no pause is left.
        while (IsGamePaused())
            GameResume(nullptr, true);
        GuiTest::TearDown();
    }
    // Frames prefix00.png … in the cache, each a distinct 8-wide cell.
    void addFrames(const std::string& prefix, std::initializer_list<int> numbers) {
        // Number 3 with prefix fx_ becomes fx_03.png, the cell that starts at x 24.
        for (int n : numbers) {
            char name[64];
            std::snprintf(name, sizeof name, "%s%02d.png", prefix.c_str(), n);
            SpriteFrameCache::instance().addSpriteFrame(
                SpriteFrame::create(sheet_, Rect(float(n) * 8, 0, 8, 8)), name);
        }
    }
    // The index of the frame a sprite shows, by its rectangle (8 wide cells).
    static int shown(eng::Sprite* s) { return int(s->getTextureRect().origin.x / 8); }
    Texture2D* sheet_ = nullptr;
};

TEST_F(Anim, FrameAnimationStopsAtTheFirstMissingNumber) {
    addFrames("fx_", {0, 1, 3});
    XmlNode e = parse("<Ani frames='fx_' delay='0.25'/>");
    Animation* a = createFrameAnimationFromXml(e);
    // Frames are looked up by counting from 00, so the gap at 02 ends the search and 03 is not
    // reached.
    EXPECT_EQ(a->frameCount(), 2u);
    EXPECT_EQ(a->getDelayPerUnit(), 0.25f);
    // A prefix without frames still gives an animation object, just an empty one.
    EXPECT_EQ(createFrameAnimationFromXml(parse("<Ani frames='none_'/>"))->frameCount(), 0u);
    // Without a delay attribute the frame time is 1/30 s.
    EXPECT_NEAR(createFrameAnimationFromXml(parse("<Ani frames='fx_'/>"))->getDelayPerUnit(), 1.0 / 30, 1e-6);
}

TEST_F(Anim, SetFrameFollowsTheOwnersClock) {
    addFrames("run_", {0, 1, 2, 3, 4});
    // Expected frame numbers after a step of dt, for the looping sprite and for the one that plays
    // once.
    struct Step {
        float dt;
        int looping, once;
    } steps[] = {
        // delay 0.125, 5 frames: index = elapsed / 0.125
        {0, 0, 0},       {0.125f, 1, 1}, {0.0625f, 1, 1},
        {0.0625f, 2, 2}, {0.25f, 4, 4},  {0.125f, 0, 4}, // 0.625 s: past the end
        {0.25f, 2, 4},   {1.0f, 0, 4},
    };
    AnimationSprite* loop =
        AnimationSprite::newSprFromXml(parse("<A><Ani frames='run_' delay='0.125' loop='true'/></A>"));
    AnimationSprite* once =
        AnimationSprite::newSprFromXml(parse("<A><Ani frames='run_' delay='0.125'/></A>"));
    ASSERT_TRUE(loop && once);
    EXPECT_EQ(loop->getCurrentFrame(), 5u); // one past the last: the first setFrame shows a frame
    // Elapsed time runs 0, 0.125, 0.1875, 0.25, 0.5, 0.625, 0.875, 1.875. At 0.875 the quotient is
    // 7, which the looping sprite shows as 7 - 5 = 2 while the other stays on its last frame, 4.
    for (auto& s : steps) {
        loop->setFrame(s.dt);
        once->setFrame(s.dt);
        EXPECT_EQ(int(loop->getCurrentFrame()), s.looping) << "elapsed " << loop->getElapsed();
        EXPECT_EQ(shown(loop->getSprite()), s.looping);
        EXPECT_EQ(int(once->getCurrentFrame()), s.once) << "elapsed " << once->getElapsed();
        EXPECT_EQ(shown(once->getSprite()), s.once);
    }
    once->setLastFrame();
    // The last frame is set by moving the clock to the full length, 5 * 0.125, and not to the
    // start of that frame.
    EXPECT_EQ(once->getElapsed(), 0.625f);

    // The decimal delays of real content: 0.25 s shows frame 2; 0.6 s frame 1 (looping) or 4.
    AnimationSprite* a =
        AnimationSprite::newSprFromXml(parse("<A><Ani frames='run_' delay='0.1' loop='true'/></A>"));
    AnimationSprite* b = AnimationSprite::newSprFromXml(parse("<A><Ani frames='run_' delay='0.1'/></A>"));
    // Five steps of 0.05 make 0.25 s, the middle of frame 2.
    for (int i = 0; i < 5; ++i)
        a->setFrame(0.05f), b->setFrame(0.05f);
    EXPECT_EQ(a->getCurrentFrame(), 2u);
    // Seven more make 0.6 s, right on a frame boundary. Neither 0.05 nor 0.1 is exact in binary,
    // so a quotient just below 6 would show frame 0 instead of 1 if it were simply cut off.
    for (int i = 0; i < 7; ++i)
        a->setFrame(0.05f), b->setFrame(0.05f);
    EXPECT_EQ(a->getCurrentFrame(), 1u);
    EXPECT_EQ(b->getCurrentFrame(), 4u);
}

TEST_F(Anim, AnimationSpriteLook) {
    addFrames("run_", {0, 1});
    AnimationSprite* s = AnimationSprite::newSprFromXml(
        parse("<A flip='YES NO' scale='2' offset='3 4'><Ani frames='run_'/><Color>10 20 30 40</Color></A>"));
    ASSERT_NE(s, nullptr);
    // Qualified because a global Sprite exists too, and with using namespace eng the bare name
    // would be ambiguous. Flip, scale and offset are read from this inner sprite, colour and
    // opacity from the outer node.
    eng::Sprite* in = s->getSprite();
    EXPECT_EQ(in->getParent(), s);
    EXPECT_TRUE(in->isFlipX());
    EXPECT_EQ(in->getScale(), 2);
    EXPECT_EQ(in->getPosition(), Vec2(3, 4));
    EXPECT_EQ(s->getColor(), Color3B(10, 20, 30));
    EXPECT_EQ(s->getOpacity(), 40);
    // The first frame is on show before any call to setFrame.
    EXPECT_EQ(shown(in), 0);
}

TEST_F(Anim, GridSpriteCells) {
    // Cells are numbered row by row from the top left, four to a row. A pair is a range that may
    // run backwards, and a single number is one cell: cell 6 is column 2 of row 1, at (128, 64).
    XmlNode e = parse(
        "<S col='4' row='2'><File>sheet.png</File><Ani delay='0.125'><f>6 3</f><f>1</f><f>9</f></Ani></S>");
    ::Sprite* s = ::Sprite::newSprFromXml(e);
    ASSERT_NE(s, nullptr);
    // Parsing changes the document it was given: the file name now carries its folder.
    EXPECT_EQ(xml_txt_str(xml_child(e, "File")), "Images/sheet.png");
    EXPECT_EQ(s->getContentSize(), Size(64, 64));
    std::vector<Rect> cells;
    for (SpriteFrame* f : s->getAnimation()->getFrames())
        cells.push_back(f->getRect());
    // 6, 5, 4, 3, then 1; cell 9 is past the grid.
    std::vector<Rect> expected = {Rect(128, 64, 64, 64), Rect(64, 64, 64, 64), Rect(0, 64, 64, 64),
                                  Rect(192, 0, 64, 64), Rect(64, 0, 64, 64)};
    EXPECT_EQ(cells, expected);

    ::Sprite* all =
        ::Sprite::newSprFromXml(parse("<S col='0' row='2'><File>Images/sheet.png</File><Ani/></S>"));
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->getContentSize(), Size(256, 64)); // col 0 counts as 1
    // An Ani element without f entries takes the whole grid, here 1 x 2 cells.
    ASSERT_EQ(all->getAnimation()->frameCount(), 2u);
    EXPECT_EQ(all->getAnimation()->getFrames()[1]->getRect(), Rect(0, 64, 256, 64));

    // A grid far larger than any sheet, and a huge range, stay bounded.
    ::Sprite* huge = ::Sprite::newSprFromXml(
        parse("<S col='2000000000' row='2000000000'><File>sheet.png</File><Ani/></S>"));
    ASSERT_NE(huge, nullptr);
    // The product of the two counts does not fit in 32 bits, so the number of frames has to be
    // limited before cells are made.
    EXPECT_LE(huge->getAnimation()->frameCount(), 1000u);
    ::Sprite* range = ::Sprite::newSprFromXml(
        parse("<S col='4' row='2'><File>sheet.png</File><Ani><f>0 2147483647</f></Ani></S>"));
    // The range is cut to the cells that exist, 0 to 7.
    EXPECT_EQ(range->getAnimation()->frameCount(), 8u);
}

TEST_F(Anim, ObjectStateDirections) {
    for (const char* d : {"East", "South", "West"})
        addFrames(std::string("u_") + d + "_", {0, 1});
    Scene* scene = startScene();
    ObjectState* o =
        ObjectState::newObjStateFromXml(parse("<S aniAutoPlay='true'><South><Ani frames='u_South_' "
                                              "delay='0.25' loop='true'/><Color>1 2 3 4</Color></South>"
                                              "<East><Ani frames='u_East_'/><Color>9 9 9 "
                                              "9</Color></East><West><Ani frames='u_West_'/></West></S>"));
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->aniAutoPlay());
    scene->addChild(o);
    std::string filled;
    // One character per direction slot: V for a visible sprite, x for a hidden one and a dot for
    // an empty slot.
    for (int d = 0; d < ObjectState::kDirections; ++d)
        filled += o->getSpr(d) ? (o->getSpr(d)->isVisible() ? "V" : "x") : ".";
    // Slots go by direction name and not by the order in the XML, where South comes first. All
    // sprites stay hidden until a direction is set.
    EXPECT_EQ(filled, "x.x.x...");
    // Valid slots are 0 to 7; one past the end gives null.
    EXPECT_EQ(o->getSpr(8), nullptr);
    EXPECT_EQ(o->getColor(), Color3B(9, 9, 9)); // the first filled slot in direction order

    // Started on its own so that play(2) has something to stop: afterwards only slot 2 runs an
    // action.
    o->getSpr(0)->play();
    o->play(2);
    auto running = [&] {
        std::string r;
        for (int d = 0; d < ObjectState::kDirections; ++d)
            r += o->getSpr(d) ? (o->getSpr(d)->getSprite()->numberOfRunningActions() ? "R" : "-") : ".";
        return r;
    };
    EXPECT_EQ(running(), "-.R.-...");
    o->setDirection(2);
    EXPECT_TRUE(o->getSpr(2)->isVisible());
    EXPECT_FALSE(o->getSpr(0)->isVisible());

    o->setOpacity(77);
    // Slot 4 is hidden at this point, so the opacity reaches sprites that are not on show as well.
    EXPECT_EQ(o->getSpr(4)->getOpacity(), 77);
    CapturedLog log;
    o->setFrame(1, 0.125f);
    EXPECT_TRUE(log.contains("frame is dead"));

    ObjectState* empty = ObjectState::newObjStateFromXml(parse("<S/>"));
    // With no direction to ask, the colour is white and the opacity full.
    EXPECT_EQ(empty->getColor(), Color3B(255, 255, 255));
    EXPECT_EQ(empty->getOpacity(), 255);
    empty->play(3); // nothing to play
}

// A 1 s animation of 4 frames on a running sprite, stepped by frames of 0.125 s.
class GameClock : public Anim {
protected:
    void SetUp() override {
        Anim::SetUp();
        addFrames("walk_", {0, 1, 2, 3});
        scene_ = startScene();
        anim_ = AnimationSprite::newSprFromXml(parse("<A><Ani frames='walk_' delay='0.25'/></A>"));
        ASSERT_NE(anim_, nullptr);
        scene_->addChild(anim_);
    }
    void TearDown() override {
        // The speed is kept in the Game singleton and would carry over into the next test.
        Game::getInstance().setGameSpeed(SpeedNormal);
        Anim::TearDown();
    }
    // The frame shown after each step; '.' once no action runs.
    std::string run(int steps) {
        // step() updates the action manager directly, so no frame is drawn and nothing but actions
        // moves on.
        std::string r;
        for (int i = 0; i < steps; ++i) {
            step(0.125f);
            // The step that finishes the action already adds a dot, because the count is read
            // after the update.
            r += anim_->getSprite()->numberOfRunningActions() ? char('0' + shown(anim_->getSprite())) : '.';
        }
        return r;
    }
    AnimationSprite* anim_ = nullptr;
    Scene* scene_ = nullptr;
};

TEST_F(GameClock, TCAnimateAtNormalSpeedAndPaused) {
    anim_->getSprite()->runAction(TCAnimate::create(anim_->getAnimation()));
    // The first step starts the action and uses no time.
    EXPECT_EQ(run(4), "0011");
    GamePaused(nullptr);
    // Stopped at 0.375 s, inside frame 1; after the resume the next step reaches 0.5 s and frame
    // 2.
    EXPECT_EQ(run(3), "111");
    GameResume(nullptr, false);
    EXPECT_EQ(run(6), "2233..");
}

TEST_F(GameClock, TCAnimateFollowsTheGameSpeed) {
    struct Case {
        int speed;
        // Expected characters for 15 steps. Slow runs at half speed, four steps to a frame, and is
        // still on frame 3 at the end. Fast runs at double speed, one frame per step, and is done
        // at the fifth.
        const char* frames;
    } cases[] = {
        {SpeedSlow, "000011112222333"}, {SpeedNormal, "00112233......."}, {SpeedFast, "0123..........."}};
    for (auto& c : cases) {
        Game::getInstance().setGameSpeed(c.speed);
        // The slow run has not finished after 15 steps, so it must be stopped before the next case
        // begins.
        anim_->getSprite()->stopAllActions();
        anim_->getSprite()->runAction(TCAnimate::create(anim_->getAnimation()));
        EXPECT_EQ(run(15), c.frames) << "speed " << c.speed;
    }
}

TEST_F(GameClock, NestedActionsFollowTheOutermostClock) {
    // Inside a plain sequence a TCAnimate follows real time, pause or not.
    GamePaused(nullptr);
    anim_->getSprite()->runAction(
        Sequence::createWithTwoActions(TCAnimate::create(anim_->getAnimation()), DelayTime::create(0.125f)));
    // The same pace as an unpaused run at normal speed: two steps per frame, reaching frame 3 at
    // 0.75 s.
    EXPECT_EQ(run(7), "0011223");
    // Inside a TCSequence even a plain Animate stands still while paused.
    anim_->getSprite()->stopAllActions();
    anim_->getSprite()->runAction(
        TCSequence::createWithTwoActions(Animate::create(anim_->getAnimation()), DelayTime::create(0.125f)));
    EXPECT_EQ(run(3), "333"); // not even started: still the frame the first animation left
    GameResume(nullptr, false);
    // The first step after the resume is the one that starts the action, so the sequence loses no
    // time to the pause.
    EXPECT_EQ(run(6), "001122");

    // At double speed only the outer clock counts as well.
    Game::getInstance().setGameSpeed(SpeedFast);
    anim_->getSprite()->stopAllActions();
    anim_->getSprite()->runAction(
        Sequence::createWithTwoActions(TCAnimate::create(anim_->getAnimation()), DelayTime::create(0.125f)));
    // The plain sequence passes real time down, and the TCAnimate inside does not double it again.
    EXPECT_EQ(run(7), "0011223");
    anim_->getSprite()->stopAllActions();
    anim_->getSprite()->runAction(
        TCSequence::createWithTwoActions(Animate::create(anim_->getAnimation()), DelayTime::create(0.125f)));
    // The TCSequence doubles the time for what it holds: frames 0 to 3 take four steps, the fifth
    // falls in the delay with frame 3 still showing, and the sixth passes the total of 1.125 s.
    EXPECT_EQ(run(6), "01233.");
}

TEST_F(GameClock, LoopingPlayRepeatsAndPlayWithCallbackEndsOnce) {
    AnimationSprite* loop = AnimationSprite::newSprFromXml(
        parse("<A><Ani frames='walk_' delay='0.25' loop='true' play='true'/></A>"));
    scene_->addChild(loop);
    std::string seen;
    // 20 steps are 2.5 s, enough for two rounds of 1 s. The play attribute starts the animation
    // without a call to play().
    for (int i = 0; i < 20; ++i) {
        step(0.125f);
        seen += char('0' + shown(loop->getSprite()));
    }
    EXPECT_NE(seen.find("3300"), std::string::npos) << seen; // came round again
    loop->stop();
    EXPECT_EQ(loop->getSprite()->numberOfRunningActions(), 0u);

    std::string log;
    // The callback's target is in no scene, so the RefPtr is what keeps it alive.
    RefPtr<Node> target(Node::create());
    anim_->play(
        target.get(), [&log] { log += "done;"; }, false);
    // One past the last of the four frames, the same start value a newly parsed sprite has.
    EXPECT_EQ(anim_->getCurrentFrame(), 4u);
    // 12 steps are 1.5 s, longer than the 1 s animation, so a callback that repeated after the end
    // would show in the log.
    run(12);
    EXPECT_EQ(log, "done;");
}

TEST_F(GameClock, TCFadeToAndTCIntervalActionAndChains) {
    anim_->setOpacity(255);
    anim_->runAction(TCFadeTo::create(0.5f, 55));
    // The first update only starts an action, so a step of 0 lets the following steps count in
    // full: after 0.25 of 0.5 s the opacity is halfway from 255 to 55, at 155.
    step(0);
    step(0.25f);
    EXPECT_EQ(anim_->getOpacity(), 155);
    step(0.25f);
    EXPECT_EQ(anim_->getOpacity(), 55);

    std::string log;
    // The list of actions ends with a null pointer, so an empty list is a single null and gives no
    // sequence.
    TCSequence* s =
        TCSequence::actions(CallFunc::create([&] { log += "a;"; }), TCIntervalAction::create(0.25f),
                            CallFunc::create([&] { log += "b;"; }), nullptr);
    ASSERT_NE(s, nullptr);
    // The two calls take no time, so the length is that of the interval between them.
    EXPECT_EQ(s->getDuration(), 0.25f);
    anim_->runAction(s);
    step(0);
    // The first call runs on the starting step; the second has to wait until the whole interval
    // has passed.
    EXPECT_EQ(log, "a;");
    step(0.125f);
    EXPECT_EQ(log, "a;");
    step(0.125f);
    EXPECT_EQ(log, "a;b;");
    EXPECT_EQ(TCSequence::actions(nullptr), nullptr);
}

} // namespace
