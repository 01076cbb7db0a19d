#include "app/AppDelegate.h"
#include "base/AppAudio.h"
#include "app/AppSeams.h"
#include "app/Hooks.h"
#include "base/CALog.h"
#include "base/EventMng.h"
#include "gui/SceneMng.h"
#include "core/Log.h"

using namespace eng;

AppDelegate::AppDelegate() {
    installHooks();
    appQueryRemoteItems();
}

bool AppDelegate::applicationDidFinishLaunching() {
    CALog("NEW SESSION");
    logEmptyHooks();
    // The host has already attached its view (the backend) to the director. Our engine
    // draws in 2D at content scale 1 with no depth test, so there is nothing to switch.
    Director& d = Director::instance();
    d.setDesignResolutionSize(1024, 768);
    d.setAnimationInterval(1.0 / 30);
    appCreateSettings();
    appCheckUserData();
    appCreateReview();
    appSetTextureAlphaFormat();
    log("engine debug mode is off");
    SceneMng::goSplash();
    appRequestServerTime();
    appClearAllNotifications();
    appUpdateServerData();
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    Director::instance().pause();
    Event e = CreateEvent(EventSaveAll);
    SendEvent(&e);
    appPauseMusic();
    appPauseAllEffects();
    appSaveSettings();
    appStopPlayTimer();
    appSetupGameNotifications();
}

void AppDelegate::applicationWillEnterForeground() {
    Director::instance().resume();
    appResumeMusic(); // effects stay paused until the game resumes them
    appRestartPlayTimer();
    appClearAllNotifications();
}
