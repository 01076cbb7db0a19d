#include "app/AppDelegate.h"
#include "core/Log.h"

using namespace eng;

bool AppDelegate::applicationDidFinishLaunching() {
    Director& d = Director::instance();
    d.setDesignResolutionSize(1024, 768);
    d.setAnimationInterval(1.0 / 30);
    log("engine debug mode is off");
    return true;
}

void AppDelegate::applicationDidEnterBackground() { Director::instance().pause(); }

void AppDelegate::applicationWillEnterForeground() { Director::instance().resume(); }
