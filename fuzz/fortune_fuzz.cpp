// The fortune document: every prize set of any document, against the sample pack's items,
// arranged on the wheel for ordinary spins and the hero's spin. Arranging must end.
#include "FuzzSupport.h"
#include "shop/FortuneWheel.h"
#include "shop/ItemMng.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = [] {
        fuzz::quietLog();
        eng::FileUtils::instance().setSearchPaths({BH_ASSETS_DIR});
        ItemMng::getInstance();
        return true;
    }();
    (void)once;
    XmlNode doc = xml_parse_buffer(data, size);
    volatile size_t sink = 0;
    for (int spin : {0, 1, 2, 7, 120}) {
        FortuneList list = FortuneWheel::itemsForSpin(doc, spin);
        FortuneWheel::arrangeSectors(list, spin, 120);
        sink = sink + list.size();
    }
    (void)sink;
    xml_free(doc);
    eng::ReleasePool::instance().drain();
    return 0;
}
