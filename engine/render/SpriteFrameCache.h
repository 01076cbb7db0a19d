#pragma once
// Named sprite frames, mostly from texture atlases (a property list plus one image).
#include "core/Ref.h"
#include "render/SpriteFrame.h"
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace eng {

class PlistValue;

// Atlas descriptions are property lists in the layout texture packers commonly write:
//   frames   { name: { frame dict } }
//   metadata { format: 0..3, textureFileName: "x.png" }
// with, by format,
//   0: x, y, width, height, offsetX, offsetY, originalWidth, originalHeight (numbers)
//   1, 2: frame "{{x,y},{w,h}}", offset "{x,y}", sourceSize "{w,h}", rotated (format 2)
//   3: textureRect, spriteOffset, spriteSourceSize, textureRotated, aliases (array of names)
// The texture is metadata.textureFileName, next to the description when it names no folder,
// else the description's own name with ".png". Frames that make no sense (negative or
// non-finite sizes) are skipped; a frame of a name already known replaces it.
class SpriteFrameCache {
public:
    static SpriteFrameCache& instance();

    // Adds the frames of an atlas; false when the description or its texture cannot be read.
    // A description already loaded is not read again.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    bool addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    bool isFileLoaded(const std::string& plist) const { return loaded_.count(plist) != 0; }

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // The frame of that name (or of an alias), or null.
    SpriteFrame* spriteFrameByName(const std::string& name) const;

    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();
    // Drops the frames nothing but the cache holds.
    void removeUnusedSpriteFrames();
    // Drops the frames an atlas description brought (those still of that atlas).
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFramesFromTexture(Texture2D* texture);
    size_t size() const { return frames_.size(); }

private:
    SpriteFrameCache() = default;
    bool addFrames(const std::string& plist, const PlistValue& root, Texture2D* texture);
    void forgetAliasesOf(const std::string& name);

    RefDict<SpriteFrame> frames_;
    std::map<std::string, std::string> aliases_; // alias -> frame name
    // description -> the frames it brought (the pointers only tell whether a name still holds them)
    std::map<std::string, std::vector<std::pair<std::string, const SpriteFrame*>>> loaded_;
};

// Drops the sprite frames, then the textures, that nothing else holds (frames hold textures,
// so this order frees both). Screens call it to start from empty caches.
void purgeUnusedImages();

// "{{x,y},{w,h}}", "{x,y}" and "{w,h}" as atlases write them; missing numbers read as 0.
Rect rectFromString(const std::string& s);
Vec2 pointFromString(const std::string& s);
Size sizeFromString(const std::string& s);

} // namespace eng
