#pragma once
// The castle at a road's goal: a picture and a hit effect that flashes (with its sound) when
// an enemy of its road gets through. Built from a level's "Castles"/"Castle" element.
#include "base/Event.h"
#include "data/Xml.h"
#include "scene/Node.h"
#include <string>

class AnimatedNode;

class Castle : public eng::Node, public EventObject {
public:
    static constexpr int kEveryRoad = -1;

    // "pos", "Road", "Body" (a sprite-from-file element with "zorder"), "Efx" (an animated
    // sprite with "zorder", hidden until played) and "Snd" ("Sounds/" before a bare name;
    // preloaded).
    static Castle* createFromXml(XmlNode elem);
    bool initWithXml(XmlNode elem);
    // The "zorder" the level adds the castle at.
    static int zOrderOf(XmlNode elem);

    // Shows the effect, plays it once on the battle clock (staying on its last frame), hides
    // it and calls finishEfx; queues the sound. Nothing while the effect is still playing.
    void playEfx();
    void finishEfx();
    // Event 2 (enemy reached castle, {road tag, damage}): plays the effect when the road tag
    // is this castle's or the castle takes every road. Never stops the delivery.
    bool processEvent(Event* e) override;
    void onEnter() override;
    void onExit() override;

    int roadId() const { return road_; }
    bool isEfxPlaying() const { return playing_; }
    AnimatedNode* efx() const { return efx_; }
    eng::Node* body() const { return body_; }
    const std::string& sound() const { return sound_; }

private:
    int road_ = kEveryRoad;
    eng::Node* body_ = nullptr;   // a child
    AnimatedNode* efx_ = nullptr; // a child
    std::string sound_;
    bool playing_ = false;
};
