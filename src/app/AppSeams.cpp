#include "app/AppSeams.h"
#include "data/GameCfg.h"
#include "data/Stringss.h"
#include "render/Texture2D.h"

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
    GameCfg::getInstance()->stopTimer();
}
void appRestartPlayTimer() {
    appTrace("restartPlayTimer");
    GameCfg::getInstance()->timer().start(); // counting on from the seconds kept
}
void appCreateReview() {
    appTrace("createReview");
}
void appQueryRemoteItems() {
    appTrace("queryRemoteItems");
}
void appRequestServerTime() {
    appTrace("requestServerTime");
}
void appUpdateServerData() {
    appTrace("updateServerData");
}
void appClearAllNotifications() {
    appTrace("clearNotifications");
}
void appSetupGameNotifications() {
    appTrace("setupNotifications");
}
void appSetTextureAlphaFormat() {
    appTrace("alphaFormat4444");
    eng::Texture2D::setDefaultAlphaPixelFormat(eng::PixelFormat::RGBA4444);
}
void appSwitchStringsLanguage() {
    appTrace("switchStringsLanguage");
    Stringss::getInstance().setLanguage(Stringss::getInstance().currentLanguage());
}
