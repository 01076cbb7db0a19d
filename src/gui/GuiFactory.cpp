/*
 * Builds eng node trees from layout XML. Factory walks an element's children, has buildKind make a
 * node for each recognised kind, fills that node from its "children" element by recursion, and
 * then attaches it to the parent. Menus branch off into GUIFactory, where _parseItems resolves
 * each item's callback name against the target and passes the handler to the builder for that
 * item's element name. The target travels unchanged through the recursion, so one object answers
 * the callbacks of the whole tree. Builders write some completed file names back into the XML, so
 * a document is changed by its first build.
 */
#include "gui/GuiFactory.h"
#include "base/CALog.h"
#include "data/FS.h"
#include "gui/GuiCallbacks.h"
#include "gui/GuiText.h"
#include "gui/GuiXml.h"
#include "gui/Label.h"
#include "gui/ScreenAdapt.h"
#include "scene/Layer.h"
#include <cstring>

using eng::Color4B;
using eng::Node;
using eng::Rect;
using eng::Ref;
using eng::Size;
using eng::Vec2;

namespace {

const char* yesNo(bool b) {
    return b ? "TRUE" : "FALSE";
}

// Menus take this path instead of XMLParseNode: their scale is used as written, without
// actualScreenScale, while _parseItems has already set their position and tag.
void applyScaleRotation(XmlNode e, Node* n) {
    Vec2 s = xml_txt_point(xml_child(e, "scale"), Vec2(1, 1));
    n->setScaleX(s.x);
    n->setScaleY(s.y);
    n->setRotation(xml_txt_float(xml_child(e, "rotation"), 0));
}

// Kinds are compared case-sensitively. An unknown kind gives null, and Factory then skips that
// element together with everything under its "children".
Node* buildKind(XmlNode e, const char* kind, Ref* target) {
    if (std::strcmp(kind, "node") == 0) return XMLParseNode(e, nullptr);
    if (std::strcmp(kind, "graph") == 0) return XMLParseSprite(e);
    if (std::strcmp(kind, "label") == 0) return XMLParseLabelTTF(e);
    if (std::strcmp(kind, "menu") == 0) {
        UIMenu* m = xml_attr_bool(e, "modal", false) ? GUIFactory::ParseModalMenu(e, target)
                                                     : GUIFactory::ParseMenu(e, target);
        if (m) applyScaleRotation(e, m);
        return m;
    }
    if (std::strcmp(kind, "page") == 0) {
        // The multiplex starts out with one empty layer, and the pages found under "children" are
        // added after it. Like "layer" below, it passes noPosition as true, so "pos" is ignored
        // while scale, rotation and tag still apply.
        eng::LayerMultiplex* p = eng::LayerMultiplex::createWithLayer(eng::Layer::create());
        return p ? XMLParseNode(e, p, false, true) : nullptr;
    }
    if (std::strcmp(kind, "layer") == 0) {
        eng::Layer* l = eng::Layer::create();
        return l ? XMLParseNode(e, l, false, true) : nullptr;
    }
    if (std::strcmp(kind, "scroll") == 0) return XMLParseScroll(e, nullptr, target);
    return nullptr;
}

// Layout trees are shallow; a deeper one is a broken document.
constexpr int kMaxDepth = 64;
// Counts the Factory calls now in progress, including those made through XMLParseScroll. It is a
// plain shared int, so only one thread may build at a time.
int depth = 0;

} // namespace

// A null parent is allowed: the children are still built, with their callbacks resolved, but they
// are attached to nothing.
Node* Factory(XmlNode elem, Node* parent, Ref* target) {
    // This exit comes before the increment, so it must not lower the counter. At depth 64 the
    // parent comes back without that level's children, and the rest of the tree is still built.
    if (!elem || depth >= kMaxDepth) return parent;
    ++depth;
    for (XmlNode c = xml_child_first(elem); c; c = xml_ordered(c)) {
        Text* name = xml_name(c);
        const char* kind = name ? name->c_str() : "";
        CALog("xmlChild %s", kind);
        Node* n = buildKind(c, kind, target);
        if (!n) continue;
        // The subtree is filled before n itself is attached, so the parent receives a complete
        // child.
        Factory(xml_child(c, "children"), n, target);
        if (!parent) continue;
        // A multiplex takes its children as pages through addLayer, so "z" is not read for them.
        if (auto* pages = dynamic_cast<eng::LayerMultiplex*>(parent))
            pages->addLayer(n);
        else
            parent->addChild(n, xml_attr_int(c, "z", 0));
    }
    // Any new return added after the increment must also lower the counter, or later builds would
    // reach the depth limit too early.
    --depth;
    return parent;
}

Node* Factory(XmlNode elem, Node* parent) {
    return Factory(elem, parent, nullptr);
}

Node* XMLParseNode(XmlNode e, Node* node, bool, bool noPosition) {
    Vec2 p = xml_attr_point(e, "pos", Vec2());
    // A given node has its position overwritten even when "pos" is absent, because the point then
    // defaults to (0, 0) before it is mapped to the screen. A caller that wants to shift the node
    // must do so after this call.
    if (node) {
        if (!noPosition) node->setPosition(actualScreenPosition(p));
        Vec2 s = xml_txt_point(xml_child(e, "scale"), Vec2(1, 1));
        node->setScaleX(actualScreenScale(s.x));
        node->setScaleY(actualScreenScale(s.y));
    } else {
        node = Node::create();
        if (p.x != 0 && p.y != 0) node->setPosition(actualScreenPosition(p));
    }
    node->setRotation(xml_txt_float(xml_child(e, "rotation"), 0));
    node->setTag(xml_attr_int(e, "tag", Node::kInvalidTag));
    CALog("node positions %f, %f", double(node->getPositionX()), double(node->getPositionY()));
    return node;
}

// The sprite is returned even when no image was found; it then has no new texture but still gets
// its flip, colour and common properties. "cache" is read from the element itself, while "alias",
// "format" and "rect" come from its "file" child.
eng::Sprite* XMLParseSprite(XmlNode e, eng::Sprite* sprite) {
    eng::Sprite* s = sprite ? sprite : eng::Sprite::create();
    if (!s) return nullptr;
    XmlNode file = xml_child(e, "file");
    std::string name = xml_txt_str(file);
    if (!file) CALog("XMLParseSprite file == NULL");
    // The alias is translated first, so the translated string is what the cache and file lookups
    // below see.
    if (xml_attr_bool(file, "alias", false)) name = guiAliasText(name);
    if (name.empty()) {
        s->setTextureRect(xml_attr_rect(file, "rect", Rect()));
    } else if (xml_attr_bool(e, "cache", false)) {
        if (eng::SpriteFrame* f = GetSpriteFrameCache(name)) s->initWithSpriteFrame(f);
    } else {
        std::string path = name;
        // Only a bare name is searched for in Images and in a resolution variant; a name with a
        // slash is used exactly as written. With a 960x640 variant, "bg.png" becomes
        // "Images/bg_960x640.png" if that file exists and "Images/bg.png" if not.
        if (name.find('/') == std::string::npos) {
            std::string v = resolutionVariantName(name);
            path = "Images/" + (v != name && FS::fileExistsAtPath("Images/" + v) ? v : name);
        }
        CALog("XMLParseSprite %s", path.c_str());
        eng::Texture2D* t = texture2dWithName(path, strToTextureFormat(xml_attr_str(file, "format").c_str()));
        if (t) {
            Size ts = t->getContentSize();
            s->initWithTexture(t, xml_attr_rect(file, "rect", Rect(0, 0, ts.width, ts.height)), false);
        }
    }
    applyFlip(s, xml_txt_flip(xml_child(e, "flip"), Flip()));
    setSpriteColor4B(s, xml_txt_color4b(xml_child(e, "color"), Color4B(255, 255, 255, 255)));
    XMLParseNode(e, s);
    return s;
}

Node* XMLParseLabelTTF(XmlNode e, Label* label) {
    Node* n = label;
    if (!n) n = labelFromParts(e, "font", "text");
    if (!n) n = Node::create();
    return XMLParseNode(e, n);
}

// The view is widened by delta on both sides and then moved left by delta, so its content area
// stays centred on the layout's place. With a size of 300 and a delta of 20 it becomes 340 wide
// and starts 20 further left.
eng::ScrollView* XMLParseScroll(XmlNode e, eng::ScrollView* view, Ref* target) {
    float delta = getGlobalDeltaPosition().x;
    Size size = xml_attr_size(e, "size", Size());
    size.width += 2 * delta;
    // The children are built into a throwaway node, and only the first becomes the scroll content.
    // The others are released along with temp.
    eng::RefPtr<Node> temp(Node::create());
    Factory(e, temp.get(), target);
    eng::RefPtr<Node> content;
    if (!temp->getChildren().empty()) {
        // The RefPtr must take hold before removeFromParent, which drops the reference held by the
        // parent.
        content = temp->getChildren().front();
        content->removeFromParent();
    }
    if (!view) view = eng::ScrollView::create(size, content.get());
    if (!view) return nullptr;
    // A view passed in by the caller has not seen the size or the content yet, so both are set
    // here. Without content its container stays as it was.
    view->setViewSize(size);
    if (content && view->getContainer() != content.get()) view->setContainer(content.get());
    bool h = xml_attr_bool(e, "horizontal", false);
    bool v = xml_attr_bool(e, "vertical", false);
    // Equal flags mean both directions, so an element that names neither "horizontal" nor
    // "vertical" scrolls freely.
    view->setDirection(h == v ? eng::ScrollDirection::Both
                              : (h ? eng::ScrollDirection::Horizontal : eng::ScrollDirection::Vertical));
    view->setBounceable(xml_attr_bool(e, "bounces", true));
    float zoom = xml_txt_point(xml_child(e, "scale"), Vec2(1, 1)).x;
    // Equal limits pin the zoom to a single value.
    view->setMinScale(zoom);
    view->setMaxScale(zoom);
    XMLParseNode(e, view);
    // This has to follow XMLParseNode, which sets the position afresh and would wipe out the
    // shift.
    view->setPositionX(view->getPositionX() - delta);
    return view;
}

// --- menus --------------------------------------------------------------------------------

UIMenu* GUIFactory::ParseMenu(XmlNode e, Ref* target) {
    UIMenu* m = UIMenu::create();
    if (m) _parseItems(m, e, target);
    return m;
}

ModalMenu* GUIFactory::ParseModalMenu(XmlNode e, Ref* target) {
    ModalMenu* m = ModalMenu::create();
    if (m) _parseItems(m, e, target);
    return m;
}

// Reads the "Items" child in xml_ordered order. An item whose element name is not matched below,
// or whose builder returns null, is skipped and the rest go on. Position and tag are set on the
// menu itself at the end, the position without screen mapping.
void GUIFactory::_parseItems(UIMenu* menu, XmlNode e, Ref* target) {
    if (!menu) return;
    for (XmlNode c = xml_child_first(xml_child(e, "Items")); c; c = xml_ordered(c)) {
        std::string cb = xml_txt_str(xml_child(c, "Callback"));
        CALog("CALLBACK %s", cb.c_str());
        // An unresolved callback gives an empty handler, and the item is still built with it. The
        // builders receive a copy, so the log lines further down can still test this one.
        eng::MenuHandler handler = GuiCallbacks::resolve(target, cb);
        int tag = xml_attr_int(c, "tag", 0);
        int z = xml_attr_int(c, "z", 0);
        Text* nameText = xml_name(c);
        std::string name = nameText ? nameText->str() : std::string();
        eng::MenuItem* item = nullptr;
        if (name == "Button") {
            item = ButtonFromXml(c, target, handler);
        } else if (name == "ScaleButton") {
            item = ScaleButton(c, target, handler);
        } else if (name == "ScaleLabelButton") {
            CALog("NEW BUTTON SELECTOR IS NULL? %s TARGET IS NULL? %s", yesNo(!handler), yesNo(!target));
            item = ScaleLabelButton(c, target, handler);
        } else if (name == "FontButton") {
            item = FontButton(c, target, handler);
        } else if (name == "Slider") {
            item = SliderFromXml(c, target, handler);
        }
        if (!item) continue;
        CALog("ITEM IS NULL? %s SELECTOR IS NULL? %s TARGET IS NULL? %s", yesNo(false), yesNo(!handler),
              yesNo(!target));
        menu->addChild(item, z, tag);
    }
    menu->setPosition(xml_attr_point(e, "pos", Vec2()));
    menu->setTag(xml_attr_int(e, "tag", 0));
}

namespace {

// Looks only for a named sprite frame and never for an image file. An empty or absent element
// gives null, which leaves that state of the button without a sprite.
eng::Sprite* frameSprite(XmlNode e) {
    std::string name = xml_txt_str(e);
    return name.empty() ? nullptr : eng::Sprite::createWithSpriteFrameName(name);
}

void placeItem(eng::MenuItem* item, XmlNode e) {
    item->setPosition(xml_attr_point(e, "pos", Vec2()));
}

// "Label" with its "offset", and the per-state colours of "Color".
template <class B> void parseFace(B* b, XmlNode e) {
    // Without a label the function ends early, so "Color" has no effect on its own.
    XmlNode le = xml_child(e, "Label");
    ::Label* l = ::LabelFromXml(le);
    if (!l) return;
    // The label's own colour and opacity stand in for states that "Color" leaves out. With a label
    // of (255, 0, 0, 128) and only "Disabled" given, Normal and Selected both use (255, 0, 0,
    // 128).
    Color4B own(l->getColor().r, l->getColor().g, l->getColor().b, l->getOpacity());
    XmlNode colors = xml_child(e, "Color");
    b->setLabelOffset(xml_attr_point(le, "offset", Vec2()));
    b->setNormalColor(xml_txt_color4b(xml_child(colors, "Normal"), own));
    b->setSelectedColor(xml_txt_color4b(xml_child(colors, "Selected"), own));
    b->setDisableColor(xml_txt_color4b(xml_child(colors, "Disabled"), own));
    b->setLabel(l);
}

void scaleImage(Node* n, Vec2 s) {
    if (!n) return;
    n->setScaleX(s.x);
    n->setScaleY(s.y);
}

} // namespace

Button* GUIFactory::ButtonFromXml(XmlNode e, Ref* target, eng::MenuHandler handler) {
    Button* b = Button::itemWithNormalSprite(
        frameSprite(xml_child(e, "Normal")), frameSprite(xml_child(e, "Selected")),
        frameSprite(xml_child(e, "Disabled")), target, std::move(handler));
    if (!b) return nullptr;
    placeItem(b, e);
    ParseSfx(b, e);
    return b;
}

UIScaleButton* GUIFactory::ScaleButton(XmlNode e, Ref* target, eng::MenuHandler handler) {
    UIScaleButton* b = UIScaleButton::itemWithNormalSprite(
        frameSprite(xml_child(e, "Normal")), frameSprite(xml_child(e, "Selected")),
        frameSprite(xml_child(e, "Disabled")), target, std::move(handler));
    if (!b) return nullptr;
    placeItem(b, e);
    ParseSfx(b, e);
    ParseScale(b, e);
    return b;
}

UIScaleLabelButton* GUIFactory::ScaleLabelButton(XmlNode e, Ref* target, eng::MenuHandler handler) {
    XmlNode ne = xml_child(e, "Normal");
    XmlNode se = xml_child(e, "Selected");
    eng::Sprite* normal = createSprWithXml(ne);
    // When "Selected" is missing, the normal image is built a second time rather than shared,
    // since a node can have only one parent. A missing "Disabled" has no such fallback.
    eng::Sprite* selected = createSprWithXml(se ? se : ne);
    eng::Sprite* disabled = createSprWithXml(xml_child(e, "Disabled"));
    // The scale on "Normal" applies to all three states; a "scale" on the other two elements is
    // not read.
    Vec2 scale = xml_attr_point(ne, "scale", Vec2(1, 1));
    scaleImage(normal, scale);
    scaleImage(selected, scale);
    scaleImage(disabled, scale);
    UIScaleLabelButton* b =
        UIScaleLabelButton::itemWithNormalSprite(normal, selected, disabled, target, std::move(handler));
    if (!b) return nullptr;
    if (normal) {
        Size s = normal->getContentSize();
        // Scaling a sprite does not change its reported content size, so the button's size is
        // worked out here. A 200x80 image at scale 0.5 gives a 100x40 button.
        b->setContentSize(Size(s.width * scale.x, s.height * scale.y));
    }
    Factory(xml_child(e, "children"), b, target);
    parseFace(b, e);
    placeItem(b, e);
    ParseSfx(b, e);
    ParseScale(b, e);
    return b;
}

UIScaleLabelToggleButton* GUIFactory::ScaleLabelToggleButton(XmlNode e, Ref* target,
                                                             eng::MenuHandler handler) {
    XmlNode ne = xml_child(e, "Normal");
    XmlNode de = xml_child(e, "Disabled");
    std::vector<eng::MenuItem*> states;
    // The order fixes the state indexes: normal first, then disabled. Each state needs two
    // separate sprites of the same image, one for its normal and one for its pressed look.
    for (XmlNode img : {ne, de})
        if (eng::MenuItemSprite* s =
                eng::MenuItemSprite::create(createSprWithXml(img), createSprWithXml(img)))
            states.push_back(s);
    UIScaleLabelToggleButton* b =
        UIScaleLabelToggleButton::createWithTarget(target, std::move(handler), states);
    if (!b) return nullptr;
    parseFace(b, e);
    placeItem(b, e);
    ParseSfx(b, e);
    ParseScale(b, e);
    return b;
}

GUIFontButton* GUIFactory::FontButton(XmlNode e, Ref* target, eng::MenuHandler handler) {
    // The button element itself holds "Font" and "Text". The leading :: is needed because
    // GUIFactory has its own LabelFromXml, which hides the global one inside its methods.
    GUIFontButton* b = GUIFontButton::create(::LabelFromXml(e), target, std::move(handler));
    if (!b) return nullptr;
    placeItem(b, e);
    ParseSfx(b, e);
    ParseScale(b, e);
    return b;
}

eng::MenuItemLabel* GUIFactory::LabelFromXml(XmlNode e, Ref* target, eng::MenuHandler handler) {
    eng::MenuItemLabel* item = eng::MenuItemLabel::create(::LabelFromXml(e), target, std::move(handler));
    if (item) placeItem(item, e);
    return item;
}

Slider* SliderFromXml(XmlNode e, Ref* target, eng::MenuHandler handler) {
    XmlNode thumb = xml_child(e, "Thumb");
    // The normal thumb is the one required part. It is tested before the background name is
    // rewritten, so a refused slider leaves the XML untouched.
    eng::Sprite* normal = createSprWithXml(xml_child(thumb, "Normal"));
    if (!normal) return nullptr;
    XmlNode bkgElem = xml_child(e, "Bkg");
    std::string bkgName = xml_txt_str(bkgElem);
    // A bare name gets its folder written into the document before createSprWithXml reads it:
    // "bar.png" becomes "Images/bar.png". On a second build the slash prevents another prefix.
    if (!bkgName.empty() && bkgName.find('/') == std::string::npos)
        xml_set_txt(bkgElem, ("Images/" + bkgName).c_str());
    Slider* s = Slider::create(target, std::move(handler));
    if (!s) return nullptr;
    s->setHorizontal(xml_attr_bool(e, "horizontal", true));
    s->setBkg(createSprWithXml(bkgElem));
    s->setNormalThumb(normal);
    s->setSelectedThumb(createSprWithXml(xml_child(thumb, "Selected")));
    s->setDisabledThumb(createSprWithXml(xml_child(thumb, "Disabled")));
    // Without "size" the slider keeps the size it has at this point, after the background and
    // thumbs were set.
    s->setContentSize(xml_attr_size(e, "size", s->getContentSize()));
    float border = xml_attr_float(e, "border", 0);
    s->setBorderLeft(border);
    s->setBorderRight(border);
    s->setOffsetY(xml_attr_float(e, "offsetY", 0));
    s->setValue(0);
    placeItem(s, e);
    return s;
}

void ParseSfx(GUISound* item, XmlNode e) {
    if (!item) return;
    XmlNode sfx = xml_child(e, "Sfx");
    // An absent "Sfx" leaves the item's sound as it is, while a present but empty one sets an
    // empty name.
    if (!sfx) return;
    std::string name = xml_txt_str(sfx);
    if (!name.empty() && name.find('/') == std::string::npos) {
        name = "Sounds/" + name;
        xml_set_txt(sfx, name.c_str());
    }
    item->setSfx(name);
}

// Both values are set even when "ScaleFactor" is absent, so the defaults replace whatever the item
// was created with.
void ParseScale(GUIScale* item, XmlNode e) {
    if (!item) return;
    XmlNode sf = xml_child(e, "ScaleFactor");
    item->setScaleFactor(xml_txt_float(sf, 1.2f));
    item->setScaleTime(xml_attr_float(sf, "time", 0.05f));
}
