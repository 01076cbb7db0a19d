/*
 * Carries out the steps of launch, background and foreground by passing each to the singleton or
 * function that owns the work. Each step reports its name before it does anything, so the trace
 * gives the order in which steps began, not proof that they finished. No state is kept here.
 */
#include "app/AppSeams.h"
#include "app/GameNotifications.h"
#include "base/HostServices.h"
#include "data/GameCfg.h"
#include "data/Stringss.h"
#include "progress/Review.h"
#include "progress/UserData.h"
#include "render/Texture2D.h"
#include "shop/ItemsRequest.h"
#include "shop/ServerData.h"
#include "shop/ServerTimeMng.h"

void appCreateSettings() {
    appTrace("createSettings");
    GameCfg::getInstance(); // reading the file starts the play-time stopwatch
}
void appSaveSettings() {
    appTrace("saveSettings");
    GameCfg::getInstance()->serialize();
}
void appStopPlayTimer() {
    appTrace("stopPlayTimer");
    // Pairs with appRestartPlayTimer(), so that time spent in the background is not counted as
    // play.
    GameCfg::getInstance()->stopTimer();
}
void appRestartPlayTimer() {
    appTrace("restartPlayTimer");
    GameCfg::getInstance()->timer().start(); // counting on from the seconds kept
}
void appCheckUserData() {
    appTrace("checkUserData");
    // The result is dropped: the call is made so that the store is set up at this point of the
    // launch.
    UserData::getInstance();
}
void appCreateReview() {
    appTrace("createReview");
    Review::getInstance(); // reads the ask count
}
void appQueryRemoteItems() {
    appTrace("queryRemoteItems");
    ItemsRequest::getInstance()->queryItems();
}
void appRequestServerTime() {
    appTrace("requestServerTime");
    ServerTimeMng::getInstance()->requestTimeFromServer();
}
void appUpdateServerData() {
    appTrace("updateServerData");
    updateServerData();
}
void appClearAllNotifications() {
    appTrace("clearNotifications");
    clearAllNotifications();
}
void appSetupGameNotifications() {
    appTrace("setupNotifications");
    setupGameNotifications();
}
void appSetTextureAlphaFormat() {
    appTrace("alphaFormat4444");
    // A default for textures made later, so it has to be set before the first screen loads its
    // images.
    eng::Texture2D::setDefaultAlphaPixelFormat(eng::PixelFormat::RGBA4444);
}
void appSwitchStringsLanguage() {
    appTrace("switchStringsLanguage");
    Stringss::getInstance().setLanguage(Stringss::getInstance().currentLanguage());
}
