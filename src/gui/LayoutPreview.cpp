/*
 * Builds one layout element as a layer, or as a scene holding that layer. The sprite-frame atlases
 * are loaded first, then the layout factory builds the element, and last a second walk over the
 * same children adds the widgets handled here. The scene function looks the element up by name and
 * passes no target.
 */
#include "gui/LayoutPreview.h"
#include "base/CALog.h"
#include "data/XmlDB.h"
#include "gui/AnimSprites.h"
#include "gui/GuiFactory.h"
#include "gui/ScreenAdapt.h"
#include "render/SpriteFrameCache.h"

namespace {

// Returns null for any other kind, which is how the caller skips the children that the factory
// pass deals with. A progress bar gets the range 0 to 1, so its "value" is a fraction and a
// missing one shows it half full.
eng::Node* widget(XmlNode c, const std::string& kind) {
    if (kind == "ProgressBar") {
        ProgressBar* b = ProgressBar::create(c);
        if (b) {
            b->setMinVal(0);
            b->setMaxVal(1);
            b->setVal(xml_attr_double(c, "value", 0.5));
        }
        return b;
    }
    if (kind == "Star") {
        Star* s = Star::create(c);
        if (s && xml_attr_bool(c, "on", false)) s->on();
        return s;
    }
    if (kind == "AnimationSprite") return AnimationSprite::newSprFromXml(c);
    if (kind == "Sprite") return Sprite::newSprFromXml(c);
    if (kind == "ObjectState") {
        ObjectState* o = ObjectState::newObjStateFromXml(c);
        if (o) {
            int d = xml_attr_int(c, "direction", 0);
            o->setDirection(d);
            o->play(d);
        }
        return o;
    }
    return nullptr;
}

} // namespace

eng::Layer* buildLayoutPreview(XmlNode elem, eng::Ref* target) {
    eng::Layer* layer = eng::Layer::create();
    // A missing element still gives an empty layer, so only a failed layer creation returns null.
    if (!layer || !elem) return layer;
    if (auto atlases = tokenize(xml_attr_str(elem, "atlases").c_str(), " "))
        for (const std::string& a : *atlases)
            eng::SpriteFrameCache::instance().addSpriteFramesWithFile(a);
    layer->setPosition(getGlobalDeltaPosition());
    Factory(elem, layer, target);
    for (XmlNode c = xml_child_first(elem); c; c = xml_ordered(c)) {
        Text* name = xml_name(c);
        // A child without a name is passed over before its name is read.
        eng::Node* n = name ? widget(c, name->str()) : nullptr;
        if (!n) continue;
        n->setPosition(xml_attr_point(c, "pos", eng::Vec2()));
        layer->addChild(n, xml_attr_int(c, "z", 0));
    }
    return layer;
}

eng::Scene* layoutPreviewScene(const std::string& name) {
    XmlNode elem = xml_child(XmlDB::getInstance()->getDoc(XmlDBGameMenu), name.c_str());
    if (!elem) {
        CALog("layout %s is missing", name.c_str());
        return nullptr;
    }
    eng::Scene* s = eng::Scene::create();
    if (s) s->addChild(buildLayoutPreview(elem));
    return s;
}
