#pragma once
// The sprite-frame atlases a screen has loaded, so each is read once until the next screen
// clears the caches.
#include "core/Ref.h"
#include "data/Xml.h"
#include <string>
#include <vector>

class AtlasMng : public eng::Ref {
public:
    static AtlasMng& getInstance();

    // Loads the atlas's frames into the sprite frame cache unless it is listed already. The
    // name is listed even when the atlas does not load, so a broken one is not retried on
    // every request. Nothing for a null or empty name.
    void addSpriteFramesWithFile(const char* file);
    void addSpriteFramesWithFile(const std::string& file) { addSpriteFramesWithFile(file.c_str()); }
    bool isLoaded(const std::string& file) const;
    // addSpriteFramesWithFile of the text of every "Atlas" child, in order.
    void loadAssets(XmlNode elem);
    // Forgets the list and drops every sprite frame, then every texture, that nothing else
    // holds.
    void clearCache();

    // The listed atlases in load order.
    const std::vector<std::string>& loadedFiles() const { return files_; }

private:
    AtlasMng() = default;
    std::vector<std::string> files_;
};
