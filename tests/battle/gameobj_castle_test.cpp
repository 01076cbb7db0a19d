// The castle's hit effect on event 2 (by road, never restarted while it runs, its sound queued
// once per flash) and the one-shot explosion, both on the battle clock.
#include "audio/AudioEngine.h"
#include "audio/NullAudioBackend.h"
#include "battle/Castle.h"
#include "battle/Explosion.h"
#include "battle/WorldTestSupport.h"
#include "support/TestDocs.h"
#include "files/FileUtils.h"
#include "gui/AnimSprites.h"
#include "render/SpriteFrameCache.h"
#include "render/Texture2D.h"
#include "sound/SoundControl.h"
#include <fstream>

namespace {

// Builds a small package on disk with one sound and puts three one-pixel frames in the sprite
// cache. Castles and explosions are then made from XML text and driven through the bus and the
// battle clock.
class CastleTest : public WorldTest, public TestDocs {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        eng::FileUtils& fu = eng::FileUtils::instance();
        dir_ = fu.getWritablePath() + "castlepkg/";
        eng::makeDirectories(dir_ + "Sounds/");
        // The content does not matter: the tests look at which plays were asked for, not at what
        // is heard.
        std::ofstream(dir_ + "Sounds/hit.ogg") << "x";
        // The search paths are shared by the whole process, so they are kept here and put back in
        // TearDown.
        savedPaths_ = fu.getSearchPaths();
        fu.setSearchPaths({dir_});
        eng::AudioEngine::instance().setBackendFactory(nullptr);
        SoundControl::getInstance().stopAll();
        // Comes after stopAll, so calls caused by the stopping are not counted for the test.
        backend().clearCalls();

        // Two frames "hit_00.png", "hit_01.png", and "wall.png" for the body.
        const uint8_t px[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 255};
        // Sixteen bytes make four RGBA pixels in a row. Frame i covers the pixel at x = i, and the
        // fourth pixel is not used.
        eng::Texture2D* tex =
            eng::Texture2D::createWithRGBA(px, 4, 1, eng::PixelFormat::RGBA8888, "castle-test");
        auto& cache = eng::SpriteFrameCache::instance();
        const char* names[] = {"hit_00.png", "hit_01.png", "wall.png"};
        for (int i = 0; i < 3; ++i) {
            frames_[i] = eng::SpriteFrame::create(tex, eng::Rect(float(i), 0, 1, 1));
            cache.addSpriteFrame(frames_[i].get(), names[i]);
        }
    }
    void TearDown() override {
        // Sounds are stopped while the audio engine is still up. The frames are then dropped from
        // the cache and from the fixture, and the base fixture goes last.
        SoundControl::getInstance().stopAll();
        eng::SpriteFrameCache::instance().removeSpriteFrames();
        for (auto& f : frames_)
            f.reset();
        eng::AudioEngine::instance().end();
        eng::FileUtils::instance().setSearchPaths(savedPaths_);
        freeDocs();
        WorldTest::TearDown();
    }
    static eng::NullAudioBackend& backend() {
        // A reference cast, so a backend of another type throws std::bad_cast here and does not go
        // unnoticed.
        return dynamic_cast<eng::NullAudioBackend&>(eng::AudioEngine::instance().backend());
    }
    // The backend's plays since the last look, as "play <path>;" (ids and folder cut off).
    std::string plays() {
        std::string out;
        for (const std::string& line : backend().calls()) {
            if (line.rfind("play ", 0) != 0) continue;
            // The path starts at the package folder and ends at the next space. A play of a file
            // outside that folder is left out.
            size_t p = line.find(dir_);
            size_t end = line.find(' ', p == std::string::npos ? 0 : p);
            if (p != std::string::npos)
                out += "play " + line.substr(p + dir_.size(), end - p - dir_.size()) + ";";
        }
        // Clearing here makes each call report just the plays since the one before.
        backend().clearCalls();
        return out;
    }
    // A null road or sound leaves its element out, which is how the tests get a castle that
    // answers to every road or has no sound. A null road must be tested for, as it cannot be
    // joined to a string.
    Castle* castle(const char* road, const char* snd = "hit.ogg") {
        std::string xml = std::string("<Castle pos=\"1950 720\" zorder=\"300\">") +
                          (road ? std::string("<Road>") + road + "</Road>" : "") +
                          "<Body zorder=\"0\" cache=\"true\"><File>wall.png</File></Body>"
                          "<Efx zorder=\"1\"><Ani frames=\"hit_\" delay=\"0.25\"/></Efx>" +
                          (snd ? std::string("<Snd>") + snd + "</Snd>" : "") + "</Castle>";
        XmlNode e = parse(xml);
        Castle* c = Castle::createFromXml(e);
        // The parent takes over the castle, so the returned pointer is valid as long as the castle
        // stays in the scene or a test holds a reference.
        world_->addChild(c, Castle::zOrderOf(e));
        return c;
    }
    static void hit(int road, int damage = 1) {
        // The payload lives on the stack, so listeners must read it during SendEvent and not keep
        // the pointer.
        int payload[2] = {road, damage};
        Event e = CreateEvent(EventEnemyReachedCastle, nullptr, payload);
        SendEvent(&e);
    }
    // "P" playing or "-", "v" shown or "h" hidden, and the frame shown (0, 1).
    std::string look(Castle* c) const {
        std::string s = c->isEfxPlaying() ? "P" : "-";
        s += c->efx()->isVisible() ? "v" : "h";
        // The frame is recognised by its address, which works because the cache was given these
        // same frame objects. A frame of any other origin shows as "?".
        eng::SpriteFrame* f = c->efx()->getSprite()->displayFrame();
        s += f == frames_[0].get() ? "0" : f == frames_[1].get() ? "1" : "?";
        return s;
    }

    std::string dir_;
    eng::RefPtr<eng::SpriteFrame> frames_[3];

private:
    std::vector<std::string> savedPaths_;
};

TEST_F(CastleTest, BuiltFromItsElement) {
    Castle* c = castle("2");
    EXPECT_EQ(c->getPosition(), eng::Vec2(1950, 720));
    EXPECT_EQ(c->getZOrder(), 300);
    EXPECT_EQ(c->roadId(), 2);
    // A bare file name gets the Sounds/ folder in front; a name that already has the folder, as
    // below, is kept.
    EXPECT_EQ(c->sound(), "Sounds/hit.ogg");
    ASSERT_NE(c->body(), nullptr);
    EXPECT_EQ(static_cast<eng::Sprite*>(c->body())->displayFrame(), frames_[2].get());
    ASSERT_NE(c->efx(), nullptr);
    EXPECT_EQ(c->efx()->getZOrder(), 1);
    EXPECT_FALSE(c->efx()->isVisible());

    Castle* every = castle(nullptr, "Sounds/other/hit.ogg");
    EXPECT_EQ(every->roadId(), Castle::kEveryRoad);
    EXPECT_EQ(every->sound(), "Sounds/other/hit.ogg");
}

TEST_F(CastleTest, OnlyTheCastlesOfTheRoadFlash) {
    Castle* one = castle("1");
    Castle* two = castle("2", nullptr);
    // Writing -1 as the road has the same effect as leaving the element out.
    Castle* every = castle("-1", nullptr);
    hit(2);
    EXPECT_EQ(std::string(one->isEfxPlaying() ? "1" : "") + (two->isEfxPlaying() ? "2" : "") +
                  (every->isEfxPlaying() ? "every" : ""),
              "2every");
    // The castle of road 1 has the only sound; it stayed silent.
    EXPECT_TRUE(SoundControl::getInstance().queued().empty());
    // The castle for every road is still flashing from the first hit and has no sound, so the
    // queue below can be filled by castle one alone.
    hit(1);
    EXPECT_TRUE(one->isEfxPlaying());
    EXPECT_EQ(SoundControl::getInstance().queued(), std::vector<std::string>{"Sounds/hit.ogg"});
}

TEST_F(CastleTest, ASecondHitDoesNotRestartTheFlashNorItsSound) {
    Castle* c = castle("1");
    SoundControl& sc = SoundControl::getInstance();
    // The starting look is taken before the hit: not playing, hidden, first frame.
    std::string seen = look(c) + ";";
    hit(1);
    seen += look(c) + ";";
    // Frames of 0.25 s; the sound queue runs each frame as the battle loop would.
    for (int frame = 1; frame <= 5; ++frame) {
        // The first step only starts the animation, so the picture changes at the second step and
        // the flash ends at the third: two frames of 0.25 s.
        step(0.25);
        sc.update(0.25);
        if (frame == 2) {
            // Sent in the middle of the flash. Had it restarted the effect, the castle would still
            // be playing after step 3 and a second play would be logged.
            hit(1);
            seen += "hit:";
        }
        seen += look(c) + ";";
    }
    EXPECT_EQ(seen, "-h0;Pv0;Pv0;hit:Pv1;-h1;-h1;-h1;");
    EXPECT_EQ(plays(), "play Sounds/hit.ogg;");

    // Over: the next hit flashes and sounds again.
    hit(1);
    // The second flash starts with the frame left from the first one; the picture changes when the
    // animation is stepped.
    EXPECT_EQ(look(c), "Pv1");
    sc.update(0.25);
    EXPECT_EQ(plays(), "play Sounds/hit.ogg;");
}

TEST_F(CastleTest, TheFlashRunsOnTheBattleClock) {
    Castle* c = castle("1", nullptr);
    game().setGameSpeed(SpeedFast);
    hit(1);
    step(0.25); // the animation starts
    // At fast speed 0.125 s count as 0.25 s of battle time, one full frame of the effect.
    step(0.125);
    EXPECT_EQ(look(c), "Pv1");
    GamePaused(nullptr);
    // A whole second passes while paused and the effect does not move.
    step(1);
    EXPECT_EQ(look(c), "Pv1");
    GameResume(nullptr, true);
    // Another 0.25 s of battle time brings the total to 0.5 s, the length of both frames, so the
    // flash is over.
    step(0.125);
    EXPECT_EQ(look(c), "-h1");
}

TEST_F(CastleTest, OutOfTheSceneACastleDoesNotListen) {
    Castle* c = castle("1");
    // The parent's reference goes away with the removal, so this one keeps the castle alive for
    // the checks.
    eng::RefPtr<Castle> keep(c);
    c->removeFromParent();
    hit(1);
    EXPECT_FALSE(c->isEfxPlaying());
    // Leaving the scene must also take the castle off the bus, or events would go on reaching it.
    EXPECT_EQ(EventMng::getInstance().registrationCount(c), 0u);
}

TEST_F(CastleTest, ExplosionPlaysOnceThenLeavesAtTheCleanUp) {
    // The effect lasts 2 * 0.25 = 0.5 s of battle time. That is 4 frames of 0.125 s at normal
    // speed, 2 at fast and 8 at slow; framesAlive is one less because the last of them is the one
    // that ends it.
    struct Row {
        int speed;
        int framesAlive; // 0.125 s frames after the one that starts the animation
    } rows[] = {{SpeedNormal, 3}, {SpeedFast, 1}, {SpeedSlow, 7}};
    for (const Row& r : rows) {
        game().setGameSpeed(r.speed);
        Explosion* x = Explosion::createFromXml(parse("<Expl><Ani frames=\"hit_\" delay=\"0.25\"/></Expl>"));
        // Holds the explosion past its removal from the world, so its parent can still be read
        // afterwards.
        eng::RefPtr<Explosion> keep(x);
        EXPECT_EQ(x->objType(), KindPlain);
        game().addGameObj(x, 10);
        step(0.125);
        int alive = 0;
        // The limit of 20 lets a never-ending effect fail the comparison below instead of hanging
        // the run.
        while (!x->isDead() && alive < 20) {
            step(0.125);
            ++alive;
        }
        EXPECT_EQ(alive, r.framesAlive + 1) << "speed " << r.speed;
        EXPECT_TRUE(x->isNeedDel());
        EXPECT_FALSE(x->isVisible());
        // Death and removal are separate: the object is hidden and marked at once, but it stays in
        // the world's list until a later clean-up.
        EXPECT_TRUE(world_->gameObjects().contains(x));
        // The clean-up need not come on the next frame, so up to 16 frames are given before the
        // check.
        for (int i = 0; i < 16 && x->getParent(); ++i)
            step(0.125);
        EXPECT_EQ(x->getParent(), nullptr);
        EXPECT_FALSE(world_->gameObjects().contains(x));
    }

    // Without frames there is nothing to play: dead at once.
    Explosion* empty = Explosion::createFromXml(parse("<Expl><Ani frames=\"none_\"/></Expl>"));
    // It is dead right after creation, without having been added to the world or stepped.
    EXPECT_TRUE(empty->isDead());
}

} // namespace
