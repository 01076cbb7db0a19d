/*
 * Loads sprite-frame atlases by name through one process-wide instance, searching its list of
 * names to decide whether a request reaches the frame cache.
 */
#include "data/AtlasMng.h"
#include "base/CALog.h"
#include "render/SpriteFrameCache.h"
#include <algorithm>

AtlasMng& AtlasMng::getInstance() {
    static AtlasMng m;
    return m;
}

void AtlasMng::addSpriteFramesWithFile(const char* file) {
    if (!file || !*file || isLoaded(file)) return;
    files_.push_back(file);
    if (!eng::SpriteFrameCache::instance().addSpriteFramesWithFile(file)) CALog("atlas %s not loaded", file);
}

bool AtlasMng::isLoaded(const std::string& file) const {
    return std::find(files_.begin(), files_.end(), file) != files_.end();
}

void AtlasMng::loadAssets(XmlNode elem) {
    for (XmlNode a = xml_child(elem, "Atlas"); a; a = xml_next(a))
        addSpriteFramesWithFile(xml_txt_str(a));
}

void AtlasMng::clearCache() {
    // The names go together with the frames: one left here would stop a purged atlas from loading
    // again.
    files_.clear();
    eng::purgeUnusedImages();
}
