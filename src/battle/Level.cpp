/*
 * Loads a battle level from its XML file in steps spread over scheduled ticks, then puts it into
 * play. create() only schedules load(), which runs one loadStep() per tick; later steps use the
 * document, mode, world and map left by earlier ones, so their order matters. Once loaded_ is set,
 * deserialize() may restore a saved battle, and activate() then hands the world, map and player
 * values to Game. During the battle, wave calls are passed to the wave manager, with neutral
 * answers when there is none, while a timer adds up the play time.
 */
#include "battle/Level.h"
#include "base/CALog.h"
#include "battle/CameraControl.h"
#include "battle/BattleSeams.h"
#include "battle/Castle.h"
#include "battle/Field.h"
#include "battle/Game.h"
#include "battle/LevelSeams.h"
#include "battle/World.h"
#include "data/AtlasMng.h"
#include "data/ResourceMng.h"
#include "data/XmlDB.h"
#include "gui/AnimSprites.h"
#include "gui/GuiXml.h"
#include "progress/AchieveMng.h"
#include "shop/ItemMng.h"
#include "sound/BackgroundMusic.h"
#include "sound/SoundControl.h"
#include "tilemap/TMXTiledMap.h"
#include <algorithm>
#include <cctype>
#include <string>

// --- the level ---------------------------------------------------------------------------

namespace {
// A battle field holds at most this many castles, whatever the file says.
constexpr int kMaxCastles = 64;

void loadSheet(const std::string& file) {
    AtlasMng::getInstance().addSpriteFramesWithFile(file);
}
} // namespace

// Nothing has been read from the level file when this returns. The level is autoreleased, so a
// caller that wants to keep it must retain it.
Level* Level::create(const std::string& file, ILoadingInfo* listener) {
    Level* l = new Level();
    if (!l->init() || !l->initLevel(file, listener)) {
        delete l;
        return nullptr;
    }
    return eng::autoreleased(l);
}

bool Level::initLevel(const std::string& file, ILoadingInfo* listener) {
    helpPage_ = -1;
    id_ = -1;
    listener_ = listener;
    if (listener_) listener_->loadedProgressInit(kSteps);
    path_ = "Levels/" + file;
    timer_ = Timer();
    // From here the scheduler drives the loading, one step per interval, so a loading screen can
    // be drawn in between.
    schedule(ENG_SCHEDULE(Level::load), kLoadInterval);
    return true;
}

Level::~Level() {
    unscheduleAllSelectors();
    // The document is owned by the level; cfg_ points into it and is invalid from here on.
    if (doc_) xml_free(doc_);
}

// Steps 0 to 7 do the work and step 8 falls to the default case, which sets loaded_. The listener
// therefore hears progress 8 one call before the level counts as loaded. Later ticks only reset
// the step.
void Level::load(float dt) {
    (void)dt;
    if (loaded_) {
        step_ = 0;
        return;
    }
    loadStep(step_);
    ++step_;
}

// Any mode other than survival reads the "Campaign" element. It depends on mode_, which step 0
// sets before the first call.
XmlNode Level::modeElem(XmlNode parent) const {
    return xml_child(parent, mode_ == ModeSurvival ? "Survival" : "Campaign");
}

void Level::loadStep(int step) {
    switch (step) {
    case 0: {
        setTouchEnabled(true);
        mode_ = Game::getInstance().gameMode();
        // Frees the document of an earlier load before its pointer is overwritten.
        if (doc_) xml_free(doc_);
        doc_ = XmlDB::parseXmlFile(path_);
        id_ = xml_attr_int(doc_, "id", -1);
        cfg_ = modeElem(xml_child(doc_, "Cfg"));
        // The fallbacks apply to a level file that leaves out the element: 700 money and 20 for
        // "Shild".
        money_ = xml_txt_double(xml_child(cfg_, "Money"), 700);
        shield_ = xml_txt_int(xml_child(cfg_, "Shild"), 20);
        music_ = xml_txt_str(xml_child(cfg_, "Music"));
        modifier_ = xml_txt_float(xml_child(cfg_, "Modifier"), 1);
        helpPage_ = xml_txt_int(xml_child(cfg_, "HelpPage"), -1);
        // The owned start-money item scales the level's sum: a factor of 1.5 turns 700 into 1050.
        money_ *= ItemMng::getInstance()->ownedModifier(ItemStartMoney);
        loadSheet("Images/mobs_0.plist");
        setProgress(1);
        break;
    }
    case 1:
        for (XmlNode f = xml_child(xml_child(doc_, "Cache"), "File"); f; f = xml_next(f)) {
            std::string name = xml_txt_str(f);
            if (!name.empty()) loadSheet("TileMaps/" + name);
        }
        loadSheet("Images/mobs_1.plist");
        setProgress(2);
        break;
    case 2: {
        std::string text = xml_txt_str(xml_child(cfg_, "Towers"));
        std::string lower(text);
        // Only the comparison with "all" ignores case; a list of towers is parsed from the
        // original text. The unsigned char parameter matters because tolower() is undefined for
        // negative values.
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        towers_ = lower == "all" ? TowerKindSet().set() : towerTypesFromList(text);
        loadSheet("Images/bomber.plist");
        setProgress(3);
        break;
    }
    case 3:
        loadSheet("Images/fx.plist");
        world_ = World::create();
        if (world_) world_->setAnchorPoint(eng::Vec2(0, 0));
        setProgress(4);
        break;
    case 4: {
        loadSheet("Images/towers_0.plist");
        if (world_) {
            loadBkg(xml_child(doc_, "Layers"), "Img", world_.get());
            int n = 0;
            // The limit counts "Castle" elements, including those that yield no castle.
            for (XmlNode c = xml_child(xml_child(doc_, "Castles"), "Castle"); c && n < kMaxCastles;
                 c = xml_next(c), ++n)
                if (Castle* castle = Castle::createFromXml(c)) world_->addChild(castle, Castle::zOrderOf(c));
            camera_ = CameraControl::createFromXml(xml_child(doc_, "CameraControl"));
            if (camera_) world_->addChild(camera_, kCameraZ);
        }
        setProgress(5);
        break;
    }
    case 5: {
        loadSheet("Images/towers_1.plist");
        // Dropped first, so a level without a map does not keep the one from an earlier load.
        map_.reset();
        std::string file = xml_txt_str(xml_child(doc_, "Map"));
        if (!file.empty()) map_ = eng::TMXTiledMap::create("TileMaps/" + file);
        if (map_) {
            map_->setAnchorPoint(eng::Vec2(0, 0));
            map_->setPosition(eng::Vec2(0, 0));
        } else {
            CALog("Level: no map in %s", path_.c_str());
        }
        // Both calls are made even without a map and then receive null.
        Field::getInstance().setMap(map_.get());
        layLevelRoads(map_.get());
        setProgress(6);
        break;
    }
    case 6: {
        loadSheet("Images/towers_2.plist");
        waves_.reset();
        XmlNode waves = modeElem(xml_child(doc_, "Waves"));
        // Without a factory the level has no wave manager: updater(), waveNum() and waveCount()
        // answer 0, and levelCompleted() answers false.
        if (levelSeams().newWaveMng) waves_ = levelSeams().newWaveMng(waves);
        towerRange_.reset();
        // The range indicator is defined in the shared game document, not in the level file.
        XmlNode range = xml_child(XmlDB::getInstance()->getDoc(XmlDBGame), "TowerRange");
        if (levelSeams().newTowerRange) towerRange_ = levelSeams().newTowerRange(range);
        setProgress(7);
        break;
    }
    case 7: {
        if (XmlNode res = xml_child(doc_, "Resource")) ResourceMng::getInstance().preload(res, this);
        for (eng::Ref* r : resources_) {
            // resources_ holds plain references, so each entry is checked and anything that is not
            // a Resource is skipped.
            auto* resource = dynamic_cast<Resource*>(r);
            if (!resource) continue;
            // Off screen, so the texture stays alive and uploaded for the battle.
            if (eng::Sprite* s = eng::Sprite::createWithTexture(resource->getTexture())) {
                s->setPosition(eng::Vec2(-2000, -2000));
                addChild(s, 1);
            }
            CALog("%s", resource->getName().c_str());
        }
        setProgress(8);
        break;
    }
    default:
        AchieveMng::getInstance()->attach(); // so that they hear the battle
        // Clears the restored mark, so deserialize() has to come after this step; called earlier,
        // its mark would be lost and activate() would reset the player.
        restored_ = false;
        loaded_ = true;
        break;
    }
}

void Level::setProgress(int step) {
    if (listener_) listener_->loadedProgress(step);
}

void Level::addResource(eng::Ref* object) {
    if (object) resources_.push_back(object);
}

bool Level::isUnlockTower(int kind) const {
    // The range is checked first because test() throws on an index outside the set.
    return loaded_ && kind >= 0 && kind < kTowerKinds && towers_.test(size_t(kind));
}

// Takes effect once, and only after loading has finished; further calls return at once.
void Level::activate(eng::Node* parent) {
    if (!loaded_ || activated_) return;
    activated_ = true;
    Game& g = Game::getInstance();
    // A restored battle keeps the player values, iteration and modifier that came from the save.
    // For a fresh one resetValue() must come first, or it would overwrite the level's money and
    // shield.
    if (!restored_) {
        PlayerInfo* p = g.playerInfo();
        p->resetValue();
        p->setMoney(money_);
        p->setShild(shield_);
        g.gameInfo()->resetIteration();
        g.gameInfo()->setSurvivalModifier(modifier_);
    }
    if (world_) g.setWorld(world_.get());
    if (map_ && world_) {
        // The tile layers start hidden; the tag given below lets Game find the map again to show
        // its "Towers" layer.
        for (eng::TMXLayer* l : map_->getLayers())
            l->setVisible(false);
        world_->addChild(map_.get(), kMapZ, World::kTagMap);
    }
    if (towerRange_ && world_) {
        towerRange_->setVisible(false);
        world_->addChild(towerRange_.get(), kTowerRangeZ, World::kTagTowerRange);
    }
    if (!music_.empty()) BackgroundMusic::getInstance().play(music_, true);
    if (parent && world_) parent->addChild(world_.get(), 0);
    // Started last, so the time spent loading does not count as play time.
    timer_.start();
}

void Level::setHero(GameObj* hero) {
    hero_ = hero;
}

// Does nothing unless the hero item is purchased, a hero factory is set and the world exists.
void Level::createHero() {
    LevelSeams& s = levelSeams();
    if (!ItemMng::getInstance()->isPurchased(ItemHero) || !s.newHero || !world_) return;
    GameObj* hero = s.newHero(xml_child(XmlDB::getInstance()->getDoc(XmlDBEnemies), "HeroBomber"));
    if (!hero) return;
    eng::Size size = map_ ? map_->getContentSize() : eng::Size();
    // A map of 2000 by 1200 puts the hero at (1000, 600).
    eng::Vec2 centre(size.width / 2, size.height / 2);
    // Placed first, then sent where it stands, so that it does not walk from where it was made.
    hero->setPosition(centre);
    if (auto* walker = dynamic_cast<IBattleHero*>(hero)) walker->moveToPosition(centre);
    world_->addChild(hero, kHeroZ);
    hero->activate();
    hero_ = hero;
}

int Level::updater(float dt) {
    // Sound is updated even when the level has no wave manager.
    SoundControl::getInstance().update(dt);
    return waves_ ? waves_->updater(dt) : 0;
}

int Level::waveNum() const {
    return waves_ ? waves_->waveNum() : 0;
}
void Level::setState(int state) {
    if (waves_) waves_->setState(state);
}
int Level::waveCount() const {
    return waves_ ? waves_->waveCount() : 0;
}
void Level::nextWave() {
    if (waves_) waves_->nextWave();
}
bool Level::levelCompleted() const {
    return waves_ && waves_->levelCompleted();
}

// Adds the seconds already banked, from a save or finish(), to those on the timer.
double Level::playTime() const {
    return playTime_ + timer_.getElapsedTime();
}

// Moves the timer's seconds into playTime_ and zeroes the timer, so playTime() does not count them
// twice: 120 banked and 45 on the timer become 165 and 0. When stop() answers false, nothing is
// added.
void Level::finish() {
    if (!timer_.stop()) return;
    playTime_ += timer_.getElapsedTime();
    timer_.setElapsedTime(0);
}

void Level::serialize(XmlNode root) {
    if (!root) return;
    XmlNode waves = xml_add_child(root, "Waves");
    if (waves_) waves_->serialize(waves);
    // Brings a running timer's seconds up to date without stopping the count.
    if (timer_.isRun()) {
        timer_.stop();
        timer_.start();
    }
    // Written after the timer was refreshed above, so the saved figure includes the current run.
    xml_set_attr_double(xml_add_child(root, "PlayTime"), "time", playTime());
}

void Level::deserialize(XmlNode root) {
    // Tells activate() to leave the restored player values alone.
    restored_ = true;
    if (waves_) waves_->deserialize(xml_child(root, "Waves"));
    double t = xml_attr_double(xml_child(root, "PlayTime"), "time", 0);
    // Negative, huge and NaN times become 0; NaN fails both comparisons.
    playTime_ = t > 0 && t < 1e12 ? t : 0;
    timer_.setElapsedTime(0);
}
