#pragma once
// The game's application object: the engine calls it at launch and on background/foreground.
// It holds no state of its own.
#include "scene/Director.h"

class AppDelegate : public eng::Application {
public:
    // Starts the remote shop data request, so it is under way when the first screen shows.
    AppDelegate();
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
