/*
 * Shows a castle that flashes and sounds when an enemy gets through on its road. The level's XML
 * supplies the body, effect and sound, and the castle listens for the event only while it is in
 * the scene. A matching event leads to playEfx, whose playing flag holds off further hits until
 * finishEfx clears it.
 */
#include "battle/Castle.h"
#include "base/EventMng.h"
#include "audio/AudioEngine.h"
#include "gui/AnimSprites.h"
#include "gui/GuiXml.h"
#include "sound/SoundControl.h"

Castle* Castle::createFromXml(XmlNode elem) {
    Castle* c = eng::createNode<Castle>();
    if (c) c->initWithXml(elem);
    return c;
}

int Castle::zOrderOf(XmlNode elem) {
    return xml_attr_int(elem, "zorder", 0);
}

bool Castle::initWithXml(XmlNode elem) {
    setPosition(xml_attr_point(elem, "pos", eng::Vec2()));
    road_ = xml_txt_int(xml_child(elem, "Road"), kEveryRoad);
    if (XmlNode body = xml_child(elem, "Body")) {
        if (eng::Sprite* s = SpriteFromXml(body)) {
            body_ = s;
            addChild(s, xml_attr_int(body, "zorder", 0));
        }
    }
    if (XmlNode efx = xml_child(elem, "Efx")) {
        if (AnimationSprite* a = AnimationSprite::newSprFromXml(efx)) {
            efx_ = a;
            a->setVisible(false);
            addChild(a, xml_attr_int(efx, "zorder", 0));
        }
    }
    sound_ = xml_txt_str(xml_child(elem, "Snd"));
    // A bare "hit.ogg" becomes "Sounds/hit.ogg"; a name with a slash is kept as written.
    if (!sound_.empty() && sound_.find('/') == std::string::npos) sound_ = "Sounds/" + sound_;
    if (!sound_.empty()) eng::AudioEngine::instance().preloadEffect(sound_);
    return true;
}

void Castle::playEfx() {
    if (playing_) return;
    // Set before the effect starts, so an enemy arriving meanwhile neither restarts it nor queues
    // the sound again.
    playing_ = true;
    if (efx_ && efx_->getAnimation() && efx_->getAnimation()->frameCount() > 0) {
        efx_->getAnimation()->setRestoreOriginalFrame(false);
        efx_->setVisible(true);
        AnimatedNode* efx = efx_;
        efx_->play(
            this,
            [this, efx] {
                efx->setVisible(false);
                finishEfx();
            },
            false);
    } else {
        // Nothing to show: the flash is over at once.
        finishEfx();
    }
    if (!sound_.empty()) SoundControl::getInstance().queue(sound_);
}

void Castle::finishEfx() {
    playing_ = false;
}

bool Castle::processEvent(Event* e) {
    if (!e || e->id != EventEnemyReachedCastle || !e->data) return false;
    int roadTag = static_cast<const int*>(e->data)[0];
    if (road_ == kEveryRoad || road_ == roadTag) playEfx();
    // Several castles may share a road, so the event has to reach the others too.
    return false;
}

void Castle::onEnter() {
    eng::Node::onEnter();
    AddEventListener(EventEnemyReachedCastle, this);
}

void Castle::onExit() {
    RemoveEventListener(EventEnemyReachedCastle, this);
    eng::Node::onExit();
}
