#pragma once
// A notice board: icon, background and text. Once on the screen it stays "Delay" seconds,
// fades out over "FadeTime" seconds and removes itself.
#include "data/Xml.h"
#include "scene/Node.h"

class MsgData;

class MsgBoard : public eng::NodeRGBA {
public:
    enum Tag { kIconTag = 1, kBkgTag = 2, kTextTag = 3 };

    // From a board element ("Delay", "FadeTime", "Icon" pos, "Bkg", "Desc"); the icon only
    // when the message names one.
    static MsgBoard* newFromAchieve(MsgData* data, XmlNode board);
    // With the board of the "MsgView" element of the "gameMenu" document.
    static MsgBoard* newFromAchieve(MsgData* data);
    bool initWithXml(MsgData* data, XmlNode board);

    // Passed on to the three parts.
    void setOpacity(uint8_t o) override;
    void setColor(const eng::Color3B& c) override;

    void onEnter() override;

    float delay() const { return delay_; }
    float fadeTime() const { return fadeTime_; }

protected:
    float delay_ = 2, fadeTime_ = 1;
    bool started_ = false;
};
