#pragma once
// The game's application object: the engine calls it at launch and on background/foreground.
#include "scene/Director.h"

class AppDelegate : public eng::Application {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
