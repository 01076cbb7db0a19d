#pragma once
// Three stars and a rank title: the stars a battle earned by the lives kept (victory dialog)
// or the stars a level holds (campaign map).
#include "core/Types.h"
#include "data/Xml.h"
#include "scene/Node.h"
#include <string>

class Star;
class Label;

class UserRank : public eng::Node {
public:
    // From a rank element: "Star" (the look of each star, "pos" of the middle one, "offset"
    // to the next) and an optional "Label" at its "pos". Autoreleased.
    static UserRank* create(XmlNode rank);

    // Stars for the lives kept, in percent: up to 50 one, up to 85 two, above that three.
    static int calcEarnedStars(float shieldPercent);
    // The string key of the rank title for a difficulty (0 … 2) and star count (0 … 3);
    // empty outside them.
    static const char* titleKey(int difficulty, int stars);

    // The first n stars on, the others off; the title of that rank in the difficulty's
    // colour.
    void configure(int stars, int difficulty, const eng::Color3B& colour);
    // After a victory: the stars earned by the lives kept.
    void show(float shieldPercent, int difficulty, const eng::Color3B& colour);
    // On the campaign map: the stars the level holds.
    void showLevel(int level, int difficulty, const eng::Color3B& colour);
    void hide() { setVisible(false); }

    int starsOn() const { return starsOnCount_; }
    Star* star(int i) const { return i >= 0 && i < 3 ? stars_[i] : nullptr; }
    Label* title() const { return title_; }

private:
    Star* stars_[3] = {};
    Label* title_ = nullptr;
    int starsOnCount_ = 0;
};
