/*
 * Runs the loading screen from its set-up to the start of the battle. Both init paths fix the
 * level's file name and end in initLoadScreen, which builds the picture and bar and starts a
 * polling timer. onEnter then creates the level, which reports its progress back through
 * loadedProgressInit and loadedProgress. Once the poll finds the level loaded, it hands it over
 * exactly once, and either rebuilds the saved objects or creates a fresh hero.
 */
#include "battle/LevelLoader.h"
#include "gui/SceneMng.h"
#include "audio/AudioEngine.h"
#include "battle/BattleSaves.h"
#include "battle/Game.h"
#include "battle/GameObj.h"
#include "battle/LevelSeams.h"
#include "battle/World.h"
#include "data/AtlasMng.h"
#include "data/XmlDB.h"
#include "gui/Widgets.h"
#include "scene/Director.h"
#include "progress/Statistics.h"
#include "progress/LevelMng.h"
#include "progress/SaveGameMng.h"
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

std::string levelFileOf(int index) {
    return LevelMng::getInstance()->file(index);
}

void startLevelBattle() {
    SceneMng::goGame();
}

LevelLoader* LevelLoader::newSerialize(int slot) {
    auto* l = new LevelLoader(slot);
    if (!l->init()) {
        delete l;
        return nullptr;
    }
    return eng::autoreleased(l);
}

// A slot of 0 or more goes to initSerialize, so newSerialize needs only this one call; the default
// slot -1 takes the level already chosen in the game info.
bool LevelLoader::init() {
    if (slot_ >= 0) return initSerialize(slot_);
    if (!initSimple()) return false;
    saved_ = nullptr;
    initLoadScreen(levelFileOf(Game::getInstance().gameInfo()->level()));
    return true;
}

bool LevelLoader::initSerialize(int slot) {
    slot_ = slot;
    if (!initSimple()) return false;
    SaveSlot* saved = SaveGameMng::getInstance()->getSlot(slot);
    // Without a usable slot the root stays null, and the level index below falls back to 0.
    saved_ = saved && saved->isSound() ? saved->root() : nullptr;
    GameInfo* info = Game::getInstance().gameInfo();
    info->setLevel(xml_attr_int(saved_, "level", 0));
    initLoadScreen(levelFileOf(info->level()));
    return true;
}

void LevelLoader::initLoadScreen(const std::string& file) {
    file_ = file;
    // The order matters here: end() would also cut off the loading sound, so that is played last.
    setTouchEnabled(true);
    // Frees every sound of the screen before; end() keeps the volumes.
    eng::AudioEngine::instance().end();
    XmlNode root = xmlRoot();
    eng::Node* mark = getChildByTag(kPictureTag);
    // The level's file name doubles as its picture's frame name; without such a frame the screen
    // goes on with only the bar.
    picture_ = eng::Sprite::createWithSpriteFrameName(file + ".png");
    if (picture_) {
        if (mark) picture_->setPosition(mark->getPosition());
        addChild(picture_, 0);
    }
    XmlNode barElem = xml_child(root, "Bar");
    bar_ = ProgressBar::create(barElem);
    if (bar_) {
        // An empty bar of range 1 stands in until the level announces its real number of steps.
        bar_->setMaxVal(1);
        bar_->setVal(0);
        bar_->setScale(1);
        bar_->setPosition(xml_attr_point(barElem, "pos", eng::Vec2(0, 0)));
        addChild(bar_, kBarZ);
    }
    schedule(ENG_SCHEDULE(LevelLoader::waitForLoaded), kWaitInterval);
    eng::AudioEngine::instance().playEffect("Sounds/loading.ogg");
}

void LevelLoader::onEnter() {
    Scene::onEnter();
    eng::Director& d = eng::Director::instance();
    d.setCursorVisible(false);
    // The back key does nothing while loading.
    d.setViewBackCallback({});
    Game& g = Game::getInstance();
    // A restart of the same level keeps its sheets.
    if (g.getGameStart() != GameStartRestart) AtlasMng::getInstance().clearCache();
    // The saved mode and difficulty go in before the level is created below; the rest of the saved
    // game info is read only after the hand-over.
    if (saved_) {
        XmlNode info = xml_child(saved_, "GameInfo");
        g.setGameMode(xml_txt_int(xml_child(info, "gameMode"), 1));
        g.setDifficulty(xml_txt_int(xml_child(info, "difficulty"), 1));
    }
    // The null check keeps a second entry from building another level beside the first. Adding the
    // level as a child is what lets its scheduled load steps run, and level_ holds a reference of
    // its own.
    if (level_) return; // entered again
    level_ = Level::create(file_, this);
    if (level_) addChild(level_.get());
}

void LevelLoader::waitForLoaded(float dt) {
    (void)dt;
    if (!level_ || !level_->isLoaded() || handedOver_) return;
    // Set before the battle starts, so a further tick cannot hand the level over twice.
    handedOver_ = true;
    unschedule(ENG_SCHEDULE(LevelLoader::waitForLoaded));
    StatisticsCollection::getInstance().start();
    eng::Director::instance().setCursorVisible(true);
    // The game info must hold the level before startLevelBattle, since the battle screen activates
    // it from there. Saved values are restored only after that call.
    Game::getInstance().gameInfo()->setLoadedLevel(level_.get());
    startLevelBattle();
    if (saved_ || slot_ >= 0)
        deserialize(level_.get(), saved_);
    else
        level_->createHero();
    BattleSaves::getInstance().battleStarted(saved_);
}

// Works in two passes: the first rebuilds the objects and puts them into the world, the second
// links them. One pass would not do, because an object may name a target that comes later in the
// list.
void LevelLoader::deserialize(Level* level, XmlNode root) {
    if (!level) return;
    LevelSeams& s = levelSeams();
    World* world = level->world();
    bool hero = false;
    // Every element's object (null when skipped), for the links between them.
    std::vector<std::pair<GameObj*, XmlNode>> built;
    for (XmlNode obj = xml_child_first(xml_child(root, "GameObjects")); obj; obj = xml_ordered(obj)) {
        int type = xml_attr_int(obj, "type", -1);
        GameObj* o = nullptr;
        // The entry is added before anything can be skipped, so positions in built match those of
        // the saved elements. With an enemy at 0, an unplaced tower at 1 and a projectile at 2, a
        // saved target of 2 still finds the projectile, and 1 finds null.
        built.push_back({nullptr, obj});
        if (type == KindHero) {
            if (s.newHero) o = s.newHero(xml_child(XmlDB::getInstance()->getDoc(XmlDBEnemies), "HeroBomber"));
            if (o) o->deserialize(obj);
        } else if (type == KindTower && !xml_txt_bool(xml_child(obj, "isActive"), false)) {
            // A tower still being dragged when the battle was saved was never placed nor paid.
            continue;
        } else if (type == KindProjectile || type == KindEnemy || type == KindTower) {
            if (s.restoreObject) o = s.restoreObject(type, obj);
        }
        if (!o || !world) continue;
        built.back().first = o;
        // The object's own z-order is read after its restoring and passed on, so that adding it to
        // the world keeps it.
        int z = o->getZOrder();
        switch (type) {
        case KindEnemy:
            world->addChildEnemy(o, z);
            break;
        case KindTower:
            world->addChildTower(o, z);
            o->activate();
            break;
        case KindHero:
            world->addChildObject(o, z);
            level->setHero(o);
            hero = true;
            break;
        default:
            world->addChildObject(o, z);
            break;
        }
    }
    // Links between the saved objects: places of their elements; anything else reads as none.
    auto at = [&built](long i) -> GameObj* {
        return i >= 0 && size_t(i) < built.size() ? built[size_t(i)].first : nullptr;
    };
    for (auto& [o, obj] : built) {
        if (!o) continue;
        std::string list = xml_attr_str(obj, "target");
        if (!list.empty()) {
            std::vector<GameObj*> targets;
            const char* p = list.c_str();
            char* end = nullptr;
            // strtol leaves end at p when no number follows, which ends the loop; the size check
            // caps a damaged list at the number of saved elements. With three elements, "2 0 -1"
            // gives the objects at 2 and 0 and then a null.
            for (long i = std::strtol(p, &end, 10); end != p && targets.size() < built.size();
                 p = end, i = std::strtol(p, &end, 10))
                targets.push_back(at(i));
            o->restoreTargets(targets);
        }
        if (GameObj* w = at(xml_attr_int(obj, "owner", -1))) o->restoreOwner(w);
    }
    // A save without a hero, or one whose hero could not be built, gets the hero a new battle
    // would.
    if (!hero) level->createHero();
    Game& g = Game::getInstance();
    g.gameInfo()->deserialize(root);
    g.playerInfo()->deserialize(root);
    level->deserialize(root);
}

void LevelLoader::loadedProgressInit(int steps) {
    if (!bar_) return;
    bar_->setMaxVal(steps);
    bar_->setVal(0);
}

void LevelLoader::loadedProgress(int step) {
    if (bar_) bar_->setVal(step);
}
