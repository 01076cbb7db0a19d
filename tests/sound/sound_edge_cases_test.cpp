// The situations the sound layer exists for, one row each: what the engine is asked to do,
// phase by phase ('|' between phases).
#include "SoundTest.h"
#include <functional>

using SoundEdgeCases = SoundTest;

TEST_F(SoundEdgeCases, Table) {
    XmlNode fireXml = xml("<Fire><Sound>fire.ogg</Sound></Fire>");
    XmlNode dieXml = xml("<Die><Sound>die1.ogg</Sound></Die>");
    XmlNode runXml = xml("<Run id='4'><Sound>run.ogg</Sound></Run>");
    // Each scenario returns one string: what calls() recorded, with a bar between phases. calls()
    // also empties the record, so nothing after a bar means that phase sent the engine nothing.
    struct Row {
        const char* what;
        std::function<std::string()> scenario;
        const char* expect;
    };
    const Row rows[] = {
        {"ten towers fire the same sound in one frame",
         [&] {
             std::vector<eng::RefPtr<SfxRndPlay>> towers;
             for (int i = 0; i < 10; ++i) {
                 towers.push_back(SfxRndPlay::create(fireXml));
                 towers.back()->play();
             }
             // The plays reach the engine in this update, where the ten requests for one path come
             // out as a single call.
             sc().update(0.015625f);
             return calls();
         },
         "play #1 Sounds/fire.ogg once;"},
        {"a die sound asked for again within 0.3 s is skipped, later it plays",
         [&] {
             eng::RefPtr<SfxRndPlay> die = SfxRndPlay::create(dieXml);
             die->play();
             sc().update(0.1875f);
             std::string s = calls() + "|";
             die->play();
             // The steps are exact in binary: the second request comes 0.1875 s after the first,
             // inside the 0.3 s window, while the third comes at 0.375 s, outside it.
             sc().update(0.1875f);
             s += calls() + "|";
             die->play();
             sc().update(0.015625f);
             return s + calls();
         },
         "play #1 Sounds/die1.ogg once;||play #2 Sounds/die1.ogg once;"},
        {"thirty walkers share one run loop; it stops with the last",
         [&] {
             // Only the addresses count, as the identity of each walker; the values are neither
             // set nor read.
             int enemies[30];
             std::vector<eng::RefPtr<SfxStepPlay>> sounds;
             for (int& e : enemies) {
                 sounds.push_back(SfxStepPlay::create(runXml));
                 RunSoundMng::getInstance().play(&e, sounds.back().get());
             }
             for (int frame = 0; frame < 8; ++frame)
                 sc().update(0.125f);
             std::string s = calls() + "|";
             // 29 of 30 walkers leave and the loop must go on, so this phase expects an empty
             // record.
             for (int i = 0; i < 29; ++i)
                 RunSoundMng::getInstance().stop(&enemies[i]);
             sc().update(0.125f);
             s += calls() + "|";
             RunSoundMng::getInstance().stop(&enemies[29]);
             sc().update(0.125f);
             return s + calls();
         },
         "play #1 Sounds/run.ogg loop;||stop #1;"},
        {"back at the main menu while its track plays: no restart",
         [&] {
             BackgroundMusic::getInstance().playFade("menu.ogg", true, 0, 1);
             std::string s = calls() + "|";
             BackgroundMusic::getInstance().playFade("menu.ogg", true, 0, 1);
             return s + calls();
         },
         "music Music/menu.ogg loop;|"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        freshSound();
        calls();
        // Numbering restarts for each row, so every expectation can begin at #1 whatever the rows
        // before it played.
        renumber();
        EXPECT_EQ(r.scenario(), r.expect);
    }
}
