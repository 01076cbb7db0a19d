/*
 * Turns achievement and message events into notice boards and moves them through a stack. Events
 * go through pushMsg, which shows a message at once or queues it while a board is arriving.
 * showMsg shifts the boards on display, starts the new one and sets busy_; the end of that arrival
 * calls moveEnded, which clears the flag and shows the next in the queue. Listeners are registered
 * on entering the stage and removed on leaving it.
 */
#include "gui/MsgView.h"
#include "actions/Actions.h"
#include "base/EventMng.h"
#include "audio/AudioEngine.h"
#include "data/StringsFormat.h"
#include "data/XmlDB.h"
#include "gui/GuiText.h"
#include "gui/MsgBoard.h"
#include "gui/Scene.h"
#include "scene/Director.h"
#include <vector>

namespace {
constexpr const char* kAchieveFormatKey = "achieveMsgFormat";
} // namespace

MsgView* MsgView::create(XmlNode elem) {
    auto* v = new MsgView();
    v->init();
    v->initWithXml(elem);
    return eng::autoreleased(v);
}

MsgView* MsgView::create() {
    return create(xml_child(XmlDB::getInstance()->getDoc(XmlDBGameMenu), "MsgView"));
}

MsgView::~MsgView() {
    xml_free(boardDoc_);
}

bool MsgView::initWithXml(XmlNode e) {
    offset_ = xml_txt_float(xml_child(e, "Offset"), 52);
    start_ = xml_txt_point(xml_child(e, "Start"), eng::Vec2());
    finish_ = xml_txt_point(xml_child(e, "Finish"), eng::Vec2());
    float h = eng::Director::instance().getWinSize().height;
    // On screens taller than 1000 the finish point drops by the extra height, converted to the
    // view's own scale: height 1200 at scale 0.5 lowers it by 400. The zero test guards the
    // division.
    if (h > 1000 && getScale() != 0) finish_.y -= (h - 1000) / getScale();
    moveTime_ = shiftTime_ = xml_txt_float(xml_child(e, "Time"), 0.5f);

    // The sheets of the icons its boards show (the medals), whatever screen it is on.
    for (XmlNode a = xml_child(xml_child(e, "Assets"), "Atlas"); a; a = xml_next(a))
        loadSceneAtlas(atlasPathOf(a));

    sfx_ = xml_txt_str(xml_child(e, "Sfx"));
    if (!sfx_.empty() && sfx_.find('/') == std::string::npos) sfx_ = "Sounds/" + sfx_;
    if (!sfx_.empty()) eng::AudioEngine::instance().preloadEffect(sfx_);

    std::string fmt = guiAliasText(kAchieveFormatKey);
    // A lookup that hands back the key itself counts as untranslated; with the format empty,
    // processEvent shows the bare name.
    if (fmt == kAchieveFormatKey) fmt.clear(); // no translation: no format
    size_t at = fmt.find('@');
    if (at != std::string::npos) fmt[at] = 's';
    achieveFormat_ = fmt;

    xml_free(boardDoc_);
    boardDoc_ = nullptr;
    if (XmlNode board = xml_child(e, "Board")) {
        // Writing the element out and parsing it again gives a separate document, so later boards
        // do not depend on the caller's one. The destructor frees it, and a repeated init frees
        // the old copy first.
        std::string copy = xml_toxml_string(board);
        boardDoc_ = xml_parse_buffer(copy.data(), copy.size());
    }
    return true;
}

void MsgView::onEnter() {
    eng::Node::onEnter();
    AddEventListener(EventAchievementEarned, this);
    AddEventListener(EventShowMessage, this);
}

void MsgView::onExit() {
    RemoveAllEventListener(this);
    eng::Node::onExit();
}

bool MsgView::processEvent(Event* e) {
    if (!e) return false;
    if (e->id == EventAchievementEarned) {
        auto* src = dynamic_cast<AchieveMsgSource*>(e->sender);
        if (!src) return false;
        std::string name = src->msgName();
        std::string text = name.empty() || achieveFormat_.empty() ? name : formatText(achieveFormat_, name);
        pushMsg(MsgData::create(text, src->msgIcon()));
    } else if (e->id == EventShowMessage) {
        pushMsg(static_cast<MsgData*>(e->data));
    }
    return false;
}

void MsgView::pushMsg(MsgData* data) {
    if (!data) return;
    if (busy_)
        queue_.push_back(data);
    else
        showMsg(data);
}

void MsgView::showMsg(MsgData* data) {
    if (!data) return;
    eng::RefPtr<MsgData> keep(data);
    std::vector<eng::Node*> boards;
    for (eng::Node* c : children_)
        if (dynamic_cast<MsgBoard*>(c)) boards.push_back(c);
    // Oldest first, so the oldest goes lowest.
    float n = float(boards.size());
    // With three boards and an offset of 52 the oldest moves to 156 below the finish point, the
    // next to 104 and the latest to 52, leaving the finish point itself to the new board.
    for (eng::Node* b : boards) {
        b->stopActionByTag(kShiftTag);
        // Stopping an arrival also cancels its moveEnded call; the arrival started below for the
        // new board clears busy_ instead.
        b->stopActionByTag(kArriveTag); // still arriving: it shifts from where it is
        eng::Action* shift = eng::MoveTo::create(shiftTime_, finish_ - eng::Vec2(0, n * offset_));
        shift->setTag(kShiftTag);
        b->runAction(shift);
        n -= 1;
    }

    MsgBoard* board = MsgBoard::newFromAchieve(data, boardDoc_);
    board->setPosition(start_);
    addChild(board);
    busy_ = true;
    eng::Action* arrive = eng::Sequence::create(
        {eng::MoveTo::create(moveTime_, finish_), eng::CallFunc::create(this, &MsgView::moveEnded)});
    arrive->setTag(kArriveTag);
    board->runAction(arrive);
    if (!sfx_.empty()) eng::AudioEngine::instance().playEffect(sfx_);
}

void MsgView::moveEnded() {
    busy_ = false;
    if (queue_.empty()) return;
    // The reference is taken before the entry leaves the queue, since the queue may hold the last
    // one.
    eng::RefPtr<MsgData> next(queue_.front());
    queue_.removeAt(0);
    showMsg(next.get());
}
