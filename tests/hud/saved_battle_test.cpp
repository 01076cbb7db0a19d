// Saved battles on the sample campaign: the battle loaded through the level loader, saved,
// the process's state thrown away as a kill would, and the battle read back from the files;
// the paid restart after a defeat, and what is never saved.
#include "app/Hooks.h"
#include "battle/BattleSaves.h"
#include "enemies/Enemy.h"
#include "hud/EndLevel.h"
#include "hud/SavedBattleSupport.h"
#include "progress/SaveGameMng.h"
#include "towers/TowerFactory.h"
#include <gtest/gtest.h>
#include <fstream>
#include <iterator>
#include <map>
#include <poll.h>
#include <random>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class SavedBattle : public SavedBattleTest {};

TEST_F(SavedBattle, AKilledBattleComesBackWithItsTowersEnemiesMoneyAndWave) {
    ASSERT_NE(load(-1), nullptr);
    skipWait();
    frames(240); // the first wave's walkers are on the road
    World* w = world();
    ASSERT_NE(w, nullptr);
    Tower* placed = TowerFactory::newTower(0);
    ASSERT_NE(placed, nullptr);
    placed->setPosition(eng::Vec2(300, 260));
    w->addChildTower(placed, 5);
    placed->activate();
    // One still under the finger: never placed, never paid.
    Tower* dragged = TowerFactory::newTower(1);
    ASSERT_NE(dragged, nullptr);
    w->addChildTower(dragged, 5);
    Game::getInstance().playerInfo()->setMoney(321);
    std::map<int, int> before = census();
    ASSERT_GT(before[KindEnemy], 0);
    int wave = Game::getInstance().gameInfo()->waveNum();

    ASSERT_TRUE(SaveGameMng::getInstance()->saveGame(0));
    kill();
    ASSERT_TRUE(SaveGameMng::getInstance()->isResumeGame());
    ASSERT_NE(load(0), nullptr);
    frames(1);
    std::map<int, int> after = census();
    EXPECT_EQ(after[KindEnemy], before[KindEnemy]);
    EXPECT_EQ(after[KindTower], before[KindTower] - 1);
    EXPECT_EQ(after[KindHero], before[KindHero]);
    EXPECT_DOUBLE_EQ(Game::getInstance().playerInfo()->money(), 321);
    EXPECT_EQ(Game::getInstance().gameInfo()->waveNum(), wave);
    bool found = false;
    for (eng::Node* c : world()->getChildren())
        if (auto* t = dynamic_cast<Tower*>(c))
            found |= t->getPosition() == eng::Vec2(300, 260) && t->isActive();
    EXPECT_TRUE(found);
}

TEST_F(SavedBattle, APaidRestartTakesTheGemsOnceAndReplaysTheCheckpointOfThisBattle) {
    ASSERT_NE(load(-1), nullptr);
    SaveSlot* checkpoint = SaveGameMng::getInstance()->getSlot(1);
    // Taken when the battle started.
    ASSERT_TRUE(checkpoint->isResume());
    EXPECT_EQ(checkpoint->battleId(), BattleSaves::getInstance().battleId());
    double startMoney = Game::getInstance().playerInfo()->money();
    Game::getInstance().playerInfo()->setMoney(5);

    castleFalls();
    DefeatRestart* r = restartDialog();
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(r->isVisible());
    EXPECT_EQ(r->price(), 12);
    // Nothing is saved under an end dialog.
    EXPECT_FALSE(SaveGameMng::getInstance()->saveGame(0));
    int bonus = r->bonusMoney();
    tapItem(r->content()->getChildren().at(0)); // Restart
    EXPECT_EQ(Profile::getInstance()->getGear(), 88);
    ASSERT_NE(waitBattle(), nullptr);
    frames(3);
    PlayerInfo* p = Game::getInstance().playerInfo();
    EXPECT_EQ(p->continues(), 1);
    EXPECT_DOUBLE_EQ(p->money(), double(int(startMoney) + bonus));

    // The second defeat costs double; a checkpoint of another battle is refused unpaid.
    castleFalls();
    r = restartDialog();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->price(), 24);
    xml_set_attr(checkpoint->root(), "battle", "someone-else");
    ASSERT_TRUE(checkpoint->save());
    tapItem(r->content()->getChildren().at(0));
    EXPECT_EQ(Profile::getInstance()->getGear(), 88);
    EXPECT_TRUE(r->isVisible());

    // Giving up ends the battle: slot 0 of this level is emptied and never written again.
    ASSERT_TRUE(SaveGameMng::getInstance()->saveGame(1) == false);
    tapItem(r->content()->getChildren().at(1)); // Give up
    EXPECT_TRUE(DlgMng::getInstance().isShow(DlgDefeat));
    EXPECT_FALSE(SaveGameMng::getInstance()->isResumeGame());
    DlgMng::getInstance().hide(DlgDefeat);
    Event save = CreateEvent(EventSaveAll);
    SendEvent(&save);
    EXPECT_FALSE(SaveGameMng::getInstance()->getSlot(0)->holdsSave());
}

TEST_F(SavedBattle, GemsSpentInTheBattleMoveTheCheckpointToAfterThePurchase) {
    ASSERT_NE(load(-1), nullptr);
    skipWait();
    frames(5);
    auto towers = [] {
        int n = 0;
        for (XmlNode o =
                 xml_child_first(xml_child(SaveGameMng::getInstance()->getSlot(1)->root(), "GameObjects"));
             o; o = xml_ordered(o))
            n += xml_attr_int(o, "type", -1) == KindTower;
        return n;
    };
    ASSERT_EQ(towers(), 0);
    Tower* t = TowerFactory::newTower(0);
    ASSERT_NE(t, nullptr);
    world()->addChildTower(t, 5);
    t->activate();
    frames(3);
    EXPECT_EQ(towers(), 0); // money alone moves no checkpoint
    ASSERT_TRUE(Profile::getInstance()->trySpendGear(5));
    frames(3);
    EXPECT_EQ(towers(), 1);
}

TEST_F(SavedBattle, TooFewGemsChargeNothingAndTouchNoCheckpoint) {
    HudBattleEnv::setGems(5);
    ASSERT_NE(load(-1), nullptr);
    std::string before = xml_toxml_string(SaveGameMng::getInstance()->getSlot(1)->root());
    castleFalls();
    DefeatRestart* r = restartDialog();
    ASSERT_NE(r, nullptr);
    tapItem(r->content()->getChildren().at(0));
    EXPECT_EQ(Profile::getInstance()->getGear(), 5);
    EXPECT_TRUE(r->isVisible());
    EXPECT_EQ(xml_toxml_string(SaveGameMng::getInstance()->getSlot(1)->root()), before);
}

} // namespace

namespace {

// Slot files that must never be offered for resuming: each is cleared (key off) on asking.
TEST_F(SavedBattle, TornOrForeignSlotFilesAreRefused) {
    std::string path = SaveGameMng::saveGameFilePathNew(0);
    struct Case {
        const char* name;
        const char* text; // null: bytes that are no document at all
    };
    const Case cases[] = {
        {"torn", nullptr},
        {"foreign root", "<Profile level='0'><GameInfo><gameMode>0</gameMode></GameInfo></Profile>"},
        {"no game info", "<Save level='0'/>"},
        {"level out of range", "<Save level='99'><GameInfo><gameMode>0</gameMode></GameInfo></Save>"},
        {"unknown mode", "<Save level='0'><GameInfo><gameMode>7</gameMode></GameInfo></Save>"},
    };
    for (const Case& c : cases) {
        if (c.text) {
            XmlNode doc = xml_parse_buffer(c.text, std::strlen(c.text));
            ASSERT_TRUE(FS::encodeXmlFile(path, doc)) << c.name;
            xml_free(doc);
        } else {
            std::remove((path + ".bak").c_str());
            FILE* f = std::fopen((path + FS::suffix()).c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::fputs("\x01\x02half a save", f);
            std::fclose(f);
        }
        ud_set_bool(true, SaveGameMng::generateSlotKey(0));
        SaveGameMng::getInstance()->reload();
        EXPECT_FALSE(SaveGameMng::getInstance()->isResumeGame()) << c.name;
        EXPECT_FALSE(ud_get_bool(SaveGameMng::generateSlotKey(0), true)) << c.name;
    }
    // A sound one is offered, and a key left off hides it even with the file on disk.
    const char* good = "<Save level='0'><GameInfo><gameMode>1</gameMode></GameInfo></Save>";
    XmlNode doc = xml_parse_buffer(good, std::strlen(good));
    ASSERT_TRUE(FS::encodeXmlFile(path, doc));
    xml_free(doc);
    ud_set_bool(true, SaveGameMng::generateSlotKey(0));
    SaveGameMng::getInstance()->reload();
    EXPECT_TRUE(SaveGameMng::getInstance()->isResumeGame());
    ud_set_bool(false, SaveGameMng::generateSlotKey(0));
    EXPECT_FALSE(SaveGameMng::getInstance()->isResumeGame());
}

// A slot whose file cannot be written keeps its old file and its key as they were.
TEST_F(SavedBattle, AFailedSlotWriteLeavesTheKeyAndTheOldFile) {
    ASSERT_NE(load(-1), nullptr);
    SaveGameMng* m = SaveGameMng::getInstance();
    ASSERT_TRUE(m->saveGame(0));
    std::string before = xml_toxml_string(m->getSlot(0)->root());
    // A plain file where the folder should be.
    FILE* f = std::fopen((env.dir + "/blocked").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    eng::FileUtils::instance().setWritablePath(env.dir + "/blocked/");
    ud_set_bool(false, SaveGameMng::generateSlotKey(1));
    m->reload(); // slots now point into a folder that cannot exist
    EXPECT_FALSE(m->saveGame(1));
    EXPECT_FALSE(ud_get_bool(SaveGameMng::generateSlotKey(1), false));
    eng::FileUtils::instance().setWritablePath(env.dir + "/home/files/");
    m->reload();
    EXPECT_EQ(xml_toxml_string(m->getSlot(0)->root()), before);
}

} // namespace

namespace {

std::string fixturePath(const std::string& name) {
    return std::string(BH_FIXTURES_DIR) + "/saves/" + name;
}

bool copyFile(const std::string& from, const std::string& to) {
    FILE* in = std::fopen(from.c_str(), "rb");
    if (!in) return false;
    FILE* out = std::fopen(to.c_str(), "wb");
    if (!out) {
        std::fclose(in);
        return false;
    }
    char buf[4096];
    size_t n;
    bool ok = true;
    while ((n = std::fread(buf, 1, sizeof buf, in)) > 0)
        ok &= std::fwrite(buf, 1, n, out) == n;
    std::fclose(in);
    ok &= std::fclose(out) == 0;
    return ok;
}

struct SavedMode {
    const char* file;
    int mode, level;
};
const SavedMode kSavedModes[] = {{"battle_campaign.dat", ModeCampaign, 0},
                                 {"battle_survival.dat", ModeSurvival, 3}};

// Battles saved by this build and committed: each resumes and plays on. With
// BH_WRITE_SAVE_FIXTURES set the files are written instead (once, by hand; never again).
TEST_F(SavedBattle, CommittedSavedBattlesOfEachModeResumeAndPlayOn) {
    for (const SavedMode& c : kSavedModes) {
        SCOPED_TRACE(c.file);
        std::string slot0 = SaveGameMng::saveGameFilePathNew(0) + FS::suffix();
        if (std::getenv("BH_WRITE_SAVE_FIXTURES")) {
            Game::getInstance().setGameMode(c.mode);
            Game::getInstance().gameInfo()->setLevel(c.level);
            eng::Director::instance().runWithScene(eng::Scene::create());
            SceneMng::goLoaderLevel();
            ASSERT_NE(waitBattle(), nullptr);
            skipWait();
            frames(300);
            Tower* t = TowerFactory::newTower(0);
            ASSERT_NE(t, nullptr);
            t->setPosition(eng::Vec2(300, 260));
            world()->addChildTower(t, 5);
            t->activate();
            ASSERT_TRUE(SaveGameMng::getInstance()->saveGame(0));
            ASSERT_TRUE(copyFile(slot0, fixturePath(c.file)));
            kill();
            continue;
        }
        ASSERT_TRUE(copyFile(fixturePath(c.file), slot0));
        ud_set_bool(true, SaveGameMng::generateSlotKey(0));
        SaveGameMng::getInstance()->reload();
        ASSERT_TRUE(SaveGameMng::getInstance()->isResumeGame());
        EXPECT_EQ(SaveGameMng::getInstance()->getSlot(0)->mode(), c.mode);
        ASSERT_NE(load(0), nullptr);
        EXPECT_EQ(Game::getInstance().gameMode(), c.mode);
        EXPECT_EQ(Game::getInstance().gameInfo()->level(), c.level);
        std::map<int, int> n = census();
        EXPECT_GE(n[KindTower], 1);
        EXPECT_GE(n[KindEnemy], 1);
        // Played on: the battle clock runs and the enemies walk on.
        std::vector<eng::Vec2> at;
        for (eng::Node* o : world()->getChildren())
            if (auto* e = dynamic_cast<Enemy*>(o)) at.push_back(e->getPosition());
        frames(60);
        int moved = 0;
        size_t i = 0;
        for (eng::Node* o : world()->getChildren())
            if (auto* e = dynamic_cast<Enemy*>(o)) {
                if (i < at.size() && e->getPosition() != at[i]) ++moved;
                ++i;
            }
        EXPECT_GT(moved, 0);
        // And it saves again as it was read.
        EXPECT_TRUE(SaveGameMng::getInstance()->saveGame(0));
        kill();
    }
}

} // namespace

namespace {

// A battle played on and checkpointed over and over, killed at random moments: slot 1 always
// holds a whole checkpoint of that battle, with its key, and the battle resumes from it.
TEST_F(SavedBattle, AKilledCheckpointWriterLeavesAWholeCheckpoint) {
    ASSERT_NE(load(-1), nullptr);
    std::string id = BattleSaves::getInstance().battleId();
    // Play time counts whole seconds of the wall clock; the file's bytes tell a later moment.
    const std::string path = SaveGameMng::saveGameFilePathNew(1) + FS::suffix();
    auto bytes = [&path] {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string first = bytes();
    ASSERT_FALSE(first.empty());
    std::string last = first;
    std::mt19937 rng(17);
    for (int round = 0; round < 8; ++round) {
        int done[2];
        ASSERT_EQ(pipe(done), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(done[0]);
            for (;;) {
                skipWait();
                frames(10);
                SaveGameMng::getInstance()->saveGame(1);
                char c = 1;
                (void)!write(done[1], &c, 1);
            }
        }
        close(done[1]);
        // Kill only after the first whole write, so a slow machine still tests a writer caught
        // in the middle of a later one.
        pollfd wait = {done[0], POLLIN, 0};
        char c = 0;
        ASSERT_EQ(poll(&wait, 1, 20000), 1) << "round " << round;
        ASSERT_EQ(read(done[0], &c, 1), 1);
        usleep(useconds_t(rng() % 60000));
        ::kill(pid, SIGKILL);
        close(done[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        SaveSlot* fresh = SaveSlot::create(1);
        ASSERT_TRUE(fresh->isResume()) << "round " << round;
        EXPECT_EQ(fresh->battleId(), id);
        EXPECT_NE(xml_child(fresh->root(), "GameObjects"), nullptr);
        last = bytes();
    }
    // The writer did get to write: the checkpoint is of a later moment than the start.
    EXPECT_NE(last, first);
    kill();
    ASSERT_NE(load(1), nullptr);
    EXPECT_EQ(BattleSaves::getInstance().battleId(), id);
}

} // namespace
