// Layout elements through the layout factory: built into a layer, drawn, and cleaned up.
#include "FuzzSupport.h"
#include "backend/NullBackend.h"
#include "gui/GuiFactory.h"
#include "gui/LayoutPreview.h"
#include "render/SpriteFrameCache.h"
#include "render/TextureCache.h"
#include "scene/Director.h"
#include "scene/Layer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static eng::NullBackend* backend = [] {
        fuzz::quietLog();
        // The sample pack's images, so that sprites and buttons get real frames and textures.
        eng::FileUtils::instance().setSearchPaths({BH_ASSETS_DIR});
        auto* b = new eng::NullBackend(eng::Size(1136, 640));
        eng::Director::instance().setBackend(b);
        return b;
    }();
    XmlNode doc = xml_parse_buffer(data, size);
    if (xml_is_valid(doc)) {
        eng::NullRenderer r;
        {
            eng::RefPtr<eng::Layer> layer(eng::Layer::create());
            Factory(doc, layer.get(), nullptr);
            for (XmlNode e = xml_child_first(doc); e; e = xml_ordered(e))
                Factory(e, layer.get(), nullptr);
            layer->visit(r);
            eng::RefPtr<eng::Layer> preview(buildLayoutPreview(doc));
            if (preview) preview->visit(r);
        }
    }
    xml_free(doc);
    eng::ReleasePool::instance().drain();
    eng::SpriteFrameCache::instance().removeSpriteFrames();
    eng::TextureCache::instance().removeAllTextures();
    (void)backend;
    return 0;
}
