/*
 * Plays a grow, hold and shrink pulse on an icon when the castle is damaged. The node listens
 * between onEnter and onExit, and processEvent hands the event to pulse. pulsing_ blocks a second
 * pulse until the sequence's last action clears it.
 */
#include "hero/Shield.h"
#include "actions/Actions.h"
#include "base/EventMng.h"
#include "audio/AudioEngine.h"
#include "gui/GuiXml.h"
#include "sound/SoundControl.h"

Shield* Shield::create(XmlNode elem, eng::Node* icon) {
    Shield* s = eng::createNode<Shield>();
    if (s && !s->initWithXml(elem, icon)) return nullptr;
    return s;
}

bool Shield::initWithXml(XmlNode elem, eng::Node* icon) {
    time_ = xml_txt_float(xml_child(elem, "Time"), 2);
    scaleFactor_ = xml_txt_float(xml_child(elem, "ScaleFactor"), 1);
    snd_ = xml_txt_str(xml_child(elem, "Snd"));
    // A bare file name gets the folder: hit.wav becomes Sounds/hit.wav, while a name with a slash
    // stays as it is.
    if (!snd_.empty() && snd_.find('/') == std::string::npos) snd_ = "Sounds/" + snd_;
    if (!snd_.empty()) eng::AudioEngine::instance().preloadEffect(snd_);
    icon_ = icon;
    if (!icon_) {
        if (XmlNode ie = xml_child(elem, "Icon")) {
            icon_ = SpriteFromXml(ie);
            if (icon_) addChild(icon_.get());
        }
    }
    // Taken once here; pulse and onExit return the icon to it.
    baseScale_ = icon_ ? icon_->getScale() : 1;
    return true;
}

void Shield::pulse() {
    if (pulsing_ || !icon_) return;
    pulsing_ = true;
    // With a time of 3, base scale 0.5 and factor 1, the icon takes 1 s to reach 1.5, holds for 1
    // s and takes 1 s back to 0.5.
    float third = time_ / 3;
    eng::RefPtr<Shield> self(this);
    auto* seq = eng::Sequence::create({eng::ScaleTo::create(third, baseScale_ + scaleFactor_),
                                       eng::DelayTime::create(third), eng::ScaleTo::create(third, baseScale_),
                                       eng::CallFunc::create([self] { self->pulsing_ = false; })});
    seq->setTag(kPulseTag);
    icon_->stopActionByTag(kPulseTag);
    icon_->runAction(seq);
    if (!snd_.empty()) SoundControl::getInstance().queue(snd_);
}

void Shield::onEnter() {
    eng::Node::onEnter();
    AddEventListener(EventCastleDamaged, this);
}

void Shield::onExit() {
    RemoveAllEventListener(this);
    // A pulse cut short by leaving must not leave the icon enlarged or the flag stuck.
    if (icon_ && pulsing_) {
        icon_->stopActionByTag(kPulseTag);
        icon_->setScale(baseScale_);
    }
    pulsing_ = false;
    eng::Node::onExit();
}

bool Shield::processEvent(Event* e) {
    if (e && e->id == EventCastleDamaged) pulse();
    return false;
}
