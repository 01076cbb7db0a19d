/*
 * Connects two volume sliders with the audio engine and has the settings stored whenever the
 * dialog closes. show copies the engine's volumes into the sliders, and moving a slider writes its
 * value straight back. Both the apply button and the back key go through cbAplay, which hides this
 * dialog and then brings up dialog 0 if there is one.
 */
#include "menus/GameOptions.h"
#include "audio/AudioEngine.h"
#include "base/CALog.h"
#include "data/GameCfg.h"
#include "gui/DlgMng.h"
#include "gui/Scene.h"
#include "gui/GuiCallbacks.h"
#include "menus/MenuLayout.h"
#include "gui/Widgets.h"

GUI_CALLBACK(GameOptions, "cbSfx:", cbSfx)
GUI_CALLBACK(GameOptions, "cbMusic:", cbMusic)
GUI_CALLBACK(GameOptions, "cbAplay:", cbAplay)

namespace {

Slider* findSlider(eng::Node* node, int tag) {
    if (!node) return nullptr;
    for (eng::Node* c : node->getChildren()) {
        // Both type and tag must match, since tags repeat in this layout: the content node and the
        // music slider both use 1.
        if (auto* s = dynamic_cast<Slider*>(c))
            if (c->getTag() == tag) return s;
        if (Slider* found = findSlider(c, tag)) return found;
    }
    return nullptr;
}

} // namespace

GameOptions* GameOptions::create() {
    return eng::createNode<GameOptions>();
}

XmlNode GameOptions::xmlRoot() {
    return menuLayout("GameOptions");
}

bool GameOptions::init() {
    CALog("GameOptions::init");
    Dialog::init();
    content_ = getChildByTag(kContentTag);
    centerButtonLabels(content_);
    // Starts out hidden; as hide also serializes, the settings are stored once on creation too.
    hide();
    return true;
}

Slider* GameOptions::slider(int tag) const {
    return findSlider(content_, tag);
}

void GameOptions::show() {
    eng::AudioEngine& audio = eng::AudioEngine::instance();
    // Read on every show, because the volumes may have changed since the dialog was last open.
    if (Slider* s = slider(kSfxTag)) s->setValue(audio.getEffectsVolume());
    if (Slider* s = slider(kMusicTag)) s->setValue(audio.getBackgroundMusicVolume());
    if (content_) content_->setVisible(true);
    Dialog::show();
}

void GameOptions::hide() {
    GameCfg::getInstance()->serialize();
    if (content_) content_->setVisible(false);
    Dialog::hide();
}

void GameOptions::cbSfx(eng::Ref* sender) {
    if (auto* s = dynamic_cast<Slider*>(sender)) eng::AudioEngine::instance().setEffectsVolume(s->getValue());
}

void GameOptions::cbMusic(eng::Ref* sender) {
    if (auto* s = dynamic_cast<Slider*>(sender))
        eng::AudioEngine::instance().setBackgroundMusicVolume(s->getValue());
}

void GameOptions::cbAplay(eng::Ref* sender) {
    (void)sender;
    hide();
    // Hiding comes first, so the two dialogs are not open together.
    if (DlgMng::getInstance().getDialog(0)) DlgMng::getInstance().show(0);
}
