/*
 * Turns a difficulty number from 0 to 2 into a colour, a string key and a display name.
 */
#include "battle/Difficulty.h"
#include "data/Stringss.h"

namespace {
const char* const kKeys[3] = {"easy", "normal", "hard"};
const eng::Color3B kColors[3] = {{86, 171, 5}, {252, 229, 29}, {206, 2, 3}};
} // namespace

eng::Color3B Difficulty::toColor(int d) {
    if (d < 0 || d > 2) return eng::Color3B{255, 255, 255};
    return kColors[d];
}

const char* Difficulty::nameKey(int d) {
    if (d < 0 || d > 2) return "";
    return kKeys[d];
}

std::string Difficulty::toString(int d) {
    std::string key = nameKey(d);
    // An out-of-range number stops here, so the string table is not asked for an empty key.
    if (key.empty()) return key;
    Text* text = Stringss::getInstance().getString(key);
    return text && !text->str().empty() ? text->str() : key;
}
