// Kind, class and tower-type names, and the definition parts the enemy classes read.
#include "EnemyTest.h"
#include "enemies/EnemyDef.h"
#include "enemies/EnemyFactory.h"
#include "enemies/EnemyKinds.h"
#include "sound/SoundData.h"

// Checks the lookups that turn definition text into enemy kinds, enemy classes and tower types and
// back again, then the small readers that each take one part of a definition element. Lookups
// answer an unknown name with a marker value (-1, Unknown or TowerNone), and the reverse lookups
// answer an out-of-range value with null. The readers are run on a filled and an empty definition,
// the health bar also on a broken one, to pin values, defaults and clamping.
TEST_F(EnemyTest, KindNamesMatchInAnyCase) {
    const char* names[] = {"skelet", "spider", "ogre",   "ghost", "gargoyle", "tank",    "sheep",
                           "demon",  "zapp",   "iceman", "rat",   "skull",    "electron"};
    // The order of names is the numbering of the kinds, 0 to 12. A new kind needs its name added
    // at the matching place, or this loop reads past the end of the array.
    for (int i = 0; i < EnemyKindCount; ++i) {
        EXPECT_EQ(EnemyFactory::str2type(names[i]), i) << names[i];
        EXPECT_STREQ(enemyKindName(i), names[i]);
    }
    // Only letter case is forgiven: "ogre " with its trailing blank is not trimmed, and "6" is not
    // taken as a kind number.
    struct Case {
        const char* name;
        int kind;
    } cases[] = {{"Ogre", 2},      {"OGRE", 2},   {"eLeCtRoN", 12}, {"", -1},
                 {"skeleton", -1}, {"ogre ", -1}, {"6", -1},        {"HeroBomber", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(EnemyFactory::str2type(c.name), c.kind) << c.name;
    EXPECT_EQ(enemyKindName(-1), nullptr);
    EXPECT_EQ(enemyKindName(13), nullptr);
}

// Class names must match in exact case, so "Soldier" is Unknown, whereas kind and tower names
// match in any case.
TEST_F(EnemyTest, ClassAndTowerNames) {
    struct Case {
        const char* name;
        EnemyClass cls;
    } classes[] = {{"soldier", EnemyClass::Soldier}, {"undead", EnemyClass::Undead},
                   {"spawner", EnemyClass::Spawner}, {"sheep", EnemyClass::Sheep},
                   {"Soldier", EnemyClass::Unknown}, {"SHEEP", EnemyClass::Unknown},
                   {"", EnemyClass::Unknown},        {"hero", EnemyClass::Unknown}};
    for (const Case& c : classes) {
        EXPECT_EQ(enemyClassFromName(c.name), c.cls) << c.name;
        // Unknown has no name to compare with; its null result is checked after the loop.
        if (c.cls != EnemyClass::Unknown) {
            EXPECT_STREQ(enemyClassName(c.cls), c.name);
        }
    }
    EXPECT_EQ(enemyClassName(EnemyClass::Unknown), nullptr);
    // Going from number to name and back must return the same number, which also proves that no
    // two tower types share a name.
    for (int t = 0; t < TowerTypeCount; ++t)
        EXPECT_EQ(towerTypeFromName(towerTypeName(t)), t);
    EXPECT_EQ(towerTypeFromName("MegaLighting"), TowerMegalighting);
    EXPECT_EQ(towerTypeFromName("light"), TowerNone); // the content spells it "ligth"
    EXPECT_EQ(towerTypeName(7), nullptr);
}

TEST_F(EnemyTest, DefinitionPartsOfTheClasses) {
    EnemyHealthBarInfo full = EnemyHealthBarInfo::read(def("Full"));
    EnemyHealthBarInfo none = EnemyHealthBarInfo::read(def("Empty"));
    EnemyHealthBarInfo low = EnemyHealthBarInfo::read(def("Broken"));
    EXPECT_TRUE(full.present);
    EXPECT_EQ(full.offset, eng::Vec2(2, 40));
    EXPECT_FLOAT_EQ(full.showBarTime, 3);
    EXPECT_FLOAT_EQ(full.showSpeed, 0.5f);
    EXPECT_FLOAT_EQ(full.hideSpeed, 2);
    EXPECT_FLOAT_EQ(full.noHideBarPercent, 100); // clamped from 150
    EXPECT_TRUE(full.noHideBar);
    // present tells a missing health bar from one that has default values; the other fields still
    // hold usable defaults, such as 25 for noHideBarPercent.
    EXPECT_FALSE(none.present);
    EXPECT_EQ(none.offset, eng::Vec2(0, 0));
    EXPECT_FLOAT_EQ(none.showBarTime, 1);
    EXPECT_FLOAT_EQ(none.showSpeed, 0);
    EXPECT_FLOAT_EQ(none.hideSpeed, 0);
    EXPECT_FLOAT_EQ(none.noHideBarPercent, 25);
    EXPECT_FALSE(none.noHideBar);
    // Bad values do not make the bar count as missing; the percentage is brought into 0 to 100
    // instead.
    EXPECT_TRUE(low.present);
    EXPECT_FLOAT_EQ(low.noHideBarPercent, 0); // clamped from -20
    EXPECT_FLOAT_EQ(low.showBarTime, 1);

    EXPECT_FLOAT_EQ(enemyShadowHeight(def("Full")), 16);
    EXPECT_FLOAT_EQ(enemyShadowHeight(def("Empty")), 0);

    SheepInfo sheep = SheepInfo::read(def("Full")), sheep0 = SheepInfo::read(def("Empty"));
    EXPECT_EQ(sheep.item, 233);
    EXPECT_FLOAT_EQ(sheep.cashMod, 50);
    // -1 stands for no item, so 0 is not mistaken for a missing one.
    EXPECT_EQ(sheep0.item, -1);
    EXPECT_FLOAT_EQ(sheep0.cashMod, 0);
    UndeadInfo undead = UndeadInfo::read(def("Full")), undead0 = UndeadInfo::read(def("Empty"));
    EXPECT_EQ(undead.resurrectCount, 3);
    EXPECT_FLOAT_EQ(undead.restTime, 0.75f);
    // Without its own settings an undead still rises once, after a rest of 2.
    EXPECT_EQ(undead0.resurrectCount, 1);
    EXPECT_FLOAT_EQ(undead0.restTime, 2);

    SfxRndPlay* die = enemyDieSound(def("Full"));
    SfxStepPlay* run = enemyRunSound(def("Full"));
    // Both pointers are dereferenced below, and the readers return null when there is no sound, so
    // the test has to stop here in that case.
    ASSERT_NE(die, nullptr);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(die->sfxId(), 2);
    EXPECT_EQ(die->sounds().size(), 2u);
    EXPECT_EQ(run->sfxId(), 9);
    EXPECT_EQ(enemyDieSound(def("Empty")), nullptr);
    // A null definition is accepted and gives no sound, just as an empty one does for the die
    // sound.
    EXPECT_EQ(enemyRunSound(nullptr), nullptr);
}
