#pragma once
// One notice for the message view: a text and an optional icon (a sprite frame name).
#include "core/Ref.h"
#include "data/Xml.h"
#include <string>

class MsgData : public eng::Ref {
public:
    static constexpr const char* kNoText = "+++ :) +++";

    MsgData(const std::string& text, const std::string& icon) : txt_(text), icon_(icon) {}
    // From a message element: "Text" (attribute "alias": a string key) and "Icon".
    explicit MsgData(XmlNode elem);
    static MsgData* create(const std::string& text, const std::string& icon);
    static MsgData* create(XmlNode elem);

    const std::string& txt() const { return txt_; }
    const std::string& icon() const { return icon_; }

private:
    std::string txt_, icon_;
};

// What the message view reads of the sender of event 107 (an earned achievement).
class AchieveMsgSource {
public:
    virtual ~AchieveMsgSource() = default;
    // The localized name; empty when it has none.
    virtual std::string msgName() const = 0;
    // A sprite frame name; empty for no icon.
    virtual std::string msgIcon() const = 0;
};
