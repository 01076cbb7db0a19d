#pragma once
// Button labels of the menu layouts: placed in the middle of their buttons, so one layout
// serves every language; and the check that none is wider than its button.
#include "scene/Node.h"
#include <string>
#include <vector>

// Centres the label of every label button below `root`.
void centerButtonLabels(eng::Node* root);

// The texts of the label buttons below `root` whose label is wider than the button less
// `margin` on each side.
std::vector<std::string> labelsWiderThanButtons(eng::Node* root, float margin);

// Every menu below `root` (every page of a page container too) at that touch priority.
void setMenusTouchPriority(eng::Node* root, int priority);

// Scales a picture centred on the screen up (never down) until it covers the whole screen.
void coverScreen(eng::Node* picture);
