#pragma once
// Display colour and localized name of each difficulty.
#include "core/Types.h"
#include <string>

class Difficulty {
public:
    // (86, 171, 5), (252, 229, 29), (206, 2, 3); white for a value outside 0 … 2.
    static eng::Color3B toColor(int d);
    // The string key: "easy", "normal", "hard"; empty outside 0 … 2.
    static const char* nameKey(int d);
    // The localized name of the key (the key itself when the strings have none).
    static std::string toString(int d);
};
