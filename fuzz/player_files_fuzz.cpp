// The player's progress files and the item catalogue (which may be downloaded): any bytes in
// userdata.dat, profile.dat, bestscore.dat or Xml/items.dat read as data or defaults, gems
// and charges never go below zero, and everything saves and reads back.
#include "FuzzSupport.h"
#include "base/EventMng.h"
#include "data/XmlDB.h"
#include "progress/BestScoreMng.h"
#include "progress/LevelMng.h"
#include "progress/Profile.h"
#include "progress/UserData.h"
#include "shop/ItemMng.h"
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        fuzz::quietLog();
        eng::FileUtils::instance().setSearchPaths({fuzz::folder() + "pkg/"});
        eng::FileUtils::instance().setWritablePath(fuzz::folder() + "home/files/");
        return true;
    }();
    (void)ready;
    if (size == 0) return 0;
    // The first byte picks the file; the rest is its content.
    static const char* const kFiles[] = {"home/userdata", "home/files/profile", "home/files/bestscore",
                                         "pkg/Xml/items"};
    const std::string file = std::string(kFiles[data[0] % 4]) + FS::suffix();
    fuzz::writeInput(file, data + 1, size - 1, true);

    EventMng::getInstance().clear();
    XmlDB::getInstance()->clear();
    UserData::getInstance().reload();
    ItemMng::getInstance()->createItems();
    LevelMng::getInstance()->reload();
    Profile* p = Profile::getInstance();
    p->reload();
    BestScoreMng::getInstance()->reload();
    if (p->getGear() < 0 || p->getBonus() < 0 || p->getAbility(0) < 0) __builtin_trap();

    // Buy whatever the catalogue offers and the balance covers, use a charge, then save all.
    p->addGear(1000);
    for (Item* it : ItemMng::getInstance()->getItems())
        ItemMng::getInstance()->purchase(it->getItemID());
    p->addAbility(0, -1);
    if (p->getGear() < 0) __builtin_trap();
    BestScoreMng::getInstance()->getBestScore(0, 0, 0);
    BestScoreMng::getInstance()->getBestWave(1, 0, 0);
    Event save = CreateEvent(EventSaveAll);
    SendEvent(&save);

    for (const char* f : kFiles)
        for (const char* s : {"", ".bak", ".tmp", ".corrupt", ".corrupt.1", ".corrupt.2", ".corrupt.3"})
            ::unlink((fuzz::folder() + f + FS::suffix() + s).c_str());
    eng::ReleasePool::instance().drain();
    return 0;
}
