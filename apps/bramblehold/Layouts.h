#pragma once
// The layout elements of the "gameMenu" document that stand on their own, each shown the way
// the screen or dialog that owns it builds it (for --layout).
#include <string>
#include <vector>

struct StandaloneLayout {
    const char* name;  // the element
    const char* owner; // what builds it in the game
    void (*show)();    // runs it on a scene of its own, at the engine's next frame
};

const std::vector<StandaloneLayout>& standaloneLayouts();

// Shows element `name`; empty on success, else what to tell the user (an element that is
// not a standalone layout, or one the document does not have).
std::string showLayout(const std::string& name);
