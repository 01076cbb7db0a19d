/*
 * Turns XML elements into scene nodes and checks what comes out, from whole layouts down to single
 * images and attribute values. For the layout tests the fixture writes an image, cuts two sprite
 * frames from it and loads the tree, then build() passes that tree to Factory with an optional
 * callback target and the test inspects the nodes. Two kinds of state outlive a single call: the
 * XML text, which some builders rewrite in place, and global settings such as the frame size,
 * which has to be set before the nodes are built. The last tests need no layout and run tables of
 * inputs through the screen size, texture format and alignment helpers.
 */
#include "GuiTest.h"
#include "data/Stringss.h"
#include "gui/GuiCallbacks.h"
#include "gui/GuiFactory.h"
#include "gui/GuiXml.h"
#include "gui/Label.h"
#include "gui/ScreenAdapt.h"
#include "support/TestLog.h"
#include <typeinfo>

using namespace eng;

namespace {

// Two screens that both answer "cbPlay:", and a subclass that registers nothing itself.
class CampaignTarget : public Node {
public:
    // Handlers append rather than assign, so the text shows which ones ran, how often and in what
    // order.
    std::string log;
    // The sender's tag goes into the log to prove that the pressed item itself is passed on. The
    // static cast requires every sender to be a Node.
    void cbPlay(Ref* sender) {
        log += "campaign.play(" + std::to_string(static_cast<Node*>(sender)->getTag()) + ");";
    }
    void cbBack(Ref*) { log += "campaign.back;"; }
};
class LevelTarget : public Node {
public:
    std::string log;
    void cbPlay(Ref*) { log += "level.play;"; }
};
// Inherits cbPlay as a member, but its typeid differs from LevelTarget's, so a lookup by exact
// class finds nothing for it.
class LevelTargetChild : public LevelTarget {};

// An entry is keyed by class and name together, which lets two classes register "cbPlay:" without
// one replacing the other.
GUI_CALLBACK(CampaignTarget, "cbPlay:", cbPlay)
GUI_CALLBACK(CampaignTarget, "cbBack:", cbBack)
GUI_CALLBACK(LevelTarget, "cbPlay:", cbPlay)

std::string kindOf(Node* n) {
    if (!n) return "none";
    // dynamic_cast also accepts subclasses, so a kind has to be tested before any of its bases.
    // With "layer" first, every kind that derives from Layer would be reported as a layer.
    if (dynamic_cast<ModalMenu*>(n)) return "modal";
    if (dynamic_cast<UIMenu*>(n)) return "menu";
    if (dynamic_cast<ScrollView*>(n)) return "scroll";
    if (dynamic_cast<LayerMultiplex*>(n)) return "page";
    if (dynamic_cast<Layer*>(n)) return "layer";
    if (dynamic_cast<Label*>(n)) return "label";
    if (dynamic_cast<eng::Sprite*>(n)) return "graph";
    // Only an exact Node is called "node". Any other unlisted class yields its own type name, so
    // an unexpected kind shows up in the comparison instead of passing as a plain node.
    return typeid(*n) == typeid(Node) ? "node" : typeid(*n).name();
}

// A snapshot of what a layout element sets on its node. Rows are filled by position in braces, so
// the field order must match both rowOf and the expected tables.
struct Row {
    int tag;
    std::string kind;
    Vec2 pos;
    float sx, sy, rot;
    int z;
    // Floats are compared exactly. That holds for the scales used here, such as 0.5 and 0.25,
    // which binary floats represent without rounding.
    bool operator==(const Row& o) const {
        return tag == o.tag && kind == o.kind && pos == o.pos && sx == o.sx && sy == o.sy && rot == o.rot &&
               z == o.z;
    }
};
// GoogleTest prints rows through this operator when a comparison fails. The third expected row
// reads {3 layer (0,0) s0.5,0.25 r0 z0}.
std::ostream& operator<<(std::ostream& os, const Row& r) {
    return os << "{" << r.tag << " " << r.kind << " (" << r.pos.x << "," << r.pos.y << ") s" << r.sx << ","
              << r.sy << " r" << r.rot << " z" << r.z << "}";
}
// The node must not be null: its tag is read directly, so the "none" answer of kindOf is no help
// here.
Row rowOf(Node* n) {
    return {n->getTag(),    kindOf(n),        n->getPosition(), n->getScaleX(),
            n->getScaleY(), n->getRotation(), n->getZOrder()};
}

// Shared setup for the layout tests: one small image, two frames cut from it and the parsed tree.
class LayoutFactory : public GuiTest {
protected:
    // The order matters: the base setup comes first, the image must be on disk before the texture
    // cache loads it, and the frames need that texture.
    void SetUp() override {
        GuiTest::SetUp();
        writePng("Images/solid.png", 32, 8);
        Texture2D* t = TextureCache::instance().addImage("Images/solid.png");
        // Both frames fit side by side in the 32 x 8 image, covering x 0 to 12 and 12 to 24. Their
        // 12 x 6 size differs from the whole image, so a test can tell a frame from the full
        // picture by its size.
        SpriteFrameCache::instance().addSpriteFrame(SpriteFrame::create(t, Rect(0, 0, 12, 6)),
                                                    "f_normal.png");
        SpriteFrameCache::instance().addSpriteFrame(SpriteFrame::create(t, Rect(12, 0, 12, 6)), "f_sel.png");
        // A fatal failure during setup makes GoogleTest skip the test body, so the tests can use
        // tree_ without checking it.
        tree_ = xml_child(fixture("gui/layout.xml"), "Tree");
        ASSERT_NE(tree_, nullptr);
    }
    // Makes a fresh root on each call but reads the same tree_, so text rewritten by one build is
    // what the next one sees. Factory must return the very parent it was given. A null target
    // builds the layout with nobody to receive callbacks.
    Node* build(Ref* target) {
        Node* root = Node::create();
        EXPECT_EQ(Factory(tree_, root, target), root);
        return root;
    }
    XmlNode tree_ = nullptr;
};

TEST_F(LayoutFactory, EveryKindTakesItsPositionScaleTagAndZ) {
    Node* root = build(nullptr);
    std::vector<Row> expected = {
        {1, "node", {0, 0}, 1, 1, 0, 0},         // one zero coordinate: no position
        {2, "node", {100, 5}, 1, 1, 30, 3},      // "node" reads no scale
        {3, "layer", {0, 0}, 0.5f, 0.25f, 0, 0}, // layers ignore "pos"
        {4, "node", {10, 20}, 2, 3, 45, -2},     // a label without text
        {5, "label", {300, 200}, 1, 1, 0, 2},
        {6, "graph", {50, 60}, 1, 2, 0, -1},
        {7, "graph", {0, 0}, 1, 1, 0, 0},
        {16, "graph", {2, 2}, 1, 1, 0, 0}, // no "file": a sprite without texture
        {8, "page", {0, 0}, 1, 1, 0, 0},
        {10, "node", {1, 1}, 1, 1, 0, 0},
        {13, "menu", {12, 34}, 1, 1, 0, 0},
        {0, "modal", {0, 0}, 1, 1, 0, 0},
        {15, "scroll", {100, 50}, 0.5f, 0.5f, 0, 0},
    };
    // Comparing whole lists makes a missing, extra or reordered child fail. Children stay in the
    // order they were added, not sorted by z: tag 2 with z 3 comes before tag 3 with z 0.
    std::vector<Row> got;
    for (Node* n : root->getChildren())
        got.push_back(rowOf(n));
    EXPECT_EQ(got, expected);
}

TEST_F(LayoutFactory, KindContents) {
    Node* root = build(nullptr);

    // The cast gives null both for an absent tag and for a node of another class, so the one
    // assertion covers both cases.
    auto* label = dynamic_cast<Label*>(root->getChildByTag(5));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "Hi");
    EXPECT_EQ(label->getFontName(), "Fonts/DejaVuSans.ttf");
    EXPECT_EQ(label->getFontSize(), 20);
    EXPECT_EQ(label->getHorizontalAlignment(), TextHAlign::Left);
    EXPECT_EQ(label->getDimensions(), Size(200, 40));
    EXPECT_EQ(label->getColor(), Color3B(10, 20, 30));
    EXPECT_EQ(label->getOpacity(), 128);
    EXPECT_EQ(label->getShadowOffset(), Vec2(2, -2));

    auto* g = dynamic_cast<eng::Sprite*>(root->getChildByTag(6));
    ASSERT_NE(g, nullptr);
    ASSERT_NE(g->getTexture(), nullptr);
    EXPECT_EQ(g->getTextureRect(), Rect(8, 0, 16, 8));
    EXPECT_TRUE(g->isFlipX());
    EXPECT_FALSE(g->isFlipY());
    EXPECT_EQ(g->getColor(), Color3B(255, 0, 0));
    EXPECT_EQ(g->getOpacity(), 128);

    auto* bare = dynamic_cast<eng::Sprite*>(root->getChildByTag(7));
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->getTexture(), nullptr);
    // There is no texture to take a size from, so the sprite must carry 30 x 10 by itself.
    EXPECT_EQ(bare->getContentSize(), Size(30, 10));

    auto* pages = dynamic_cast<LayerMultiplex*>(root->getChildByTag(8));
    ASSERT_NE(pages, nullptr);
    // Fatal on a mismatch, because pages 1 and 2 are fetched by index right after.
    ASSERT_EQ(pages->getPageCount(), 3u);
    EXPECT_EQ(pages->getPage(1)->getTag(), 81);
    EXPECT_EQ(pages->getPage(2)->getTag(), 82);

    Node* outer = root->getChildByTag(10);
    ASSERT_EQ(outer->getChildrenCount(), 2u);
    EXPECT_EQ(outer->getChildByTag(11)->getPosition(), Vec2(5, 5));
    auto* cached = dynamic_cast<eng::Sprite*>(outer->getChildByTag(12));
    ASSERT_NE(cached, nullptr);
    // This is the area of "f_normal.png" registered in SetUp, which shows that the sprite came
    // from the frame cache and not from a whole image.
    EXPECT_EQ(cached->getTextureRect(), Rect(0, 0, 12, 6));
}

TEST_F(LayoutFactory, MenuItemsByKindTagAndZ) {
    Node* root = build(nullptr);
    auto* menu = dynamic_cast<UIMenu*>(root->getChildByTag(13));
    ASSERT_NE(menu, nullptr);
    std::vector<std::pair<int, std::string>> items;
    for (Node* n : menu->getChildren()) {
        // The narrower class is asked first; a scale label button that is also a Button would
        // otherwise be listed as "Button".
        std::string k = dynamic_cast<UIScaleLabelButton*>(n) ? "ScaleLabelButton"
                        : dynamic_cast<Button*>(n)           ? "Button"
                        : dynamic_cast<GUIFontButton*>(n)    ? "FontButton"
                        : dynamic_cast<Slider*>(n)           ? "Slider"
                                                             : "?";
        items.push_back({n->getTag(), k + " z" + std::to_string(n->getZOrder())});
    }
    // "Label" is no item kind, and a slider without a normal thumb is never built.
    std::vector<std::pair<int, std::string>> expected = {
        {1, "Button z2"}, {3, "ScaleLabelButton z0"}, {4, "FontButton z1"}, {5, "Slider z0"}};
    EXPECT_EQ(items, expected);

    auto* b = dynamic_cast<Button*>(menu->getChildByTag(1));
    EXPECT_EQ(b->getPosition(), Vec2(10, 10));
    EXPECT_NE(b->getNormalImage(), nullptr);
    EXPECT_NE(b->getSelectedImage(), nullptr);
    EXPECT_EQ(b->getDisabledImage(), nullptr); // names no frame

    auto* slb = dynamic_cast<UIScaleLabelButton*>(menu->getChildByTag(3));
    EXPECT_EQ(slb->sfx(), "Sounds/click.ogg");
    // The f suffix is needed: 1.2 as a double is not equal to the same number rounded to float.
    EXPECT_EQ(slb->scaleFactor(), 1.2f);
    EXPECT_EQ(slb->scaleTime(), 0.05f);
    EXPECT_EQ(slb->getContentSize(), Size(64, 8));
    ASSERT_NE(slb->getLabel(), nullptr);
    EXPECT_EQ(slb->getLabelOffset(), Vec2(4, 2));
    EXPECT_EQ(slb->getLabel()->getZOrder(), 10);
    // Without "Selected" the normal image serves while pressed.
    ASSERT_NE(slb->getSelectedImage(), nullptr);
    // The two states need separate nodes so that each can be shown or hidden alone; they share
    // only the texture, as compared below.
    EXPECT_NE(slb->getSelectedImage(), slb->getNormalImage());
    // Called directly to reach the pressed state without simulating a touch.
    slb->selected();
    EXPECT_TRUE(slb->getSelectedImage()->isVisible());
    EXPECT_EQ(static_cast<eng::Sprite*>(slb->getSelectedImage())->getTexture(),
              static_cast<eng::Sprite*>(slb->getNormalImage())->getTexture());
    // Colours not given take the label's own.
    EXPECT_EQ(slb->getNormalColor(), Color4B(1, 2, 3, 255));
    EXPECT_EQ(slb->getDisableColor(), Color4B(64, 64, 64, 255));

    auto* fb = dynamic_cast<GUIFontButton*>(menu->getChildByTag(4));
    EXPECT_EQ(fb->scaleFactor(), 1.5f);
    EXPECT_EQ(fb->scaleTime(), 0.25f);

    auto* s = dynamic_cast<Slider*>(menu->getChildByTag(5));
    EXPECT_EQ(s->getContentSize(), Size(200, 30));
    EXPECT_EQ(s->length(), 160);

    // The Sfx text was rewritten once, so a second build reads the same path.
    Node* again = build(nullptr);
    auto* slb2 = dynamic_cast<UIScaleLabelButton*>(again->getChildByTag(13)->getChildByTag(3));
    // Adding the folder again to text that already has it would give a different path and fail
    // here.
    EXPECT_EQ(slb2->sfx(), "Sounds/click.ogg");
}

TEST_F(LayoutFactory, CallbacksFollowTheExactClassOfTheTarget) {
    // The RefPtrs keep the targets alive across all the builds, until their logs are read at the
    // end.
    RefPtr<CampaignTarget> campaign(createNode<CampaignTarget>());
    RefPtr<LevelTarget> level(createNode<LevelTarget>());
    RefPtr<LevelTargetChild> child(createNode<LevelTargetChild>());

    // The target is bound while the menu is built, so each press needs a menu of its own.
    // Activating the items runs their callbacks without any touch handling.
    auto press = [&](Ref* target) {
        Node* menu = build(target)->getChildByTag(13);
        for (int tag : {1, 3, 4})
            static_cast<MenuItem*>(menu->getChildByTag(tag))->activate();
    };
    press(campaign.get());
    press(level.get());
    press(child.get());
    // With no target there is no log to read; this only has to run through without failing.
    press(nullptr);
    // Three items are pressed but only two entries appear, since one of them resolves to no
    // handler of this class. LevelTarget registers "cbPlay:" alone, so the same three presses
    // leave it a single entry.
    EXPECT_EQ(campaign->log, "campaign.play(1);campaign.back;");
    EXPECT_EQ(level->log, "level.play;");
    EXPECT_EQ(child->log, ""); // registers nothing of its own
    EXPECT_TRUE(GuiCallbacks::has(typeid(LevelTarget), "cbPlay:"));
    EXPECT_FALSE(GuiCallbacks::has(typeid(LevelTargetChild), "cbPlay:"));
}

TEST_F(LayoutFactory, LogLines) {
    RefPtr<CampaignTarget> campaign(createNode<CampaignTarget>());
    // Has to exist before the build, because the lines are written while the nodes are made.
    CapturedLog log;
    build(campaign.get());
    // Each line is looked up separately, so neither order nor repetition is checked. Coordinates
    // appear with six decimals, as in the node at 100, 5. The last line covers a callback name
    // that finds no handler although a target is present.
    for (const char* line :
         {"xmlChild node", "xmlChild unknown", "node positions 100.000000, 5.000000",
          "XMLParseSprite Images/solid.png", "XMLParseSprite file == NULL",
          "CALLBACK cbPlay:", "CALLBACK cbOther:", "NEW BUTTON SELECTOR IS NULL? FALSE TARGET IS NULL? FALSE",
          "ITEM IS NULL? FALSE SELECTOR IS NULL? TRUE TARGET IS NULL? FALSE"})
        EXPECT_TRUE(log.contains(line)) << line;
}

TEST_F(LayoutFactory, ScrollWidensByTheGlobalDelta) {
    // Set before the build, since the scroll view takes the delta into account when it is created.
    Director::instance().setFrameSize(Size(1136, 768)); // 1136 points wide: delta 56
    EXPECT_EQ(getGlobalDeltaPosition(), Vec2(56, 0));
    Node* root = build(nullptr);
    auto* view = dynamic_cast<ScrollView*>(root->getChildByTag(15));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getViewSize(), Size(512, 300));
    // The element's x of 100, seen in the table of kinds, moves left by the delta: 100 - 56 = 44.
    // The delta has no y part, so 50 stays.
    EXPECT_EQ(view->getPosition(), Vec2(44, 50));
    EXPECT_EQ(view->getDirection(), ScrollDirection::Horizontal);
    EXPECT_FALSE(view->isBounceable());
    // Equal limits leave a single zoom value, the same 0.5 the view has as its scale.
    EXPECT_EQ(view->getMinScale(), 0.5f);
    EXPECT_EQ(view->getMaxScale(), 0.5f);
    ASSERT_NE(view->getContainer(), nullptr);
    EXPECT_EQ(view->getContainer()->getTag(), 151);
}

TEST_F(LayoutFactory, AbsentElementLeavesTheParent) {
    Node* root = Node::create();
    // A null element is not an error: the parent comes back as it was, with no children added.
    EXPECT_EQ(Factory(nullptr, root), root);
    EXPECT_EQ(root->getChildrenCount(), 0u);
    // Without a parent the result is null, even though the tree has content.
    EXPECT_EQ(Factory(tree_, nullptr), nullptr);
}

TEST_F(LayoutFactory, SpriteFromXmlPicksTheResolutionVariant) {
    // The two images differ in size, so the content size of a sprite tells which file was loaded.
    writePng("Images/bg.png", 16, 16);
    writePng("Images/bg_1280x800.png", 1280, 800);
    XmlNode e =
        parse("<Bkg pos='5 6'><File>Images/bg.png</File><Scale>3 2</Scale><Rotation>90</Rotation></Bkg>");
    // No variant for 1024 x 768: the plain image with the element's scale.
    eng::Sprite* plain = SpriteFromXml(e);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getContentSize(), Size(16, 16));
    EXPECT_EQ(plain->getScaleX(), 3);
    EXPECT_EQ(plain->getScaleY(), 2);
    EXPECT_EQ(plain->getRotation(), 90);
    // With no variant chosen, the element's text must stay as written.
    EXPECT_EQ(xml_txt_str(xml_child(e, "File")), "Images/bg.png");

    // The nearest listed size for 1280 x 720 is 1280 x 800, which gives the file name its suffix.
    Director::instance().setFrameSize(Size(1280, 720));
    // The first pass replaces the text of File, so the second starts from the name that already
    // has the suffix. Both must give the same sprite, without a second suffix being added.
    for (int build = 0; build < 2; ++build) {
        eng::Sprite* s = SpriteFromXml(e);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getContentSize(), Size(1280, 800));
        EXPECT_EQ(s->getPosition(), Vec2(5, 6));
        // The variant ignores the element's scale of 3 by 2 and is fitted to the frame instead:
        // 1280 / 1280 = 1 across and 720 / 800 = 0.9 down.
        EXPECT_EQ(s->getScaleX(), 1);
        EXPECT_FLOAT_EQ(s->getScaleY(), 0.9f);
        EXPECT_EQ(xml_txt_str(xml_child(e, "File")), "Images/bg_1280x800.png"); // written back
    }
}

TEST_F(LayoutFactory, LabelListsAndLabelDefs) {
    XmlNode e = parse(
        "<Labels><Label pos='1 2' zorder='4' tag='7'><Font size='12'>DejaVuSans</Font><Text>a</Text></Label>"
        "<Other><Text>skipped</Text></Other>"
        "<Label><Text>b</Text><shadow>1 1</shadow></Label><Label><Font>x</Font></Label></Labels>");
    Node* parent = Node::create();
    loadLabels(e, "Label", parent);
    // "Other" is passed over because its name does not match. Fatal on a mismatch, as the second
    // child is read by index below.
    ASSERT_EQ(parent->getChildrenCount(), 2u); // the third has no Text
    auto* a = dynamic_cast<Label*>(parent->getChildByTag(7));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getPosition(), Vec2(1, 2));
    EXPECT_EQ(a->getZOrder(), 4);
    EXPECT_EQ(a->getFontSize(), 12);
    // Fetched by position because this element names no tag and so keeps 0.
    auto* b = dynamic_cast<Label*>(parent->getChildren()[1]);
    EXPECT_EQ(b->getString(), "b");
    EXPECT_EQ(b->getFontName(), "Fonts/Arial.ttf");
    EXPECT_EQ(b->getTag(), 0);

    _LabelDef def = CreateLabelDef();
    // 1 stands for centre, the same number string2alignment gives.
    EXPECT_EQ(def.alignment, 1);
    EXPECT_EQ(CreateLabel(def), nullptr); // no font
    // Parsing overwrites the defaults of the definition. The fourth colour number becomes the
    // opacity, 6, and "right" becomes alignment 2.
    ParseLabelDef(
        parse("<L pos='3 4'><Font size='9.5'>DejaVuSans</Font><Text align='right' color='9 8 7 6'>t</Text>"
              "<shadow>2 0</shadow></L>"),
        &def);
    ASSERT_NE(def.fontPath, nullptr);
    EXPECT_EQ(def.fontPath->str(), "Fonts/DejaVuSans.ttf");
    EXPECT_EQ(def.fontSize, 9.5f);
    EXPECT_EQ(def.alignment, 2);
    LabelTTF* l = CreateLabel(def);
    ASSERT_NE(dynamic_cast<Label*>(l), nullptr); // a shadow makes a game label
    EXPECT_EQ(l->getString(), "t");
    EXPECT_EQ(l->getPosition(), Vec2(3, 4));
    EXPECT_EQ(l->getOpacity(), 6);
    EXPECT_EQ(static_cast<Label*>(l)->getShadowOffset(), Vec2(2, 0));
    Text* held = def.text;
    // The definition owns one reference, and the release pool may still hold another that it has
    // yet to drop. The count is therefore 2 while the text is in the pool and 1 otherwise.
    EXPECT_EQ(held->refCount(), 1u + (ReleasePool::instance().contains(held) ? 1u : 0u));
    // Comes last because it clears the definition; the text is not touched through the raw pointer
    // afterwards.
    LabelDefFree(&def);
    EXPECT_EQ(def.text, nullptr);
}

TEST_F(LayoutFactory, AliasTextsAreLocalized) {
    Stringss::getInstance().reload();
    Stringss::getInstance().setLanguage("en");
    // The three labels cover a known key, an unknown key and plain text. Only alias='true'
    // triggers a lookup, an unknown key is shown as it is, and the third "play" stays in lower
    // case.
    XmlNode e = parse("<T><label tag='1'><text alias='true'>play</text></label>"
                      "<label tag='2'><text alias='true'>no_such_key</text></label>"
                      "<label tag='3'><text>play</text></label></T>");
    Node* root = Factory(e, Node::create());
    std::vector<std::string> texts;
    for (int tag : {1, 2, 3})
        texts.push_back(static_cast<Label*>(root->getChildByTag(tag))->getString());
    EXPECT_EQ(texts, (std::vector<std::string>{"Play", "no_such_key", "play"}));
}

TEST_F(LayoutFactory, ToggleAndLabelItemsForTheTowerMenu) {
    // A size of 10 x 10 sets this image apart from the 32 x 8 one, so the checks below can tell
    // the two sub-items apart.
    writePng("Images/other.png", 10, 10);
    XmlNode e =
        parse("<T pos='7 8'><Normal>solid.png</Normal><Disabled>other.png</Disabled><Sfx>tick.ogg</Sfx>"
              "<Label offset='1 1'><Font>DejaVuSans</Font><Text>Up</Text></Label>"
              "<ScaleFactor>1.3</ScaleFactor></T>");
    std::string log;
    // The callback captures log by reference, so log must outlive every activation of the button.
    UIScaleLabelToggleButton* t =
        GUIFactory::ScaleLabelToggleButton(e, nullptr, [&](Ref*) { log += "toggle;"; });
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->getSubItems().size(), 2u);
    // Valid only after the count was asserted, as the index is not checked here. Sub-item 0 shows
    // the Normal image and sub-item 1 the Disabled one.
    auto image = [&](unsigned i) {
        auto* item = static_cast<MenuItemSprite*>(t->getSubItems()[i]);
        return static_cast<eng::Sprite*>(item->getNormalImage())->getContentSize();
    };
    EXPECT_EQ(image(0), Size(32, 8));
    EXPECT_EQ(image(1), Size(10, 10));
    EXPECT_EQ(t->getSelectedIndex(), 0u);
    EXPECT_EQ(t->getPosition(), Vec2(7, 8));
    EXPECT_EQ(t->sfx(), "Sounds/tick.ogg");
    EXPECT_EQ(t->scaleFactor(), 1.3f);
    // The element gives no time, so this is the default.
    EXPECT_EQ(t->scaleTime(), 0.05f);
    ASSERT_NE(t->getLabel(), nullptr);
    EXPECT_EQ(t->getLabel()->getString(), "Up");
    // One activation both moves the index from 0 to 1 and runs the callback once.
    t->activate();
    EXPECT_EQ(t->getSelectedIndex(), 1u);
    EXPECT_EQ(log, "toggle;");

    MenuItemLabel* li = GUIFactory::LabelFromXml(
        parse("<L pos='3 4'><Font size='16'>DejaVuSans</Font><Text>Sell</Text></L>"), nullptr, nullptr);
    ASSERT_NE(li, nullptr);
    EXPECT_EQ(li->getPosition(), Vec2(3, 4));
    EXPECT_EQ(li->getLabel()->getString(), "Sell");
}

TEST_F(LayoutFactory, GraphUsesTheResolutionVariantWhenItExists) {
    writePng("Images/pic.png", 4, 4);
    writePng("Images/pic_1280x800.png", 6, 6);
    XmlNode e = parse(
        "<T><graph tag='1'><file>pic.png</file></graph><graph tag='2'><file>Images/pic.png</file></graph>"
        "<graph tag='3'><file>solid.png</file></graph></T>");
    Director::instance().setFrameSize(Size(1280, 720));
    Node* root = Factory(e, Node::create());
    // A bare file name is looked up under Images/ with the suffix for 1280 x 800, so the 6 x 6
    // picture wins over the 4 x 4 one.
    EXPECT_EQ(root->getChildByTag(1)->getContentSize(), Size(6, 6));
    EXPECT_EQ(root->getChildByTag(2)->getContentSize(), Size(4, 4));  // a path is used as written
    EXPECT_EQ(root->getChildByTag(3)->getContentSize(), Size(32, 8)); // no variant on disk
}

TEST_F(LayoutFactory, ImageElements) {
    // textured tells whether a sprite is expected at all; where it is false the size is ignored.
    struct Case {
        const char* xml;
        Size size;
        bool textured;
    } cases[] = {
        {"<I>f_sel.png</I>", {12, 6}, true},               // a sprite frame first
        {"<I>solid.png</I>", {32, 8}, true},               // else an image under Images/
        {"<I>Images/solid.png</I>", {32, 8}, true},        // a path as it is
        {"<I rect='4 0 8 4'>solid.png</I>", {8, 4}, true}, // part of the image
        {"<I rect='0 0 50 12'/>", {50, 12}, true},         // the white filler
        {"<I rect='0 0 0 12'/>", {0, 0}, false},           // no sprite
        {"<I>nothing.png</I>", {0, 0}, false},             // no such image
    };
    for (auto& c : cases) {
        eng::Sprite* s = createSprWithXml(parse(c.xml));
        EXPECT_EQ(s != nullptr, c.textured) << c.xml;
        if (s) {
            EXPECT_EQ(s->getContentSize(), c.size) << c.xml;
        }
    }
    EXPECT_EQ(createSprWithXml(nullptr), nullptr);
    // The fourth colour number is the opacity, and the flip flags are given as x, then y.
    eng::Sprite* look = createSprWithXml(parse("<I color='1 2 3 4' flip='NO YES'>solid.png</I>"));
    EXPECT_EQ(look->getColor(), Color3B(1, 2, 3));
    EXPECT_EQ(look->getOpacity(), 4);
    EXPECT_TRUE(look->isFlipY());
    EXPECT_EQ(createSprite(""), nullptr);
    EXPECT_EQ(createSprite("f_normal.png")->getTextureRect(), Rect(0, 0, 12, 6));
    EXPECT_EQ(GetSpriteFrameCache("missing.png"), nullptr);
    EXPECT_EQ(texture2dWithName("", PixelFormat::A8), nullptr);
    // This format is global. Choosing one other than A8 lets the last check tell whether loading
    // the A8 texture put the old value back.
    Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA4444);
    writePng("Images/a8.png", 2, 2);
    Texture2D* a8 = texture2dWithName("Images/a8.png", PixelFormat::A8);
    ASSERT_NE(a8, nullptr);
    EXPECT_EQ(a8->getPixelFormat(), PixelFormat::A8);
    EXPECT_EQ(Texture2D::defaultAlphaPixelFormat(), PixelFormat::RGBA4444); // restored
}

// Width is settled first, then height among the sizes of that width, and a tie goes to the smaller
// one. Between 480 and 800 the middle is 640, so 640 gives 480 and 641 gives 800. At width 1024
// the middle of 600 and 768 is 684, so 684 gives 600 and 685 gives 768. Anything beyond the
// largest size ends at 1920 x 1200.
TEST(ScreenAdapt, NearestScreenSize) {
    struct Case {
        Size in, out;
    } cases[] = {
        {{320, 240}, {480, 320}},     {{640, 480}, {480, 320}},     {{641, 480}, {800, 480}},
        {{827, 480}, {800, 480}},     {{828, 480}, {854, 480}},     {{960, 640}, {960, 640}},
        {{1024, 600}, {1024, 600}},   {{1024, 684}, {1024, 600}},   {{1024, 685}, {1024, 768}},
        {{1136, 640}, {1024, 600}},   {{1280, 720}, {1280, 800}},   {{1440, 900}, {1440, 900}},
        {{1920, 1140}, {1920, 1080}}, {{1920, 1141}, {1920, 1200}}, {{2560, 1600}, {1920, 1200}},
    };
    for (auto& c : cases)
        EXPECT_EQ(nearestScreenSize(c.in), c.out) << c.in.width << "x" << c.in.height;
    // When no scaling is needed, positions and scales pass through unchanged.
    EXPECT_FALSE(isNeedScale());
    EXPECT_EQ(actualScreenPosition(Vec2(3, 4)), Vec2(3, 4));
    EXPECT_EQ(actualScreenScale(0.5f), 0.5f);
}

// Unknown names fall back to the global default, so that default is set first to make the expected
// result certain. Matching respects case: "rgb565" is not taken for RGB565.
TEST(GuiXmlValues, TextureFormatNames) {
    Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA4444);
    struct Case {
        const char* in;
        PixelFormat out;
    } cases[] = {{"RGBA8888", PixelFormat::RGBA8888},
                 {"RGB565", PixelFormat::RGB565},
                 {"A8", PixelFormat::A8},
                 {"I8", PixelFormat::I8},
                 {"AI88", PixelFormat::AI88},
                 {"RGBA4444", PixelFormat::RGBA4444},
                 {"RGB5A1", PixelFormat::RGB5A1},
                 {"rgb565", PixelFormat::RGBA4444},
                 {"", PixelFormat::RGBA4444},
                 {nullptr, PixelFormat::RGBA4444}};
    for (auto& c : cases)
        EXPECT_EQ(strToTextureFormat(c.in), c.out) << (c.in ? c.in : "null");
}

// 0, 1 and 2 mean left, centre and right. Case is ignored here, unlike with the format names, but
// the whole word must match: "lef" falls back to centre, as do null and unknown words.
TEST(GuiXmlValues, Alignment) {
    struct Case {
        const char* in;
        int out;
    } cases[] = {{"Left", 0},   {"LEFT", 0}, {"left", 0},  {"center", 1}, {"Right", 2},
                 {"middle", 1}, {"", 1},     {nullptr, 1}, {"lef", 1}};
    for (auto& c : cases)
        EXPECT_EQ(string2alignment(c.in), c.out) << (c.in ? c.in : "null");
}

} // namespace
