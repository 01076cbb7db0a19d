// Resets of the game's process-wide state, for every binary that links the game.
#include "app/AppSeams.h"
#include "app/Hooks.h"
#include "base/CALog.h"
#include "base/EventMng.h"
#include "base/GamePause.h"
#include "base/PlatformHost.h"
#include "battle/Field.h"
#include "data/AtlasMng.h"
#include "data/StringsHost.h"
#include "data/XmlDB.h"
#include "enemies/EnemyInfo.h"
#include "gui/SceneMng.h"
#include "hud/HelpPages.h"
#include "core/Ref.h"
#include "files/FileUtils.h"
#include "data/FS.h"
#include "progress/BestScoreMng.h"
#include "progress/LevelMng.h"
#include "progress/Profile.h"
#include "progress/SaveGameMng.h"
#include "progress/Statistics.h"
#include "progress/UserData.h"
#include "shop/ItemMng.h"
#include "paths/Road.h"
#include "shop/ItemsRequest.h"
#include "shop/ServerTimeMng.h"
#include "support/TestReset.h"
#include <unistd.h>

namespace {
// A new player: no files, every store read again from nothing (before the bus is cleared, so
// the managers do not stay registered).
void freshPlayer() {
    std::string writable = eng::FileUtils::instance().getWritablePath();
    // Five base names times seven endings give 35 paths, with the ending after the suffix, as in
    // "profile" + suffix + ".bak". Most need not exist: the result of unlink is ignored. The files
    // must go before the reloads below, or the stores would read the last player back in.
    for (const std::string& base :
         {UserData::folder() + "userdata", writable + "profile", writable + "bestscore",
          SaveGameMng::saveGameFilePathNew(0), SaveGameMng::saveGameFilePathNew(1)})
        for (const char* s : {"", ".bak", ".tmp", ".corrupt", ".corrupt.1", ".corrupt.2", ".corrupt.3"})
            ::unlink((base + FS::suffix() + s).c_str());
    UserData::getInstance().reload();
    StatisticsCollection::getInstance().clear();
    StatisticsMng::getInstance().clear();
    BestScoreMng::getInstance()->reload();
    // Purchases are kept in the user data and the items are built from it, so this has to follow
    // the reload of UserData; otherwise items bought in an earlier test would still count as
    // owned.
    ItemMng::getInstance()->createItems();
    LevelMng::getInstance()->reload();
    SaveGameMng::getInstance()->reload();
    Profile::getInstance()->reload();
    // What the reads handed out for the frame goes now, not with some later test's frame.
    eng::ReleasePool::instance().drain();
}

// The entries are constructed in the order written. Keep the player stores above the event bus,
// since whatever the reloads register there has to be cleared afterwards.
const TestReset kResets[] = {
    {"player stores", freshPlayer},
    {"help pages", [] { GameHelpMng::destroy(); }},
    {"event bus", [] { EventMng::getInstance().clear(); }},
    {"pause", [] { GameResume(nullptr, true); }},
    {"scene history",
     [] {
         // Set twice so that SceneNone fills the history too, and not only the current scene.
         setCurScene(SceneNone);
         setCurScene(SceneNone);
     }},
    {"step trace", [] { setAppTrace(nullptr); }},
    {"log host sink", [] { setCALogHostSink(nullptr); }},
    {"platform host",
     [] {
         setPlatformHost(nullptr);
         // The language source is a hook separate from the host, so clearing the host alone would
         // leave a test's language in force.
         setDeviceLanguageSource(nullptr);
     }},
    {"documents", [] { XmlDB::getInstance()->clear(); }},
    {"atlases", [] { AtlasMng::getInstance().clearCache(); }},
    {"field and roads",
     [] {
         Field::getInstance().clear();
         RoadMng::getInstance().clear();
     }},
    {"hook tables", [] { clearHooks(); }},
    {"enemy definitions", [] { EnemyInfoMng::getInstance().clear(); }},
    {"server requests",
     [] {
         ServerTimeMng::getInstance()->reset();
         ItemsRequest::getInstance()->reset();
     }},
};
} // namespace
