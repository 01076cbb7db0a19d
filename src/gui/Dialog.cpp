#include "gui/Dialog.h"
#include "base/CALog.h"
#include "gui/Background.h"
#include "gui/Scene.h"
#include "audio/AudioEngine.h"
#include "gui/GuiFactory.h"
#include "gui/GuiXml.h"
#include "gui/ScreenAdapt.h"
#include "render/Sprite.h"

namespace {

std::string soundName(XmlNode e) {
    std::string name = xml_txt_str(e);
    if (name.empty() || name.find('/') != std::string::npos) return name;
    return "Sounds/" + name;
}

void play(const std::string& sound) {
    // Straight to the audio engine: dialogs also show while the game (and with it the game's
    // sound queue) is paused.
    if (!sound.empty()) eng::AudioEngine::instance().playEffect(sound);
}

} // namespace

Dialog::~Dialog() {
    // The view keeps a plain pointer; a dialog that goes while shown puts back what it saved.
    if (eng::Director::exists()) {
        eng::Director& d = eng::Director::instance();
        if (d.getViewBackCallback().target == this)
            d.setViewBackCallback(backSaved_ ? savedBack_ : eng::Director::ViewBackCallback{});
    }
}

bool Dialog::init() {
    if (!eng::Layer::init()) return false;
    resources_.clear();
    XmlNode root = xmlRoot();
    loadAssets(xml_child(root, "Assets"));

    eng::Color4B fade = xml_txt_color4b(xml_child(root, "FadeColor"), eng::Color4B(0, 0, 0, 0));
    if (fade.a != 0) {
        // Inside a screen, which sits at the global delta.
        backdrop_ = createScreenBackdrop(200, getGlobalDeltaPosition());
        if (backdrop_) {
            backdrop_->setColor(eng::Color3B(fade.r, fade.g, fade.b));
            backdrop_->setOpacity(fade.a);
            addChild(backdrop_, kBackdropZ);
        }
    }
    loadBkg(xml_child(root, "Images"), "Img", this);
    loadLabels(xml_child(root, "Labels"), "Label", this);
    XmlNode sfx = xml_child(root, "Sfx");
    showSound_ = soundName(xml_child(sfx, "Show"));
    hideSound_ = soundName(xml_child(sfx, "Hide"));
    if (!showSound_.empty()) eng::AudioEngine::instance().preloadEffect(showSound_);
    if (!hideSound_.empty()) eng::AudioEngine::instance().preloadEffect(hideSound_);
    CALog("INIT FActory");
    Factory(xml_child(root, "children"), this, this);
    setVisible(false);
    return true;
}

void Dialog::loadAssets(XmlNode elem) {
    for (XmlNode a = xml_child(elem, "Atlas"); a; a = xml_next(a))
        loadSceneAtlas(atlasPathOf(a));
}

void Dialog::addResource(eng::Ref* object) {
    if (object) resources_.push_back(object);
}

void Dialog::show() {
    play(showSound_);
    eng::Layer* parent = dynamic_cast<eng::Layer*>(getParent());
    CALog("setKeypadEnabled %d", getParent() ? 1 : 0);
    if (getParent()) {
        setKeypadEnabled(true);
        if (parent) parent->setKeypadEnabled(false);
    }
    eng::Director& d = eng::Director::instance();
    // Shown again while shown: the callback found then is still the one to put back.
    if (!backSaved_ || d.getViewBackCallback().target != this) {
        savedBack_ = d.getViewBackCallback();
        backSaved_ = true;
    }
    d.setViewBackCallback({this, [this] { cbEsc(this); }});
    setVisible(true);
}

void Dialog::hide() {
    if (getParent()) {
        setKeypadEnabled(false);
        if (auto* parent = dynamic_cast<eng::Layer*>(getParent())) parent->setKeypadEnabled(true);
    }
    play(hideSound_);
    // Each hide puts back what its own show found, so stacked dialogs unwind in order.
    if (backSaved_) {
        eng::Director::instance().setViewBackCallback(savedBack_);
        backSaved_ = false;
        savedBack_ = {};
    }
    setVisible(false);
}

void Dialog::cbEsc(eng::Ref* sender) {
    (void)sender;
    hide();
}
