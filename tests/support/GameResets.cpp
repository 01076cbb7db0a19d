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
#include "paths/Road.h"
#include "shop/ItemsRequest.h"
#include "shop/ServerTimeMng.h"
#include "support/TestReset.h"

namespace {
const TestReset kResets[] = {
    {"event bus", [] { EventMng::getInstance().clear(); }},
    {"pause", [] { GameResume(nullptr, true); }},
    {"scene history",
     [] {
         setCurScene(SceneNone);
         setCurScene(SceneNone);
     }},
    {"step trace", [] { setAppTrace(nullptr); }},
    {"log host sink", [] { setCALogHostSink(nullptr); }},
    {"platform host",
     [] {
         setPlatformHost(nullptr);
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
    {"enemy definitions",
     [] {
         EnemyInfoMng::getInstance().clear();
         EnemyInfo::setGearModifierSource(nullptr);
     }},
    {"server requests",
     [] {
         ServerTimeMng::getInstance()->reset();
         ItemsRequest::getInstance()->reset();
     }},
};
} // namespace
