#pragma once
// The parts of an enemy definition besides its numbers: the health-bar settings, the shadow
// lift, the values of single classes and the sound lists. The enemy classes read these when they
// build themselves from the definition; the pictures (States, Shadow, Headstone) stay with
// them, since each enemy needs its own nodes.
#include "core/Types.h"
#include "data/Xml.h"

class SfxRndPlay;
class SfxStepPlay;

// "HealthBar" attributes; the progress-bar drawing attributes are read by the bar itself.
struct EnemyHealthBarInfo {
    bool present = false;
    eng::Vec2 offset{0.f, 0.f};
    float showBarTime = 1.f;
    float showSpeed = 0.f;
    float hideSpeed = 0.f;
    // Percent, clamped to 0 … 100.
    float noHideBarPercent = 25.f;
    bool noHideBar = false;

    static EnemyHealthBarInfo read(XmlNode def);
};

// How far above its shadow the picture is raised ("Shadow" attribute "height"); 0 without one.
float enemyShadowHeight(XmlNode def);

// "sheep" class: the shop item that enables the bonus and the bonus in percent of the cash.
struct SheepInfo {
    int item = -1;
    float cashMod = 0.f;
    static SheepInfo read(XmlNode def);
};

// "undead" class: how often it rises again and how long it rests before.
struct UndeadInfo {
    int resurrectCount = 1;
    float restTime = 2.f;
    static UndeadInfo read(XmlNode def);
};

// The "Sfx" lists: a one-shot list for "Die", a step loop for "Run". Each comes autoreleased,
// or null when the definition has no such element.
SfxRndPlay* enemyDieSound(XmlNode def);
SfxStepPlay* enemyRunSound(XmlNode def);
