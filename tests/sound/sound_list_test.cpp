/*
 * Checks the sound lists built from XML: what is read from a node, when its files are preloaded,
 * and how the two kinds of list play. Random lists put one entry per play into the controller's
 * queue, which an update then works off, while step lists start a loop held under their id. The
 * fixture supplies the controller, the recorded backend and a sound folder. Which paths were
 * already preloaded outlasts a single test, so the preload test needs file names of its own.
 */
#include "SoundTest.h"
#include "support/TestLog.h"
#include <set>

using SoundListTest = SoundTest;

TEST_F(SoundListTest, ReadsIdDelayAndSoundChildren) {
    std::string many = "<L>";
    // 70 entries exceed the cap. The list keeps the first ones in document order, so with 64 kept
    // the last is m63.
    for (int i = 0; i < 70; ++i)
        many += "<Sound>m" + std::to_string(i) + ".ogg</Sound>";
    many += "</L>";
    struct Case {
        std::string xml;
        int id;
        Rangef delay;
        std::vector<std::string> sounds;
    };
    // The first row has line breaks around a name, which must be trimmed. In the third, an id that
    // is no number reads as 0 and an empty delay gives the same {0, 1} as a missing one.
    const Case cases[] = {
        {"<Die id='7' delay='2 3'><Sound>die1.ogg</Sound><Sound>\n  die2.ogg\n</Sound></Die>",
         7,
         {2, 3},
         {"Sounds/die1.ogg", "Sounds/die2.ogg"}},
        {"<Fire><Sound>fire.ogg</Sound></Fire>", 0, {0, 1}, {"Sounds/fire.ogg"}},
        // Empty names would name the folder; other children are not sounds.
        {"<Fire id='x' delay=''><Sound/><Sound> </Sound><Snd>a.ogg</Snd><Sound>sub/fire.ogg</Sound></Fire>",
         0,
         {0, 1},
         {"Sounds/sub/fire.ogg"}},
        {"<Fire/>", 0, {0, 1}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.xml);
        eng::RefPtr<SoundData> d = SoundData::create(xml(k.xml));
        EXPECT_EQ(d->sfxId(), k.id);
        EXPECT_EQ(d->delay(), k.delay);
        EXPECT_EQ(d->sounds(), k.sounds);
        EXPECT_FALSE(d->isPlaying());
    }
    // A null node still gives an object, an empty list, so callers need no null check on the
    // result.
    eng::RefPtr<SoundData> absent = SoundData::create(nullptr);
    EXPECT_TRUE(absent->empty());
    eng::RefPtr<SoundData> capped = SoundData::create(xml(many));
    ASSERT_EQ(capped->sounds().size(), SoundData::kMaxSounds);
    EXPECT_EQ(capped->sounds().back(), "Sounds/m63.ogg");
}

TEST_F(SoundListTest, EachPathIsPreloadedOnceForTheWholeRun) {
    // Paths no other test names, so the first mention is in this test.
    for (const char* f : {"Sounds/pre_a.ogg", "Sounds/pre_b.ogg"})
        std::ofstream(dir_ + f) << "x";
    // The capture has to start before the first list is created, since the preload lines are
    // logged during creation.
    CapturedLog log;
    const char* text =
        "<Run id='3'><Sound>pre_a.ogg</Sound><Sound>pre_b.ogg</Sound><Sound>pre_a.ogg</Sound></Run>";
    eng::RefPtr<SfxStepPlay> first = SfxStepPlay::create(xml(text));
    eng::RefPtr<SfxRndPlay> second = SfxRndPlay::create(xml(text));
    std::string engineSaw;
    for (auto& c : backend().calls())
        engineSaw += c + ";";
    EXPECT_EQ(engineSaw, "preload " + dir_ + "Sounds/pre_a.ogg;preload " + dir_ + "Sounds/pre_b.ogg;");
    // A shut-down engine forgets its sounds, but the game does not preload again (a preload
    // would bring the engine back up).
    audio().end();
    eng::RefPtr<SoundData> third = SoundData::create(xml(text));
    EXPECT_FALSE(audio().hasBackend());
    // All three entries stay, the repeated pre_a included: only the preloading skips duplicates,
    // not the list.
    EXPECT_EQ(third->sounds().size(), 3u);

    std::vector<std::string> lines;
    for (auto& l : log.lines)
        if (l.find("preloading") != std::string::npos) lines.push_back(l);
    EXPECT_EQ(lines, (std::vector<std::string>{"preloading sound effect: Sounds/pre_a.ogg",
                                               "preloading sound effect: Sounds/pre_b.ogg"}));
}

TEST_F(SoundListTest, RandomListsPickEveryEntryAndRepeatWithTheSeed) {
    eng::RefPtr<SfxRndPlay> die = SfxRndPlay::create(
        xml("<Die><Sound>die1.ogg</Sound><Sound>die2.ogg</Sound><Sound>die3.ogg</Sound></Die>"));
    // ASSERT macros work only in functions returning void, so this lambda reports a wrong queue
    // size by returning an empty vector, which the size check after the runs turns into a failure.
    auto run = [&](uint64_t seed) -> std::vector<std::string> {
        eng::randomSeed(seed);
        std::vector<std::string> picked;
        for (int i = 0; i < 30; ++i) {
            die->play();
            if (sc().queued().size() != 1u) return {};
            picked.push_back(sc().queued()[0]);
            sc().update(0.5f); // past the repeat filter each time
        }
        return picked;
    };
    std::vector<std::string> a, b;
    a = run(11);
    b = run(11);
    ASSERT_EQ(a.size(), 30u) << "each play queues one entry";
    EXPECT_EQ(a, b);
    // If the picks are even, 30 of them miss one of three entries with a chance of about 3 *
    // (2/3)^30, or 0.00002, and the fixed seed makes the outcome the same on every run.
    std::set<std::string> distinct(a.begin(), a.end());
    EXPECT_EQ(distinct, (std::set<std::string>{"Sounds/die1.ogg", "Sounds/die2.ogg", "Sounds/die3.ogg"}));

    eng::RefPtr<SfxRndPlay> none = SfxRndPlay::create(xml("<Die/>"));
    none->play();
    EXPECT_TRUE(sc().queued().empty());
}

TEST_F(SoundListTest, StepListStartsOneLoopPerIdAndStopsIt) {
    CapturedLog log;
    eng::RefPtr<SfxStepPlay> run = SfxStepPlay::create(xml("<Run id='5'><Sound>run.ogg</Sound></Run>"));
    eng::RefPtr<SfxStepPlay> sameId = SfxStepPlay::create(xml("<Run id='5'><Sound>fly.ogg</Sound></Run>"));
    eng::RefPtr<SfxStepPlay> empty = SfxStepPlay::create(xml("<Run id='6'/>"));
    run->play();
    run->play();
    sameId->play(); // the id already has its loop
    empty->play();
    EXPECT_FALSE(run->isPlaying()) << "step lists never report playing themselves";
    EXPECT_TRUE(sc().isPlayingType(5));
    EXPECT_FALSE(sc().isPlayingType(6));
    // Stopping through the other list ends the loop that run started, because the loop belongs to
    // id 5 and not to the object that began it.
    sameId->stop();
    EXPECT_TRUE(log.contains("SfxStepPlay::stop 5"));
    EXPECT_EQ(calls(), "play #1 Sounds/run.ogg loop;stop #1;");
}

TEST_F(SoundListTest, StepDelayIsAWholeNumberDrawnFromTheRange) {
    // "2 3": 2 plus one of 0, 1, 2; "0.75" alone has no spread and drops to 0.
    struct Case {
        const char* delay;
        std::set<float> allowed;
    };
    // For "1.5 2" the draw is 1.5 plus 0 or 1, so 1.5 or 2.5, and dropping the fraction leaves 1
    // or 2.
    const Case cases[] = {{"2 3", {2, 3, 4}}, {"0.75", {0}}, {"1.5 2", {1, 2}}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.delay);
        eng::RefPtr<SfxStepPlay> s = SfxStepPlay::create(
            xml(std::string("<Run id='5' delay='") + k.delay + "'><Sound>run.ogg</Sound></Run>"));
        std::set<float> seen;
        for (int i = 0; i < 40; ++i) {
            // The delay is drawn when a loop starts, and a second play of a running id changes
            // nothing, so each round must stop the loop to get a new draw.
            s->play();
            ASSERT_NE(sc().step(5), nullptr);
            seen.insert(sc().step(5)->delay);
            s->stop();
        }
        EXPECT_EQ(seen, k.allowed);
    }
}
