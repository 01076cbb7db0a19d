#pragma once
// A running battle world for the tower tests: the enemy test world (field, roads, enemies
// document, frames) plus towers and bullets documents of the test's own, and helpers that
// place towers and enemies where a case wants them.
#include "enemies/EnemyWorld.h"
#include "towers/BaseBullet.h"
#include "towers/BulletFactory.h"
#include "towers/BulletInfo.h"
#include "towers/TowerFactory.h"
#include "towers/TowerTypes.h"

// Extra enemies: a fast walker (100 points a second) with a body, one immune to arrows, one immune to
// lightning.
inline std::string towerTestEnemies() {
    std::string body = "<Polygon><Points>-8 0,-8 24,8 24,8 0</Points></Polygon><States>";
    for (const char* st : {"Run", "Die"}) {
        body += std::string("<") + st + " aniAutoPlay=\"false\">";
        for (const char* d : {"East", "South", "West", "North"})
            body += std::string("<") + d + "><Ani frames=\"" + (st[0] == 'R' ? "w_run_" : "w_die_") +
                    "\" delay=\"0.1\"/></" + d + ">";
        body += std::string("</") + st + ">";
    }
    body += "</States>";
    return std::string("<Runner factory=\"soldier\" type=\"spider\"><Health>1000</Health><Speed>100</Speed>"
                       "<DropGear>0</DropGear><VantagePoint>0 12</VantagePoint>") +
           body +
           "</Runner>"
           "<Target factory=\"soldier\" "
           "type=\"ogre\"><Health>1000</Health><Speed>0</Speed><DropGear>0</DropGear>"
           "<VantagePoint>0 12</VantagePoint>" +
           body +
           "</Target>"
           "<Armoured factory=\"soldier\" type=\"tank\"><Health>1000</Health><Speed>0</Speed>"
           "<DropGear>0</DropGear><Resistant>ligth megalighting bigboom</Resistant>" +
           body + "</Armoured>";
}

// One kind element with three levels: damage 10, 20, 30, prices 100, 80, 120, reloads and
// ranges as given for level 0 (the later levels a little better). `level` adds elements to
// every level, `extra` to the kind.
inline std::string towerKind(const char* elem, const char* bullet, float range = 100, float reload = 0.5f,
                             const std::string& level = "", const std::string& extra = "") {
    std::string s = std::string("<") + elem + " name=\"t_" + elem + "\">" + extra;
    const int damage[3] = {10, 20, 30}, price[3] = {100, 80, 120};
    for (int l = 0; l < 3; ++l) {
        char buf[256];
        std::snprintf(buf, sizeof buf,
                      "<Update><Range>%g</Range><Damage>%d</Damage><Reload>%g</Reload><Bullet>%s</Bullet>"
                      "<Price>%d</Price>",
                      double(range + 10 * l), damage[l], double(reload), bullet, price[l]);
        s += buf + level + "</Update>";
    }
    return s + "</" + elem + ">";
}

inline std::string towerTestTowers() {
    return "<Towers>" +
           towerKind("LigthTower", "TArrow", 100, 0.5f, "", "<TurretSpeedRotatio>3600</TurretSpeedRotatio>") +
           towerKind("HeavyTower", "TBomb", 120, 1.f, "", "<TurretSpeedRotatio>3600</TurretSpeedRotatio>") +
           towerKind("IceTower", "TFlame", 100, 1.f,
                     "<DoT><SlowSpeed><Lifetime>2</Lifetime><SlowSpeed>40</SlowSpeed></SlowSpeed></DoT>",
                     "<FireStateDelay>0.5</FireStateDelay><TurretSpeedRotatio>3600</TurretSpeedRotatio>") +
           towerKind("ElectricTower", "TBolt", 120, 1.f) +
           towerKind("PoisonTower", "TArrow", 100, 0.5f,
                     "<DoT><Poison><Lifetime>5</Lifetime><Delay>1</Delay><Damage>5</Damage></Poison></DoT>",
                     "<TurretSpeedRotatio>3600</TurretSpeedRotatio>") +
           towerKind("RocketTower", "TMissile", 150, 1.f) +
           towerKind("BladeTower", "TBlade", 80, 0.5f, "",
                     "<Sfx><FireEx id=\"12\" delay=\"0 0\"><Sound>blade_spin.ogg</Sound></FireEx></Sfx>") +
           "</Towers>";
}

inline std::string towerTestBullets() {
    return "<Bullets>"
           "<TArrow type=\"arrow\"><Damage>3</Damage><Speed>400</Speed></TArrow>"
           "<TPierce type=\"arrow\"><Damage>3</Damage><Speed>400</Speed><Deception>false</Deception>"
           "<Polygon><Points>-4 -2,-4 2,4 2,4 -2</Points></Polygon></TPierce>"
           "<TBlade type=\"blade\"><Speed>1000</Speed></TBlade>"
           "<TBomb type=\"bomb\"><Speed>200</Speed><Range>40</Range><MinDamage>25</MinDamage></TBomb>"
           "<TMissile type=\"missile\"><Speed>100</Speed><Range>200</Range><Lifetime>10</Lifetime>"
           "<SearchNewTarget>true</SearchNewTarget></TMissile>"
           "<TDumbMissile type=\"missile\"><Speed>100</Speed><Lifetime>10</Lifetime></TDumbMissile>"
           "<TFlame type=\"fire\"><Damage>6</Damage><Polygon><Points>0 -10,0 10,80 10,80 "
           "-10</Points></Polygon>"
           "</TFlame>"
           "<TBolt type=\"lightning\"><Damage>100</Damage><Lifetime>1</Lifetime><Range>60</Range>"
           "<ReproductionCount>2</ReproductionCount><ReduceDamage>25</ReduceDamage><WaitSeparation>0.2</"
           "WaitSeparation>"
           "</TBolt>"
           "<TOddType type=\"catapult\"/>"
           "</Bullets>";
}

class TowerWorldTest : public EnemyWorldTest {
protected:
    void SetUp() override {
        EnemyWorldTest::SetUp();
        BulletInfoMng::getInstance().clear();
        writeEnemies(testEnemyDefs(towerTestEnemies()));
        writeDoc("towers", towerTestTowers());
        writeDoc("bullets", towerTestBullets());
    }
    void TearDown() override {
        kept_.clear();
        BulletInfoMng::getInstance().clear();
        EnemyWorldTest::TearDown();
    }
    // Held to the end of the test, so a case may look at objects the world has let go.
    template <class T> T* keep(T* obj) {
        if (obj) kept_.emplace_back(obj);
        return obj;
    }
    // Replaces a package document; the cached documents are dropped.
    void writeDoc(const std::string& name, std::string xml) {
        XmlDB::getInstance()->clear();
        BulletInfoMng::getInstance().clear();
        if (!scramble::kPlainXml) FS::xorData(&xml[0], xml.size());
        FILE* f = std::fopen((packageDir() + "Xml/" + name + FS::suffix()).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(xml.data(), 1, xml.size(), f);
        std::fclose(f);
    }
    static std::string packageDir() { return eng::FileUtils::instance().getSearchPaths().front(); }

    // A tower of the kind standing at a world point, active, in the world.
    template <class T = Tower> T* tower(int type, eng::Vec2 at) {
        Tower* t = TowerFactory::newTower(type);
        if (!t) return nullptr;
        t->setPosition(at);
        game().addGameObj(t, 100);
        t->activate();
        return dynamic_cast<T*>(keep(t));
    }
    // An enemy of that name standing still at a world point.
    Enemy* enemyAt(const std::string& name, eng::Vec2 at) {
        Enemy* e = spawn(name, "");
        if (e) e->setPosition(at);
        return keep(e);
    }
    // The projectiles in the world, live ones only.
    std::vector<BaseBullet*> bullets() const {
        std::vector<BaseBullet*> out;
        for (GameObj* o : world()->gameObjects())
            if (auto* b = dynamic_cast<BaseBullet*>(o))
                if (!b->isNeedDel()) out.push_back(b);
        return out;
    }
    float taken(Enemy* e) const { return e ? e->takenDamage() : -1; }

private:
    std::vector<eng::RefPtr<eng::Ref>> kept_;
};
