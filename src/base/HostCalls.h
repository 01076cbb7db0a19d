#pragma once
// The calls into the host application: each calls one static method of the host class (the
// language query: of the engine's Java helper). A method the host lacks is logged as
// "method is missing!" and does nothing; a boolean query then answers false, an integer 0.
#include <string>

void jbuyGear(const char* productId, const char* analyticsEvent, const char* trackingMessage, int tag,
              int gems);
void jqueryGear();
void jgetInAppDetails();
void jgotGear();
void jshowOfferWall();
void jshowSponsorPayVideo();
bool jisSponsorPayVideoAvalible();
void jshowChartboost(const char* location);
// "NULL" as button2 means a single button; a button whose event id is not 0 makes the host
// raise that event through sendEvent.
void jshowAlert(int eventId1, int eventId2, const char* title, const char* message, const char* button1,
                const char* button2);
void jshowReview(const char* title, const char* yes, const char* later, const char* no);
void jshowMail(const char* subject, const char* body);
void jshowMoreGames();
void jopenCrosspromoGame();
void jopenUrl(const char* address);
void jupdateServerData(const char* address);
void jsendNotification(int seconds, const char* message, const char* id);
void jremoveNotificationWithId(const char* id);
int jtimeToNotificationWithId(const char* id);
void jremoveAllNotifications();
bool jisInternetConnected();
void jCALog(const char* line);
// The device language ("en" when the engine's helper cannot tell); logs "current locale is: %s".
std::string jgetLanguage();
