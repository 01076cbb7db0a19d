/*
 * Packs a name, a texture and its frames into one autoreleased object for handing to a
 * ResourceProtocol.
 */
#include "data/Resource.h"

Resource* Resource::create(const std::string& name, eng::Texture2D* texture,
                           const std::vector<eng::SpriteFrame*>& frames) {
    auto* r = new Resource();
    r->name_ = name;
    r->texture_ = texture;
    for (eng::SpriteFrame* f : frames)
        r->frames_.push_back(f);
    return eng::autoreleased(r);
}
