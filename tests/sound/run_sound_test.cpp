#include "SoundTest.h"

class RunSoundTest : public SoundTest {
protected:
    RunSoundMng& mng() { return RunSoundMng::getInstance(); }
    // A run sound as each enemy reads it from its definition.
    eng::RefPtr<SfxStepPlay> runSound(int id, const char* file) {
        return SfxStepPlay::create(
            xml("<Run id='" + std::to_string(id) + "'><Sound>" + std::string(file) + "</Sound></Run>"));
    }
};

TEST_F(RunSoundTest, OwnersJoinByIdOnceAndLeaveTheirFirstEntry) {
    auto run = runSound(4, "run.ogg");
    auto fly = runSound(7, "fly.ogg");
    auto spin = runSound(9, "spin.ogg");
    int a = 0, b = 0, tower = 0;
    mng().play(&a, run.get());
    mng().play(&a, run.get()); // registered twice: still one owner
    mng().play(&b, fly.get());
    mng().play(&tower, spin.get());
    mng().play(&b, run.get()); // b is in the run entry too
    mng().play(nullptr, run.get());
    mng().play(&a, nullptr);
    sc().update(0.125f);
    EXPECT_EQ(calls(),
              "play #1 Sounds/run.ogg loop;play #2 Sounds/fly.ogg loop;play #3 Sounds/spin.ogg loop;");

    struct Step {
        const void* owner;
        const char* expect;
    };
    const Step steps[] = {
        {&a, ""},             // run keeps b
        {&b, "stop #1;"},     // a was in run once, and b's first entry is run, the oldest
        {&b, "stop #2;"},     // then fly
        {&tower, "stop #3;"}, // the blade stops spinning
        {&a, ""},             // in no entry now
    };
    for (const Step& s : steps) {
        mng().stop(s.owner);
        sc().update(0.125f);
        EXPECT_EQ(calls(), s.expect);
    }
    EXPECT_TRUE(mng().entries().empty());
}

TEST_F(RunSoundTest, StopAllEmptiesTheListAndAFreshWalkerStartsAgain) {
    auto run = runSound(4, "run.ogg");
    auto fly = runSound(7, "fly.ogg");
    int a = 0, b = 0;
    mng().play(&a, run.get());
    mng().play(&b, fly.get());
    sc().update(0.125f);
    calls();
    mng().stopAll();
    EXPECT_EQ(calls(), "stop #1;stop #2;");
    EXPECT_TRUE(mng().entries().empty());
    mng().play(&a, run.get());
    sc().update(0.125f);
    EXPECT_EQ(calls(), "play #3 Sounds/run.ogg loop;");
}
