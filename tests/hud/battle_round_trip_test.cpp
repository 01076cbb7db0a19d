// A whole battle saved, the process killed and the battle read back: every object kind comes
// back field by field, and the restored battle plays on exactly as the saved one did.
#include "core/Random.h"
#include "enemies/DamageOverTime.h"
#include "enemies/Enemy.h"
#include "hero/Hero.h"
#include "hud/SavedBattleSupport.h"
#include "towers/BaseBullet.h"
#include "towers/TowerFactory.h"
#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <sstream>

namespace {

class BattleRoundTrip : public SavedBattleTest {
public:
    // The battle as a save would write it now, without touching a slot.
    static XmlNode snapshot() {
        XmlNode root = xml_new("Save");
        BattleSaves::getInstance().write(root);
        return root;
    }
    static std::vector<Enemy*> enemies() {
        std::vector<Enemy*> out;
        for (eng::Node* c : world()->getChildren())
            if (auto* e = dynamic_cast<Enemy*>(c))
                if (e->objType() == KindEnemy && !e->isDead() && !e->isNeedDel()) out.push_back(e);
        return out;
    }
    static Hero* hero() {
        for (eng::Node* c : world()->getChildren())
            if (auto* h = dynamic_cast<Hero*>(c)) return h;
        return nullptr;
    }
    static Tower* build(int type, eng::Vec2 at, int level) {
        Tower* t = TowerFactory::newTower(type);
        if (!t) return nullptr;
        t->setPosition(at);
        world()->addChildTower(t, Tower::kLayer);
        t->activate();
        for (int i = 0; i < level; ++i)
            t->upgradeTower();
        return t;
    }
};

// Two saved values alike within what the six significant digits of the file keep.
bool sameText(const std::string& a, const std::string& b) {
    if (a == b) return true;
    std::istringstream sa(a), sb(b);
    double x, y;
    bool any = false;
    while (sa >> x) {
        if (!(sb >> y)) return false;
        if (std::fabs(x - y) > 1e-4 + 2e-5 * std::fabs(x)) return false;
        any = true;
    }
    std::string rest;
    return any && !(sb >> rest);
}

// The attributes of an element as name="value" pieces, in order.
std::vector<std::pair<std::string, std::string>> attributes(XmlNode e) {
    std::string s = xml_toxml_string(e);
    s = s.substr(0, s.find('>'));
    std::vector<std::pair<std::string, std::string>> out;
    size_t at = 0;
    while ((at = s.find('=', at)) != std::string::npos) {
        size_t nameStart = s.rfind(' ', at) + 1;
        size_t q1 = s.find('"', at), q2 = s.find('"', q1 + 1);
        out.push_back({s.substr(nameStart, at - nameStart), s.substr(q1 + 1, q2 - q1 - 1)});
        at = q2;
    }
    return out;
}

// Where two saved forms differ, one line per differing element, attribute or text. The play
// time (whole seconds of the wall clock) is left out; the saved objects are compared kind by
// kind, in the world's order within each kind.
void diff(XmlNode a, XmlNode b, const std::string& at, std::vector<std::string>& out, bool drawOrder) {
    std::string name = xml_name(a) ? xml_name(a)->c_str() : "?";
    if (name == "PlayTime" || (name == "zOrder" && !drawOrder)) return;
    std::string here = at + "/" + name;
    auto line = [&](const std::string& what, const std::string& x, const std::string& y) {
        out.push_back(here + " " + what + ": " + x + " | " + y);
    };
    std::string ta = xml_txt_str(a), tb = xml_txt_str(b);
    if (!xml_child_first(a) && !xml_child_first(b) && !sameText(ta, tb)) line("text", ta, tb);
    auto aa = attributes(a), ab = attributes(b);
    if (aa.size() != ab.size())
        line("attributes", xml_toxml_string(a).substr(0, 120), xml_toxml_string(b).substr(0, 120));
    for (size_t i = 0; i < aa.size() && i < ab.size(); ++i)
        if (aa[i].first != ab[i].first || !sameText(aa[i].second, ab[i].second))
            line("@" + aa[i].first, aa[i].second, ab[i].first + "=" + ab[i].second);
    auto children = [&](XmlNode e) {
        std::vector<XmlNode> c;
        for (XmlNode x = xml_child_first(e); x; x = xml_ordered(x))
            c.push_back(x);
        if (name == "GameObjects")
            std::stable_sort(c.begin(), c.end(), [](XmlNode p, XmlNode q) {
                return xml_attr_int(p, "type", -1) < xml_attr_int(q, "type", -1);
            });
        return c;
    };
    std::vector<XmlNode> ca = children(a), cb = children(b);
    for (size_t i = 0; i < ca.size() || i < cb.size(); ++i) {
        if (i >= ca.size() || i >= cb.size()) {
            line("child " + std::to_string(i),
                 i < ca.size() ? xml_toxml_string(ca[i]).substr(0, 160) : "none",
                 i < cb.size() ? xml_toxml_string(cb[i]).substr(0, 160) : "none");
            return;
        }
        std::string na = xml_name(ca[i])->c_str(), nb = xml_name(cb[i])->c_str();
        if (na != nb || xml_attr_int(ca[i], "type", -1) != xml_attr_int(cb[i], "type", -1)) {
            line("child " + std::to_string(i), xml_toxml_string(ca[i]).substr(0, 160),
                 xml_toxml_string(cb[i]).substr(0, 160));
            return;
        }
        std::string tag = "[" + std::to_string(i);
        for (auto& kv : attributes(ca[i]))
            if (kv.first == "name" || kv.first == "tower") tag += " " + kv.first + "=" + kv.second;
        diff(ca[i], cb[i], here + tag + "]", out, drawOrder);
    }
}

// drawOrder false: the walkers' draw order is left out. A restored walker lays its way again
// from where it stands, so the step count its depth follows starts afresh; nothing else reads it.
std::string differences(XmlNode a, XmlNode b, bool drawOrder = true) {
    std::vector<std::string> out;
    diff(a, b, "", out, drawOrder);
    std::ostringstream s;
    for (size_t i = 0; i < out.size() && i < 25; ++i)
        s << out[i] << "\n";
    if (out.size() > 25) s << "and " << out.size() - 25 << " more\n";
    return s.str();
}

// What the saved form must hold for the round trip to mean anything: every kind, every level.
std::set<std::string> coverage(XmlNode root) {
    std::set<std::string> seen;
    for (XmlNode o = xml_child_first(xml_child(root, "GameObjects")); o; o = xml_ordered(o)) {
        int type = xml_attr_int(o, "type", -1);
        if (type == KindEnemy) {
            seen.insert("enemy");
            for (XmlNode d = xml_child_first(xml_child(o, "DoT")); d; d = xml_ordered(d))
                seen.insert(std::string("enemy ") + xml_name(d)->c_str());
        } else if (type == KindTower) {
            seen.insert("tower level " + std::to_string(xml_txt_int(xml_child(o, "UpgradeIndex"), -1)));
            if (xml_txt_float(xml_child(o, "abilityTowerUpTime"), -1) > 0) seen.insert("tower boosted");
            if (xml_txt_float(xml_child(o, "abilityBloodlustTime"), 0) > 0) seen.insert("tower bloodlust");
        } else if (type == KindProjectile) {
            seen.insert("projectile " + xml_attr_str(o, "name"));
        } else if (type == KindHero) {
            seen.insert("hero");
            if (xml_txt_float(xml_child(o, "cooldown"), 0) > 0) seen.insert("hero cooling down");
            if (xml_txt_point(xml_child(o, "nextPos"), eng::Vec2()) !=
                xml_txt_point(xml_child(o, "position"), eng::Vec2()))
                seen.insert("hero walking");
        }
    }
    if (XmlNode waves = xml_child(root, "Waves")) {
        seen.insert("waves");
        XmlNode wave = xml_idx(xml_child(waves, "Wave"), xml_attr_int(waves, "active", 0));
        for (XmlNode s = xml_child(wave, "Spawn"); s; s = xml_next(s))
            if (xml_attr_int(s, "released", 0) > 0) seen.insert("spawning");
    }
    return seen;
}

struct Row {
    const char* name;
    std::vector<std::string> holds; // what the saved form must show of the row's objects
    // Brings the battle (the first walkers on the road) to the moment it is saved.
    std::function<void(std::vector<Enemy*>&)> setUp;
};

Tower* towerNear(int type, int level, Enemy* e, float distance) {
    Tower* t = TowerFactory::newTower(type);
    if (!t) return nullptr;
    t->setPosition(e->getPosition() + eng::Vec2(0, distance));
    Game::getInstance().battleWorld()->addChildTower(t, Tower::kLayer);
    t->activate();
    for (int i = 0; i < level; ++i)
        t->upgradeTower();
    return t;
}

const Row kRows[] = {
    {"enemies with a poison, a slow or both",
     {"enemy", "enemy Poison", "enemy SlowSpeed"},
     [](std::vector<Enemy*>& w) {
         eng::RefPtr<Tower> poison(TowerFactory::newTower(4)), ice(TowerFactory::newTower(2));
         ASSERT_FALSE(poison->dots().empty());
         ASSERT_FALSE(ice->dots().empty());
         w[0]->addDoT(poison->dots()[0].get());
         w[1]->addDoT(ice->dots()[0].get());
         w[0]->addDoT(ice->dots()[0].get());
         SavedBattleTest::frames(10);
     }},
    {"towers of every kind at each level, boosted and in a bloodlust",
     {"tower level 0", "tower level 1", "tower level 2", "tower boosted", "tower bloodlust"},
     [](std::vector<Enemy*>& w) {
         std::vector<Tower*> t;
         // The frost and lightning towers stand out of reach: their shots are not saved.
         for (int type = 0; type < 7; ++type) {
             float off = type == 2 || type == 3 ? 260.f : type % 2 ? 40.f : -40.f;
             t.push_back(towerNear(type, type % 3, w[size_t(type) % w.size()], off));
         }
         XmlNode abilities = XmlDB::getInstance()->getDoc(XmlDBAbilities);
         t[0]->useAbilityTowerUp(30, 1.2f, 1);
         t[1]->useAbilityBloodlust(BloodlustSpec::fromXml(xml_child(abilities, "AbilityBloodlust")));
         SavedBattleTest::frames(15);
     }},
    {"projectiles of each saved kind in flight",
     {"projectile Arrow", "projectile CannonBall", "projectile Rocket", "projectile PoisonShot",
      "projectile BladeStrike"},
     [](std::vector<Enemy*>& w) {
         // Fired from the edge of their reach, so each is still flying when the battle is saved.
         // The launcher first, and saved once its firing picture is over: a static tower's
         // reload starts when that picture ends, and a restored one plays it again from its
         // start (the picture's progress is not saved).
         Tower* launcher = towerNear(5, 0, w[0], -100.f);
         launcher->fire(w[0]);
         for (int i = 0; i < 30 && launcher->getTurretState() != TurretReloading; ++i)
             SavedBattleTest::frames(1);
         for (int type : {0, 1, 4, 6})
             towerNear(type, 0, w[0], type == 6 ? -60.f : -100.f)->fire(w[0]);
         SavedBattleTest::frames(1);
     }},
    {"the hero walking off while its ability cools down",
     {"hero", "hero cooling down", "hero walking"},
     [](std::vector<Enemy*>&) {
         Hero* h = BattleRoundTrip::hero();
         ASSERT_NE(h, nullptr);
         h->addBombTarget(h->getPosition() + eng::Vec2(30, 0));
         h->setMoveToPath(true);
         h->goToUseAbility();
         for (int i = 0; i < 120 && h->cooldownLeft() <= 0; ++i)
             SavedBattleTest::frames(1);
         h->moveToPosition(h->getPosition() + eng::Vec2(-200, 40));
         SavedBattleTest::frames(5);
     }},
    {"the waves in the middle of a wave's spawning", {"waves", "spawning"}, [](std::vector<Enemy*>&) {}},
};

TEST_F(BattleRoundTrip, EveryObjectKindComesBackFieldByFieldAndPlaysOnIdentically) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        HudBattleEnv::ownHero();
        ASSERT_NE(load(-1), nullptr);
        skipWait();
        frames(150); // the first walkers are on the road, the wave is still releasing
        std::vector<Enemy*> walkers = enemies();
        ASSERT_GE(walkers.size(), 2u);
        row.setUp(walkers);
        if (HasFatalFailure()) return;

        XmlNode saved = snapshot();
        std::set<std::string> seen = coverage(saved);
        for (const std::string& want : row.holds)
            EXPECT_TRUE(seen.count(want)) << "the battle holds no " << want;
        ASSERT_TRUE(SaveGameMng::getInstance()->saveGame(0));
        xml_free(saved);

        // The saved battle plays on; the restored one starts with the frame in which the
        // battle screen shows, then both play on from the same random draws.
        const int kOn = 60;
        eng::randomSeed(4711);
        frames(1);
        XmlNode first = snapshot();
        frames(kOn);
        XmlNode played = snapshot();

        kill();
        ASSERT_TRUE(SaveGameMng::getInstance()->isResumeGame());
        eng::randomSeed(4711);
        ASSERT_NE(load(0), nullptr);
        XmlNode restored = snapshot();
        EXPECT_EQ(differences(first, restored), "");
        frames(kOn);
        XmlNode replayed = snapshot();
        EXPECT_EQ(differences(played, replayed, false), "");
        for (XmlNode doc : {first, played, restored, replayed})
            xml_free(doc);
        kill();
    }
}

} // namespace
