/*
 * Builds frame animations from XML and shows them in two ways. The play() methods hand the
 * animation to the engine as an action on the sprite, while setFrame() picks the frame from
 * accumulated time, so a caller can drive it step by step. AnimationSprite takes its frames from
 * numbered names in the sprite frame cache, and Sprite cuts them out of a grid texture. Both share
 * the playing code and state of AnimatedNode. ObjectState keeps one AnimationSprite per direction
 * and shows or plays the one asked for.
 */
#include "gui/AnimSprites.h"
#include "base/CALog.h"
#include "gui/GuiXml.h"
#include "gui/TCActions.h"
#include "base/Directions.h"
#include "render/SpriteFrameCache.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>

using eng::Color3B;
using eng::Color4B;
using eng::Rect;
using eng::RefPtr;
using eng::Size;
using eng::Vec2;

namespace {
// Used when an element gives no delay; it comes to about 30 frames a second.
constexpr float kDefaultDelay = 0.0333333f;
// More frames than any sheet holds; a broken document cannot make a bigger list.
constexpr int kMaxFrames = 1000;
} // namespace

// A prefix "run_" looks up run_00.png, run_01.png and so on. The first missing number ends the
// list, so a gap cuts off whatever follows. With no frames found the result is an empty animation,
// not null.
eng::Animation* createFrameAnimationFromXml(XmlNode e) {
    eng::Animation* a = eng::Animation::create();
    a->setDelayPerUnit(xml_attr_float(e, "delay", kDefaultDelay));
    std::string prefix = xml_attr_str(e, "frames");
    for (int i = 0; i < kMaxFrames && !prefix.empty(); ++i) {
        char num[16];
        std::snprintf(num, sizeof num, "%02d.png", i);
        eng::SpriteFrame* f = eng::SpriteFrameCache::instance().spriteFrameByName(prefix + num);
        if (!f) break;
        a->addSpriteFrame(f);
    }
    return a;
}

eng::Animation* createAtlasAniFromXml(XmlNode e, eng::Texture2D* tex, int cols, int rows) {
    if (!e || !tex) return nullptr;
    cols = cols < 1 ? 1 : cols;
    rows = rows < 1 ? 1 : rows;
    Size ts = tex->getContentSize();
    Size cell(ts.width / float(cols), ts.height / float(rows));
    long cells = long(cols) * long(rows);
    eng::Animation* a = eng::Animation::create();
    a->setDelayPerUnit(xml_attr_float(e, "delay", kDefaultDelay));
    // Cells are numbered from 0 along each row. On a 256 x 128 texture with 4 columns and 2 rows,
    // cell 5 is column 1 of row 1, at 64, 64. Numbers outside the grid are skipped without ending
    // the list.
    auto add = [&](long n) {
        if (n < 0 || n >= cells || long(a->frameCount()) >= kMaxFrames) return;
        a->addSpriteFrameWithTexture(
            tex, Rect(float(n % cols) * cell.width, float(n / cols) * cell.height, cell.width, cell.height));
    };
    XmlNode c = xml_child_first(e);
    // An element without children plays the whole grid in order.
    if (!c) {
        for (long n = 0; n < cells && long(a->frameCount()) < kMaxFrames; ++n)
            add(n);
        return a;
    }
    // Each child adds one cell or an inclusive range. The numbers 5 and 2 give 5, 4, 3, 2, so a
    // range can run backwards.
    for (; c; c = xml_next(c)) {
        std::vector<std::string> parts = tokenize2int(xml_txt_str(c).c_str());
        if (parts.empty()) continue;
        long from = textToInt(parts[0].c_str());
        long to = parts.size() > 1 ? textToInt(parts[1].c_str()) : from;
        long stepDir = to < from ? -1 : 1;
        // add() only skips surplus cells, so the loop itself needs a bound: 0 to 5000 is cut to 0
        // to 1000.
        if (std::labs(to - from) > kMaxFrames) to = from + stepDir * kMaxFrames;
        for (long n = from;; n += stepDir) {
            add(n);
            // Tested after the add, so the end cell is included and a single number runs exactly
            // once.
            if (n == to) break;
        }
    }
    return a;
}

// --- AnimatedNode -------------------------------------------------------------------

void AnimatedNode::play() {
    if (!sprite_ || !animation_) return;
    sprite_->stopAllActions();
    // An index no frame has marks that setFrame() has not chosen one, so its next call shows a
    // frame whatever the action left on screen.
    currentFrame_ = frameCount();
    if (frameCount() == 0) return;
    TCAnimate* a = TCAnimate::create(animation_.get());
    // Looping works by calling play() again at the end of each pass. An animation of zero length
    // plays just once, since it would restart without any time passing.
    if (aniLoop_ && animation_->getDuration() > 0) {
        auto* again = eng::CallFunc::create(this, static_cast<void (AnimatedNode::*)()>(&AnimatedNode::play));
        sprite_->runAction(eng::Sequence::createWithTwoActions(a, again));
    } else {
        sprite_->runAction(a);
    }
}

// Plays a single pass, whatever aniLoop_ says. If the sprite or animation is missing it returns
// without calling callback, so a caller must not count on being called back. The unnamed flag has
// no effect here; Sprite::play() applies it beforehand.
void AnimatedNode::play(eng::Ref* target, std::function<void()> callback, bool) {
    if (!sprite_ || !animation_) return;
    sprite_->stopAllActions();
    currentFrame_ = frameCount();
    // The lambda holds this reference, so the target stays alive as long as the action that will
    // call back.
    RefPtr<eng::Ref> keep(target);
    auto* done = eng::CallFunc::create([keep, callback] {
        if (callback) callback();
    });
    sprite_->runAction(TCSequence::createWithTwoActions(TCAnimate::create(animation_.get()), done));
}

void AnimatedNode::stop() {
    if (sprite_) sprite_->stopAllActions();
}

void AnimatedNode::showFrame(unsigned index) {
    if (!sprite_ || index >= frameCount()) return;
    sprite_->setDisplayFrame(animation_->getFrames()[index]);
    currentFrame_ = index;
}

// The frame follows from the total time, so a long dt skips frames instead of slowing the
// animation. With 4 frames of 0.1 and 0.25 elapsed the index is 2. At 0.5 the raw value is 5,
// which gives 1 when looping and 3 when not.
void AnimatedNode::setFrame(float dt) {
    unsigned count = frameCount();
    if (!sprite_ || count == 0) return;
    elapsed_ += dt;
    double delay = animation_->getDelayPerUnit();
    // The small addition makes up for rounding, so a sum that lands just under a frame boundary
    // still counts as reaching it. A delay of 0 goes straight to the end of the list.
    double raw = delay > 0 ? std::floor(double(elapsed_) / delay + 1e-6) : double(count);
    if (raw < 0) raw = 0;
    unsigned index;
    if (raw >= double(count))
        index = aniLoop_ ? unsigned(std::fmod(raw, double(count))) : count - 1;
    else
        index = unsigned(raw);
    if (index == currentFrame_) return;
    showFrame(index);
}

void AnimatedNode::setLastFrame() {
    unsigned count = frameCount();
    if (!sprite_ || count == 0) return;
    // Moves the clock to the end as well, so setFrame() on an animation that does not loop stays
    // on the last frame. A looping one wraps to frame 0 on its next step.
    elapsed_ = animation_->getDelayPerUnit() * float(count);
    showFrame(count - 1);
}

void AnimatedNode::setColor(const Color3B& c) {
    if (sprite_) sprite_->setColor(c);
}
Color3B AnimatedNode::getColor() const {
    return sprite_ ? sprite_->getColor() : Color3B();
}
void AnimatedNode::setOpacity(uint8_t o) {
    if (sprite_) sprite_->setOpacity(o);
}
// Without a sprite the node reports full opacity, and setOpacity() has no effect.
uint8_t AnimatedNode::getOpacity() const {
    return sprite_ ? sprite_->getOpacity() : 255;
}

// Needs sprite_ to exist already. Scale and position are set even when their attributes are
// absent, with 1 and the origin; the colour changes only if a Color child is present.
void AnimatedNode::applyLook(XmlNode e) {
    if (!sprite_) return;
    applyFlip(sprite_, xml_attr_flip(e, "flip", Flip()));
    sprite_->setScale(xml_attr_float(e, "scale", 1));
    if (XmlNode c = xml_child(e, "Color"))
        setSpriteColor4B(sprite_, xml_txt_color4b(c, Color4B(255, 255, 255, 255)));
    sprite_->setPosition(xml_attr_point(e, "offset", Vec2()));
}

// --- AnimationSprite -----------------------------------------------------------------

AnimationSprite* AnimationSprite::newSprFromXml(XmlNode e) {
    auto* s = new AnimationSprite();
    if (!s->init() || !s->initSprFromXml(e)) {
        delete s;
        return nullptr;
    }
    return eng::autoreleased(s);
}

bool AnimationSprite::initSprFromXml(XmlNode e) {
    XmlNode ani = xml_child(e, "Ani");
    aniLoop_ = xml_attr_bool(ani, "loop", false);
    animation_ = createFrameAnimationFromXml(ani);
    // The first frame is visible before anything plays. Without frames an empty sprite is made, so
    // colour, opacity and position still have something to act on.
    sprite_ =
        frameCount() ? eng::Sprite::createWithSpriteFrame(animation_->getFrames()[0]) : eng::Sprite::create();
    if (!sprite_) return false;
    addChild(sprite_);
    applyLook(e);
    currentFrame_ = frameCount();
    // Comes last because play() needs both the sprite and the animation.
    if (xml_attr_bool(ani, "play", false)) play();
    return true;
}

// --- Sprite (grid) ---------------------------------------------------------------------

Sprite* Sprite::newSprFromXml(XmlNode e) {
    auto* s = new Sprite();
    if (!s->init() || !s->initSprFromXml(e)) {
        delete s;
        return nullptr;
    }
    return eng::autoreleased(s);
}

bool Sprite::initSprFromXml(XmlNode e) {
    xml_ = e;
    XmlNode file = xml_child(e, "File");
    std::string name = xml_txt_str(file);
    // A bare file name gets the folder put in front, so "orc.png" becomes "Images/orc.png". The
    // result is written back into the document, and the slash keeps a second read of the same
    // element from adding the folder again.
    if (!name.empty() && name.find('/') == std::string::npos) {
        name = "Images/" + name;
        xml_set_txt(file, name.c_str());
    }
    eng::Texture2D* tex = texture2dWithName(name, strToTextureFormat(xml_attr_str(file, "format").c_str()));
    // Counts as success: the node exists without a sprite, and the playing methods check for that.
    if (!tex) return true; // nothing to show
    int cols = xml_attr_int(e, "col", 1);
    int rows = xml_attr_int(e, "row", 1);
    // Clamped here too because the division below runs before createAtlasAniFromXml() does its own
    // clamping.
    cols = cols < 1 ? 1 : cols;
    rows = rows < 1 ? 1 : rows;
    Size ts = tex->getContentSize();
    cell_ = Size(ts.width / float(cols), ts.height / float(rows));
    XmlNode ani = xml_child(e, "Ani");
    // cell_ is already set at this point, so a grid without an animation still knows its cell
    // size.
    if (!ani) return true;
    aniLoop_ = xml_attr_bool(ani, "loop", false);
    animation_ = createAtlasAniFromXml(ani, tex, cols, rows);
    if (!animation_ || frameCount() == 0) return true;
    sprite_ = eng::Sprite::createWithSpriteFrame(animation_->getFrames()[0]);
    if (!sprite_) return false;
    addChild(sprite_);
    applyLook(e);
    setContentSize(cell_);
    currentFrame_ = frameCount();
    if (xml_attr_bool(ani, "play", false)) play();
    return true;
}

void Sprite::play(eng::Ref* target, std::function<void()> callback, bool restoreOriginalFrame) {
    // The flag stays on the animation, so it also applies to later calls of the play() without
    // arguments.
    if (animation_) animation_->setRestoreOriginalFrame(restoreOriginalFrame);
    AnimatedNode::play(target, std::move(callback), restoreOriginalFrame);
}

void Sprite::setFrame(float dt) {
    unsigned before = currentFrame_;
    AnimatedNode::setFrame(dt);
    // A sprite that was hidden comes back as soon as the time step reaches a different frame; a
    // step within the same frame leaves it hidden.
    if (sprite_ && currentFrame_ != before) sprite_->setVisible(true);
}

// --- ObjectState ---------------------------------------------------------------------------

ObjectState* ObjectState::newObjStateFromXml(XmlNode e) {
    auto* s = new ObjectState();
    if (!s->init() || !s->initObjStateFromXml(e)) {
        delete s;
        return nullptr;
    }
    return eng::autoreleased(s);
}

bool ObjectState::initObjStateFromXml(XmlNode e) {
    aniAutoPlay_ = xml_attr_bool(e, "aniAutoPlay", false);
    for (int d = 0; d < kDirections; ++d)
        if (XmlNode c = xml_child(e, Directions::typeToName(d))) setSpr(AnimationSprite::newSprFromXml(c), d);
    return true;
}

AnimationSprite* ObjectState::getSpr(int d) const {
    return d >= 0 && d < kDirections ? slots_[d].get() : nullptr;
}

void ObjectState::setSpr(AnimationSprite* s, int d) {
    if (d < 0 || d >= kDirections || slots_[d] == s) return;
    if (slots_[d]) slots_[d]->removeFromParent();
    // The slot takes its reference before s leaves its former parent, which might hold the only
    // other one.
    slots_[d] = s;
    if (s) {
        if (s->getParent()) s->removeFromParent();
        // Added hidden; a direction appears only once setDirection() selects it.
        s->setVisible(false);
        addChild(s);
    }
}

// A value outside the range matches no slot and so hides them all.
void ObjectState::setDirection(int d) {
    for (int i = 0; i < kDirections; ++i)
        if (slots_[i]) slots_[i]->setVisible(i == d);
}

// Stops the other directions as well, so a hidden sprite does not go on animating. It does not
// change which one is visible; that is left to setDirection().
void ObjectState::play(int d) {
    for (int i = 0; i < kDirections; ++i) {
        if (!slots_[i]) continue;
        if (i == d)
            slots_[i]->play();
        else
            slots_[i]->stop();
    }
}

void ObjectState::play(int d, eng::Ref* target, std::function<void()> callback) {
    // An empty slot or a direction out of range drops the callback without calling it.
    if (AnimationSprite* s = getSpr(d)) s->play(target, std::move(callback), false);
}

void ObjectState::setFrame(int d, float dt) {
    if (AnimationSprite* s = getSpr(d))
        s->setFrame(dt);
    else
        CALog("frame is dead");
}

void ObjectState::setColor(const Color3B& c) {
    for (auto& s : slots_)
        if (s) s->setColor(c);
}

// The first filled slot speaks for all, which holds as long as colours are set through setColor()
// and not on single sprites. With no sprites the answer is white.
Color3B ObjectState::getColor() const {
    for (auto& s : slots_)
        if (s) return s->getColor();
    return Color3B(255, 255, 255);
}

void ObjectState::setOpacity(uint8_t o) {
    for (auto& s : slots_)
        if (s) s->setOpacity(o);
}

// Reads the first filled slot in the same way, with 255 when there is none.
uint8_t ObjectState::getOpacity() const {
    for (auto& s : slots_)
        if (s) return s->getOpacity();
    return 255;
}
