/*
 * Fills a message from given strings or from an XML element, where a missing "Text" gives the
 * placeholder text and an "alias" text is looked up as a key.
 */
#include "gui/MsgData.h"
#include "gui/GuiText.h"

MsgData::MsgData(XmlNode e) {
    XmlNode text = xml_child(e, "Text");
    if (text) {
        txt_ = xml_txt_str(text);
        if (xml_attr_bool(text, "alias", false)) txt_ = guiAliasText(txt_);
    } else {
        txt_ = kNoText;
    }
    icon_ = xml_txt_str(xml_child(e, "Icon"));
}

MsgData* MsgData::create(const std::string& text, const std::string& icon) {
    return eng::autoreleased(new MsgData(text, icon));
}

MsgData* MsgData::create(XmlNode elem) {
    return eng::autoreleased(new MsgData(elem));
}
