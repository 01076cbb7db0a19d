/*
 * Loads atlas descriptions into named sprite frames and finds them by name or alias. Three tables
 * work together: frames_ holds the frames, aliases_ maps an alias to a real name, and loaded_
 * records which frames each description added. Loading ends in addFrames, which fills all three;
 * selective removal goes through removeSpriteFrameByName, so a frame's aliases leave with it. The
 * pointers in loaded_ tell whether a name still belongs to the description that added it.
 */
#include "render/SpriteFrameCache.h"
#include "core/Log.h"
#include "plist/Plist.h"
#include "render/TextureCache.h"
#include <cmath>
#include <cstdlib>

namespace eng {

namespace {
// Up to n numbers from the text, ignoring braces, commas and spaces.
int scanNumbers(const std::string& s, float* out, int n) {
    // Numbers are taken in order whatever the nesting: "{{2,3},{40,50}}" gives 2, 3, 40, 50.
    int got = 0;
    const char* p = s.c_str();
    while (*p && got < n) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            double d = std::strtod(p, &end);
            // A lone sign or dot is not a number, and strtod then consumes nothing; stepping over
            // it keeps the loop from standing still.
            if (end == p) {
                ++p;
                continue;
            }
            out[got++] = std::isfinite(d) ? float(d) : 0.0f;
            p = end;
        } else {
            ++p;
        }
    }
    // Missing numbers read as 0, so callers can use the whole array; the returned count shows how
    // many were really there.
    for (int i = got; i < n; ++i)
        out[i] = 0;
    return got;
}

// The trailing slash is kept, so a file name can be appended directly: "ui/hud.plist" gives "ui/".
// A path without a slash gives an empty string.
std::string dirOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// Rejects NaN, infinities and magnitudes from ten million up.
bool sane(float v) {
    return std::isfinite(v) && std::fabs(v) < 1e7f;
}
} // namespace

// A rectangle that must have all four numbers.
static bool parseRect(const std::string& s, Rect& r) {
    float v[4];
    int got = scanNumbers(s, v, 4);
    r = Rect(v[0], v[1], v[2], v[3]);
    // r is written even on failure, with zeros for the missing numbers, so the result has to be
    // checked.
    return got == 4;
}

Rect rectFromString(const std::string& s) {
    float v[4];
    scanNumbers(s, v, 4);
    return Rect(v[0], v[1], v[2], v[3]);
}
Vec2 pointFromString(const std::string& s) {
    float v[2];
    scanNumbers(s, v, 2);
    return Vec2(v[0], v[1]);
}
Size sizeFromString(const std::string& s) {
    float v[2];
    scanNumbers(s, v, 2);
    return Size(v[0], v[1]);
}

SpriteFrameCache& SpriteFrameCache::instance() {
    // Never destroyed, like the texture cache.
    static SpriteFrameCache* c = new SpriteFrameCache();
    return *c;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    // A description already loaded succeeds at once, without reading the file or its texture
    // again.
    if (isFileLoaded(plist)) return true;
    PlistValue root = loadPlistFile(plist);
    if (!root.isDict()) return false;
    std::string tex = root["metadata"]["textureFileName"].asString();
    // A bare texture name is taken to lie beside the description, while one containing a slash is
    // used as written.
    if (!tex.empty() && tex.find('/') == std::string::npos) tex = dirOf(plist) + tex;
    if (tex.empty()) {
        size_t dot = plist.rfind('.');
        // Without a texture name, the extension is replaced by .png. A dot inside the directory
        // part is no extension: "v1.2/hud" becomes "v1.2/hud.png", not "v1.png".
        tex = (dot == std::string::npos || dot < dirOf(plist).size() ? plist : plist.substr(0, dot)) + ".png";
    }
    Texture2D* t = TextureCache::instance().addImage(tex);
    if (!t) {
        log("atlas '%s': no texture '%s'", plist.c_str(), tex.c_str());
        return false;
    }
    return addFrames(plist, root, t);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    if (isFileLoaded(plist)) return true;
    Texture2D* t = TextureCache::instance().addImage(textureFile);
    return t && addSpriteFramesWithFile(plist, t);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    if (isFileLoaded(plist)) return true;
    if (!texture) return false;
    PlistValue root = loadPlistFile(plist);
    return root.isDict() && addFrames(plist, root, texture);
}

bool SpriteFrameCache::addFrames(const std::string& plist, const PlistValue& root, Texture2D* texture) {
    const PlistValue& frames = root["frames"];
    if (!frames.isDict()) {
        log("atlas '%s': no frames", plist.c_str());
        return false;
    }
    int format = root["metadata"]["format"].asInt();
    // Checked before the first frame is stored, so a rejected description leaves the cache
    // unchanged.
    if (format < 0 || format > 3) {
        log("atlas '%s': format %d not supported", plist.c_str(), format);
        return false;
    }
    std::vector<std::pair<std::string, const SpriteFrame*>> names;
    for (auto& kv : frames.entries()) {
        const PlistValue& f = kv.second;
        if (!f.isDict()) continue;
        Rect rect;
        Vec2 offset;
        Size original;
        bool rotated = false, complete = true;
        std::vector<std::string> aliases;
        // Format 0 spells out each number under its own key, so there is no rectangle text to
        // count and complete stays true. Negative original sizes are made positive here, whereas
        // in the other formats they cause the frame to be skipped.
        if (format == 0) {
            rect = Rect(f["x"].asFloat(), f["y"].asFloat(), f["width"].asFloat(), f["height"].asFloat());
            offset = Vec2(f["offsetX"].asFloat(), f["offsetY"].asFloat());
            original =
                Size(std::fabs(f["originalWidth"].asFloat()), std::fabs(f["originalHeight"].asFloat()));
        } else if (format == 3) {
            complete = parseRect(f["textureRect"].asString(), rect);
            offset = pointFromString(f["spriteOffset"].asString());
            original = sizeFromString(f["spriteSourceSize"].asString());
            rotated = f["textureRotated"].asBool();
            // Aliases are only collected for now; they are registered once the frame has passed
            // the checks below.
            for (auto& a : f["aliases"].items())
                if (!a.asString().empty()) aliases.push_back(a.asString());
        } else {
            complete = parseRect(f["frame"].asString(), rect);
            offset = pointFromString(f["offset"].asString());
            original = sizeFromString(f["sourceSize"].asString());
            // Formats 1 and 2 share their keys, but only format 2 honours the rotation flag.
            rotated = format == 2 && f["rotated"].asBool();
        }
        // A bad frame is dropped on its own; the rest still load and the function still returns
        // true.
        if (!complete || !sane(rect.origin.x) || !sane(rect.origin.y) || !sane(rect.size.width) ||
            !sane(rect.size.height) || rect.size.width < 0 || rect.size.height < 0 || !sane(offset.x) ||
            !sane(offset.y) || !sane(original.width) || !sane(original.height) || original.width < 0 ||
            original.height < 0) {
            log("atlas '%s': frame '%s' skipped", plist.c_str(), kv.first.c_str());
            continue;
        }
        // No original size means an untrimmed frame.
        if (original.width == 0 && original.height == 0) original = rect.size;
        // Runs before the new aliases are registered, so those left by an earlier frame of this
        // name do not survive the replacement.
        forgetAliasesOf(kv.first);
        SpriteFrame* frame = SpriteFrame::create(texture, rect, rotated, offset, original);
        frames_.set(kv.first, frame);
        for (auto& a : aliases)
            aliases_[a] = kv.first;
        names.emplace_back(kv.first, frame);
    }
    // Recorded even if some frames were skipped, so asking again does not parse the file anew.
    loaded_[plist] = std::move(names);
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame || name.empty()) return;
    // A frame added this way is not entered in loaded_, so removing a description leaves it alone
    // even if it took over one of that description's names.
    forgetAliasesOf(name);
    frames_.set(name, frame);
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    // Real names win over aliases, and an alias is followed one step only.
    if (SpriteFrame* f = frames_.get(name)) return f;
    auto it = aliases_.find(name);
    return it == aliases_.end() ? nullptr : frames_.get(it->second);
}

void SpriteFrameCache::forgetAliasesOf(const std::string& name) {
    // An alias must not outlive (or be shadowed by) a real frame of its own name.
    aliases_.erase(name);
    // Also drops the aliases that point to this name; erase returns the next iterator, which keeps
    // the loop valid.
    for (auto it = aliases_.begin(); it != aliases_.end();)
        it = it->second == name ? aliases_.erase(it) : std::next(it);
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = aliases_.find(name);
    // Given an alias, this removes the real frame and with it the frame's other aliases. The name
    // is copied because forgetAliasesOf erases the entry that it refers to.
    std::string real = it != aliases_.end() && !frames_.get(name) ? it->second : name;
    forgetAliasesOf(real);
    frames_.remove(real);
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    aliases_.clear();
    loaded_.clear();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    // A count of 1 means the cache holds the only reference. Names are collected first because
    // removing entries would disturb the walk over frames_.
    std::vector<std::string> unused;
    for (auto& kv : frames_)
        if (kv.second->refCount() == 1) unused.push_back(kv.first);
    for (auto& n : unused)
        removeSpriteFrameByName(n);
    // A description that lost any of its frames counts as not loaded, so asking for it again
    // brings the dropped frames back (the ones still in use are simply replaced).
    for (auto it = loaded_.begin(); it != loaded_.end();) {
        bool all = true;
        // Comparing pointers also catches a frame replaced under the same name, not just a missing
        // one. One mismatch is enough to forget the description.
        for (auto& n : it->second)
            if (frames_.get(n.first) != n.second) all = false;
        it = all ? std::next(it) : loaded_.erase(it);
    }
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = loaded_.find(plist);
    if (it == loaded_.end()) return;
    // Moved out first, since erasing the entry would destroy the list that the loop below needs.
    auto names = std::move(it->second);
    loaded_.erase(it);
    // A name since taken over by another frame is left in place.
    for (auto& n : names)
        if (frames_.get(n.first) == n.second) removeSpriteFrameByName(n.first);
}

void SpriteFrameCache::removeSpriteFramesFromTexture(Texture2D* texture) {
    std::vector<std::string> names;
    for (auto& kv : frames_)
        if (kv.second->getTexture() == texture) names.push_back(kv.first);
    for (auto& n : names)
        removeSpriteFrameByName(n);
}

void purgeUnusedImages() {
    // Frames go first because they hold references to their textures; in the other order, a
    // texture used only by dropped frames would still look used.
    SpriteFrameCache::instance().removeUnusedSpriteFrames();
    TextureCache::instance().removeUnusedTextures();
}

} // namespace eng
