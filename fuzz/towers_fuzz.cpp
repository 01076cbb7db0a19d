// Tower and projectile data: every element as a tower kind, a tower level, a projectile
// definition of each kind, and as a saved tower and a saved projectile restored against the
// sample pack's documents.
#include "FuzzSupport.h"
#include "data/XmlDB.h"
#include "towers/BaseBullet.h"
#include "towers/BulletFactory.h"
#include "towers/BulletInfo.h"
#include "towers/Tower.h"
#include "towers/TowerFactory.h"
#include "towers/TowerInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = [] {
        fuzz::quietLog();
        eng::FileUtils::instance().setSearchPaths({BH_ASSETS_DIR});
        return true;
    }();
    (void)once;
    XmlNode doc = xml_parse_buffer(data, size);
    volatile double sink = 0;
    int n = 0;
    for (XmlNode e = xml_child_first(doc); e && n < 64; e = xml_ordered(e), ++n) {
        eng::RefPtr<TowerUpgradeInfo> level = eng::RefPtr<TowerUpgradeInfo>::adopt(new TowerUpgradeInfo(e));
        sink = sink + level->info().damage + double(level->dots().size());
        for (int kind = BulletKindArrow; kind <= BulletKindBlade; ++kind)
            if (BulletInfo* info = BulletInfoMng::getInstance().info(e, bullet_info_t(kind)))
                sink = sink + info->damage;
        BulletInfoMng::getInstance().clear();
        if (BaseBullet* b = BulletFactory::newBulletFromXml(e)) sink = sink + b->getDamage();
        BulletInfoMng::getInstance().clear();
        // As saved objects of a battle file.
        if (Tower* t = TowerFactory::restoreTower(e)) sink = sink + t->getUpgradeIndex() + t->sellValue(50);
        if (BaseBullet* b = BulletFactory::restoreBullet(e)) sink = sink + b->getActiveDot();
        eng::ReleasePool::instance().drain();
    }
    (void)sink;
    xml_free(doc);
    BulletInfoMng::getInstance().clear();
    eng::ReleasePool::instance().drain();
    return 0;
}
