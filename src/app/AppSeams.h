#pragma once
// The steps the application frame takes at launch and on going to and from the background.
// Not hooks: each calls its owner directly and reports its name to the step trace, from which
// the lifecycle tests read the order of the steps.
#include "base/AppTrace.h"

// --- settings record (GameCfg) ---------------------------------------------
void appCreateSettings();   // create it: reads its saved state, starts the play-time timer
void appSaveSettings();     // GameCfg::serialize()
void appStopPlayTimer();    // GameCfg::stopTimer()
void appRestartPlayTimer(); // restart the play-time timer keeping the seconds counted so far
// The user-data store: its folder (the parent of the writable folder) found and checked, and
// the store read, before anything asks for a key.
void appCheckUserData();

// --- review prompt, server data, remote items --------------------------------
void appCreateReview();      // the review-prompt record (Review)
void appQueryRemoteItems();  // ItemsRequest singleton created and queryItems() issued
void appRequestServerTime(); // ServerTimeMng::requestTimeFromServer()
void appUpdateServerData();  // updateServerData()

// --- host services -----------------------------------------------------------
void appClearAllNotifications();  // clearAllNotifications()
void appSetupGameNotifications(); // setupGameNotifications()

// --- textures ----------------------------------------------------------------
// Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA4444) once textures are in the build.
void appSetTextureAlphaFormat();

// --- localized strings -------------------------------------------------------
void appSwitchStringsLanguage(); // switch the strings table to Stringss::currentLanguage()
