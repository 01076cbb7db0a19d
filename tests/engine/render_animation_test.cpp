/*
 * Runs Animate actions under the Director with fixed time steps and compares the frames shown with
 * an expected log. LoggingSprite records frames as they arrive, telling them apart by their place
 * in the texture: animation frames lie in the row at y 0, the sprite's own frame at y 2. An
 * action's first step counts as time zero, so a run needs one step more than its duration
 * suggests.
 */
#include "render_test_support.h"
#include "actions/Actions.h"
#include "render/Animation.h"
#include "render/Sprite.h"
#include "scene/Layer.h"

using namespace eng;

namespace {

// Logs every frame it is told to show: "f<index>;" for animation frames, "orig;" for its own.
class LoggingSprite : public Sprite {
public:
    std::string log;
    // The index is recovered from the rect: frames are 2 wide, so x = 6 logs "f3;". The base call
    // must stay, because the tests also read the texture rect that the sprite ends up with.
    void setDisplayFrame(SpriteFrame* f) override {
        if (f)
            log += f->getRect().origin.y == 2 ? "orig;"
                                              : "f" + std::to_string(int(f->getRect().origin.x / 2)) + ";";
        Sprite::setDisplayFrame(f);
    }
};

class Animations : public rt::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        png("a.png", 16, 4, rt::solid);
        tex = TextureCache::instance().addImage("a.png");
    }
    // The texture is 16 wide, so at most 8 frames fit in the row. Zero frames is allowed and gives
    // an animation of zero duration.
    Animation* animation(int frames, float delay) {
        std::vector<SpriteFrame*> f;
        for (int i = 0; i < frames; ++i)
            f.push_back(SpriteFrame::create(tex, Rect(float(i) * 2, 0, 2, 2)));
        return Animation::create(f, delay);
    }
    Texture2D* tex = nullptr;
};

struct AnimCase {
    const char* name;
    int frames;
    float delay;
    bool restore;
    // One Director step per entry, in seconds.
    std::vector<float> steps;
    const char* log;
    bool showsOriginal;
};

} // namespace

TEST_F(Animations, FrameIndexTable) {
    // Worked row "one jump": 3 frames of 0.5 last 1.5 seconds. The first step of 2 shows index 0
    // at time zero; the second passes the end, where floor(3 * 1) = 3 is capped at 2.
    const AnimCase cases[] = {
        // floor(4t) at t = 0, 1/8, ... 1; the last index is capped at 3; repeats show nothing.
        {"eighths", 4, 0.25f, false, std::vector<float>(9, 0.125f), "f0;f1;f2;f3;", false},
        {"restore at end", 4, 0.25f, true, std::vector<float>(9, 0.125f), "f0;f1;f2;f3;orig;", true},
        // Big steps skip frames; the first step always shows one.
        {"halves", 4, 0.25f, false, {0.5f, 0.5f, 0.5f}, "f0;f2;f3;", false},
        {"one jump", 3, 0.5f, false, {2.0f, 2.0f}, "f0;f2;", false},
        {"single frame", 1, 0.5f, false, {0.125f, 0.25f, 0.25f}, "f0;", false},
        {"empty", 0, 0.25f, false, {0.125f, 0.125f}, "", true},
        {"empty, restore", 0, 0.25f, true, {0.125f}, "orig;", true},
    };
    Director& d = Director::instance();
    for (const AnimCase& c : cases) {
        SCOPED_TRACE(c.name);
        Scene* scene = Scene::create();
        auto* s = createNode<LoggingSprite>();
        s->initWithTexture(tex, Rect(0, 2, 2, 2), false);
        scene->addChild(s);
        d.runWithScene(scene);
        d.step(0); // the scene starts
        Animation* anim = animation(c.frames, c.delay);
        EXPECT_FLOAT_EQ(anim->getDuration(), c.delay * float(c.frames));
        Animate* a = Animate::create(anim);
        ASSERT_NE(a, nullptr);
        a->setRestoreOriginalFrame(c.restore);
        s->runAction(a);
        for (float dt : c.steps)
            d.step(dt);
        EXPECT_EQ(s->numberOfRunningActions(), 0u);
        EXPECT_EQ(s->log, c.log);
        EXPECT_EQ(s->getTextureRect().origin.y == 2, c.showsOriginal);
    }
}

TEST_F(Animations, FlagComesFromTheAnimationAndOtherTargetsAreIgnored) {
    Animation* anim = animation(2, 0.5f);
    EXPECT_FALSE(Animate::create(anim)->getRestoreOriginalFrame());
    anim->setRestoreOriginalFrame(true);
    // Held by a RefPtr so that lastFrameIndex can still be read after the action has finished.
    RefPtr<Animate> a = Animate::create(anim);
    EXPECT_TRUE(a->getRestoreOriginalFrame());
    EXPECT_EQ(Animate::create(nullptr), nullptr);

    // On a node that shows no frames the action just runs its time.
    Director& d = Director::instance();
    Scene* scene = Scene::create();
    Node* n = Node::create();
    scene->addChild(n);
    d.runWithScene(scene);
    n->runAction(a.get());
    for (int i = 0; i < 4; ++i)
        d.step(0.5f);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
    EXPECT_EQ(a->lastFrameIndex(), -1);
}

TEST_F(Animations, InsideASequenceFollowsTheSequenceClock) {
    Director& d = Director::instance();
    Scene* scene = Scene::create();
    auto* s = createNode<LoggingSprite>();
    s->initWithTexture(tex, Rect(0, 2, 2, 2), false);
    scene->addChild(s);
    d.runWithScene(scene);
    d.step(0);
    Animation* anim = animation(4, 0.125f);
    anim->setRestoreOriginalFrame(true);
    std::string log;
    // The callback copies the sprite's log at the moment it runs, so a restore that came later
    // would be absent from the copy. Four frames of 0.125 end on the fifth step, leaving the sixth
    // spare.
    s->runAction(Sequence::create({Animate::create(anim), CallFunc::create([&] { log = s->log; })}));
    for (int i = 0; i < 6; ++i)
        d.step(0.125f);
    // The call runs after the animation was stopped, so after the original frame came back.
    EXPECT_EQ(log, "f0;f1;f2;f3;orig;");
}
