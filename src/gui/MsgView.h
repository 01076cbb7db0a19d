#pragma once
// The message view: notice boards slide from the start point to the finish point one after
// another; the boards already shown move down a step for each new one. Listens, while on the
// screen, for event 107 (achievement earned; the sender is an AchieveMsgSource) and event 20
// (show message; the payload is a MsgData).
#include "base/Event.h"
#include "core/Ref.h"
#include "data/Xml.h"
#include "gui/MsgData.h"
#include "scene/Node.h"
#include <string>

class MsgView : public eng::Node, public EventObject {
public:
    // Tags of the board moves: a new shift replaces a running one.
    static constexpr int kShiftTag = 0x3501;
    static constexpr int kArriveTag = 0x3502;

    // From a "MsgView" element (copied: the element need not outlive the view).
    static MsgView* create(XmlNode elem);
    // From the "MsgView" element of the "gameMenu" document.
    static MsgView* create();
    ~MsgView() override;
    bool initWithXml(XmlNode elem);

    void onEnter() override;
    void onExit() override;
    bool processEvent(Event* e) override;

    // Shows a board now, moving the others down.
    void showMsg(MsgData* data);
    // Shows it now, or after the boards in front of it when one is still arriving.
    void pushMsg(MsgData* data);

    bool isBusy() const { return busy_; }
    size_t queued() const { return queue_.size(); }
    float offset() const { return offset_; }
    const eng::Vec2& startPoint() const { return start_; }
    const eng::Vec2& finishPoint() const { return finish_; }
    float moveTime() const { return moveTime_; }
    const std::string& sfx() const { return sfx_; }
    // The localized "achieveMsgFormat" made to take a text ("%@" -> "%s"); empty without one.
    const std::string& achieveFormat() const { return achieveFormat_; }

protected:
    void moveEnded();

    float offset_ = 52;
    eng::Vec2 start_, finish_;
    float moveTime_ = 0.5f, shiftTime_ = 0.5f;
    std::string sfx_, achieveFormat_;
    eng::RefArray<MsgData> queue_;
    bool busy_ = false;
    XmlNode boardDoc_ = nullptr; // our own copy of the "Board" element
};
