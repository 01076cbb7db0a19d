/*
 * Builds a row of three stars with a title and sets both from a star count. create() reads the
 * layout from XML; show() derives the count from a percentage, showLevel() takes it from LevelMng,
 * and both pass it to configure() before making the node visible. A star or title that could not
 * be created stays null and is skipped.
 */
#include "progress/UserRank.h"
#include "data/Stringss.h"
#include "gui/GuiXml.h"
#include "gui/Label.h"
#include "gui/Widgets.h"
#include "progress/LevelMng.h"
#include <cmath>

UserRank* UserRank::create(XmlNode rank) {
    UserRank* r = eng::createNode<UserRank>();
    if (!r) return nullptr;
    XmlNode star = xml_child(rank, "Star");
    eng::Vec2 pos = xml_attr_point(star, "pos", eng::Vec2());
    eng::Vec2 offset = xml_attr_point(star, "offset", eng::Vec2());
    for (int i = 0; i < 3; ++i) {
        Star* s = Star::create(star);
        if (!s) continue;
        // The middle star, i = 1, sits at pos: with pos (100, 50) and offset (40, 0) the stars
        // stand at x = 60, 100 and 140.
        s->setPosition(eng::Vec2(pos.x + offset.x * float(i - 1), pos.y + offset.y * float(i - 1)));
        r->addChild(s);
        r->stars_[i] = s;
    }
    if (XmlNode label = xml_child(rank, "Label")) {
        r->title_ = LabelFromXml(label);
        if (r->title_) {
            r->title_->setPosition(xml_attr_point(label, "pos", eng::Vec2()));
            r->addChild(r->title_);
        }
    }
    return r;
}

int UserRank::calcEarnedStars(float pct) {
    // NaN compares false with every number, so without its own test it would earn three stars; 50
    // gives one star, 85 two and 86 three.
    if (std::isnan(pct) || pct <= 50) return 1;
    if (pct <= 85) return 2;
    return 3;
}

const char* UserRank::titleKey(int difficulty, int stars) {
    static const char* const kTitles[3][3] = {
        {"noviceWorker", "apprenticeWorker", "masterWorker"},
        {"noviceForeman", "skilledForeman", "masterForeman"},
        {"noviceEngineer", "apprenticeEngineer", "diehardEngineer"},
    };
    if (difficulty < 0 || difficulty > 2 || stars < 0 || stars > 3) return "";
    // Counts 0 and 1 share the first title, so a level without stars still gets one.
    return kTitles[difficulty][stars < 1 ? 0 : stars - 1];
}

void UserRank::configure(int n, int difficulty, const eng::Color3B& colour) {
    // Clamped first, so only a difficulty outside 0 to 2 can make titleKey() give an empty key.
    n = n < 0 ? 0 : n > 3 ? 3 : n;
    starsOnCount_ = n;
    for (int i = 0; i < 3; ++i) {
        if (!stars_[i]) continue;
        if (i < n)
            stars_[i]->on();
        else
            stars_[i]->off();
    }
    if (title_) {
        title_->setString(aliasToText(std::string(titleKey(difficulty, n))));
        title_->setColor(colour);
    }
}

void UserRank::show(float shieldPercent, int difficulty, const eng::Color3B& colour) {
    configure(calcEarnedStars(shieldPercent), difficulty, colour);
    setVisible(true);
}

void UserRank::showLevel(int level, int difficulty, const eng::Color3B& colour) {
    configure(LevelMng::getInstance()->getEarnedStars(level), difficulty, colour);
    setVisible(true);
}
