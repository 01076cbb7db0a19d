// The enemy definitions document: every element through the definition parser and the
// definition parts, with the parses kept and dropped as a reload does.
#include "FuzzSupport.h"
#include "enemies/EnemyDef.h"
#include "enemies/EnemyFactory.h"
#include "enemies/EnemyInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = (fuzz::quietLog(), true);
    (void)once;
    XmlNode doc = xml_parse_buffer(data, size);
    volatile double sink = 0;
    int n = 0;
    for (XmlNode def = xml_child_first(doc); def && n < 256; def = xml_ordered(def), ++n) {
        if (EnemyInfo* info = EnemyInfoMng::getInstance().info(def)) {
            // Asked twice: the second is the kept parse.
            EnemyInfo* again = EnemyInfoMng::getInstance().info(def);
            sink = sink + (again ? 1 : 0);
            if (again) again->release();
            info->release();
        }
        EnemyHealthBarInfo bar = EnemyHealthBarInfo::read(def);
        SheepInfo sheep = SheepInfo::read(def);
        UndeadInfo undead = UndeadInfo::read(def);
        sink = sink + enemyShadowHeight(def) + EnemyFactory::kindOf(def) + int(EnemyFactory::classOf(def));
        if (Text* name = xml_name(def)) sink = sink + EnemyFactory::str2type(name->str());
        enemyDieSound(def);
        enemyRunSound(def);
        (void)bar;
        (void)sheep;
        (void)undead;
    }
    (void)sink;
    EnemyInfoMng::getInstance().clear();
    xml_free(doc);
    eng::ReleasePool::instance().drain();
    return 0;
}
