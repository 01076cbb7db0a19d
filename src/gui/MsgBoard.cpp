/*
 * Assembles a notice board from a message and a board element, then runs its lifetime as one
 * action sequence. Construction reads the timings and adds icon, background and text as tagged
 * children. The first onEnter starts the wait, the fade and the removal, so the timings must be
 * set before the board enters the stage. Colour and opacity set on the board are handed on to the
 * children that support them.
 */
#include "gui/MsgBoard.h"
#include "actions/Actions.h"
#include "data/XmlDB.h"
#include "gui/GuiXml.h"
#include "gui/MsgData.h"

MsgBoard* MsgBoard::newFromAchieve(MsgData* data, XmlNode board) {
    auto* b = new MsgBoard();
    b->init();
    b->initWithXml(data, board);
    return eng::autoreleased(b);
}

MsgBoard* MsgBoard::newFromAchieve(MsgData* data) {
    XmlNode view = xml_child(XmlDB::getInstance()->getDoc(XmlDBGameMenu), "MsgView");
    return newFromAchieve(data, xml_child(view, "Board"));
}

bool MsgBoard::initWithXml(MsgData* data, XmlNode board) {
    delay_ = xml_txt_float(xml_child(board, "Delay"), 2);
    fadeTime_ = xml_txt_float(xml_child(board, "FadeTime"), 1);

    // Null data is allowed: the board then has no icon and an empty text.
    std::string icon = data ? data->icon() : std::string();
    if (!icon.empty()) {
        if (eng::Sprite* s = createSprite(icon)) {
            s->setPosition(xml_attr_point(xml_child(board, "Icon"), "pos", eng::Vec2()));
            addChild(s, 1, kIconTag);
        }
    }

    XmlNode bkg = xml_child(board, "Bkg");
    XmlNode file = xml_child_first(bkg);
    std::string name = xml_txt_str(file);
    // A bare "board.png" is stored back as "Images/board.png"; its slash keeps the next board
    // built from this element from adding the folder again.
    if (!name.empty() && name.find('/') == std::string::npos)
        xml_set_txt(file, ("Images/" + name).c_str()); // once: the element keeps the full name
    if (eng::Sprite* s = SpriteFromXml(bkg)) addChild(s, 2, kBkgTag);

    _LabelDef def = CreateLabelDef();
    ParseLabelDef(xml_child(board, "Desc"), &def);
    Text* text = Text::create(data ? data->txt() : std::string());
    // The definition holds a counted reference to its text, so the new one is retained and the
    // parsed one released before the swap.
    text->retain();
    if (def.text) def.text->release();
    def.text = text;
    if (eng::LabelTTF* l = CreateLabel(def)) addChild(l, 3, kTextTag);
    LabelDefFree(&def);
    return true;
}

void MsgBoard::setOpacity(uint8_t o) {
    NodeRGBA::setOpacity(o);
    for (eng::Node* c : children_)
        if (auto* rgba = dynamic_cast<eng::RGBAProtocol*>(c)) rgba->setOpacity(o);
}

void MsgBoard::setColor(const eng::Color3B& c) {
    NodeRGBA::setColor(c);
    for (eng::Node* n : children_)
        if (auto* rgba = dynamic_cast<eng::RGBAProtocol*>(n)) rgba->setColor(c);
}

void MsgBoard::onEnter() {
    NodeRGBA::onEnter();
    // A board can enter the stage again, and without this flag a second countdown would be
    // started.
    if (started_) return;
    started_ = true;
    runAction(eng::Sequence::create(
        {eng::DelayTime::create(delay_), eng::FadeOut::create(fadeTime_), eng::RemoveSelf::create()}));
}
