#pragma once
// A preloaded texture (and the frames cut from it) handed to the object that asked for it,
// which keeps it alive for as long as it needs the image.
#include "core/Ref.h"
#include "render/SpriteFrame.h"
#include "render/Texture2D.h"
#include <string>
#include <vector>

class Resource : public eng::Ref {
public:
    // Autoreleased; holds the texture and the frames.
    static Resource* create(const std::string& name, eng::Texture2D* texture,
                            const std::vector<eng::SpriteFrame*>& frames = {});

    const std::string& getName() const { return name_; }
    eng::Texture2D* getTexture() const { return texture_.get(); }
    const eng::RefArray<eng::SpriteFrame>& getObjects() const { return frames_; }

private:
    Resource() = default;
    std::string name_;
    eng::RefPtr<eng::Texture2D> texture_;
    eng::RefArray<eng::SpriteFrame> frames_;
};

// What preloading hands its results to. Screens, dialogs, levels and spawns keep them.
class ResourceProtocol {
public:
    virtual ~ResourceProtocol() = default;
    virtual void addResource(eng::Ref* object) { (void)object; }
};
