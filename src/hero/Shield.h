#pragma once
// The HUD's castle-shield icon pulse: each time the castle is hit the icon grows, holds and
// shrinks back, and a sound plays. A hit during a pulse does not restart it.
#include "base/Event.h"
#include "data/Xml.h"
#include "scene/Node.h"
#include <string>

class Shield : public eng::Node, public EventObject {
public:
    static constexpr int kPulseTag = 0x5417;

    // From the "Shield" element ("Time", "ScaleFactor", "Snd"); the icon is the node that
    // pulses (not owned: it lives in the HUD), or, without one, the element's "Icon" sprite,
    // which becomes this node's child.
    static Shield* create(XmlNode elem, eng::Node* icon);
    bool initWithXml(XmlNode elem, eng::Node* icon);

    void pulse();
    bool isPulsing() const { return pulsing_; }
    float getTime() const { return time_; }
    float getScaleFactor() const { return scaleFactor_; }
    const std::string& getSnd() const { return snd_; }
    eng::Node* getIcon() const { return icon_.get(); }

    void onEnter() override;
    void onExit() override;
    // Event 1 (castle damaged): a pulse.
    bool processEvent(Event* e) override;

private:
    eng::RefPtr<eng::Node> icon_;
    float time_ = 2;
    float scaleFactor_ = 1;
    float baseScale_ = 1;
    std::string snd_;
    bool pulsing_ = false;
};
