/*
 * Fills a strip's settings from the children of an XML element. Each field starts at its default
 * from the class, and its present value is handed to the reader as the fallback, so a layout needs
 * to list just the values it changes.
 */
#include "gui/ScrollCfg.h"

NewScrollCfg* NewScrollCfg::create() {
    return eng::autoreleased(new NewScrollCfg());
}

NewScrollCfg* NewScrollCfg::create(XmlNode elem) {
    NewScrollCfg* c = create();
    c->initWithXml(elem);
    return c;
}

void NewScrollCfg::initWithXml(XmlNode e) {
    // Without an element nothing is touched, so create() still returns a usable configuration.
    if (!e) return;
    horizontal = xml_txt_bool(xml_child(e, "Horizontal"), horizontal);
    itemSize = xml_txt_size(xml_child(e, "ItemSize"), itemSize);
    itemBorder = xml_txt_float(xml_child(e, "ItemBorder"), itemBorder);
    itemScale = xml_txt_float(xml_child(e, "ItemScale"), itemScale);
    movedTime = xml_txt_float(xml_child(e, "MovedTime"), movedTime);
    minSpeed = xml_txt_float(xml_child(e, "MinSpeed"), minSpeed);
    maxSpeed = xml_txt_float(xml_child(e, "MaxSpeed"), maxSpeed);
    damping = xml_txt_float(xml_child(e, "Damping"), damping);
    shortTouchLen = xml_txt_float(xml_child(e, "ShortTouchLen"), shortTouchLen);
    clickingError = xml_txt_float(xml_child(e, "ClickingError"), clickingError);
    contentSize = xml_txt_size(xml_child(e, "ContentSize"), contentSize);
    position = xml_txt_point(xml_child(e, "Position"), position);
    offcetItem = xml_txt_int(xml_child(e, "offcetItem"), offcetItem);
}
