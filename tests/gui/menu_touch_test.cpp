// The game's menus: served before other handlers, the band test inside a strip, sliders fed
// from drags, and the modal menu that swallows every touch while it is shown.
#include "ScrollTestSupport.h"
#include "data/Xml.h"
#include "gui/UIMenu.h"
#include "gui/Widgets.h"
#include <cstring>

using eng::Rect;
using eng::TouchPhase;
using eng::Vec2;

namespace {

// An item that writes "+name;" when selected, "-name;" when unselected, "!name;" when activated.
class LogItem : public eng::MenuItem {
public:
    static LogItem* make(std::string* log, const std::string& name, const Rect& r) {
        auto* i = eng::createNode<LogItem>();
        i->log_ = log;
        i->name_ = name;
        i->setAnchorPoint(Vec2(0, 0));
        i->setPosition(r.origin);
        i->setContentSize(r.size);
        return i;
    }
    void selected() override {
        eng::MenuItem::selected();
        *log_ += "+" + name_ + ";";
    }
    void unselected() override {
        eng::MenuItem::unselected();
        *log_ += "-" + name_ + ";";
    }
    void activate() override { *log_ += "!" + name_ + ";"; }

private:
    std::string* log_ = nullptr;
    std::string name_;
};

NewScrollCfg* bandCfg() {
    const char* xml = "<Scroll><ItemSize>300 200</ItemSize><ItemBorder>20</ItemBorder>"
                      "<ContentSize>960 400</ContentSize><Position>0 384</Position></Scroll>";
    XmlNode doc = xml_parse_buffer(xml, std::strlen(xml));
    NewScrollCfg* c = NewScrollCfg::create(doc);
    xml_free(doc);
    return c;
}

} // namespace

class MenuTouch : public StripTest {
protected:
    void SetUp() override {
        StripTest::SetUp();
        dir().setFrameSize(eng::Size(960, 720));
        dir().setDesignResolutionSize(960, 720);
    }
    void tap(Vec2 p) {
        touch(TouchPhase::Began, p);
        touch(TouchPhase::Ended, p);
    }
};

TEST_F(MenuTouch, InsideAStripOnlyTheBandCounts) {
    // Visible area of the strip: 184 … 584; a touch counts 15 points inside it.
    ScrollEx* strip = ScrollEx::create(bandCfg());
    StripScreen* screen = startScreen(strip);
    std::string log;
    UIMenu* menu = UIMenu::create();
    menu->setPosition(Vec2(0, -384)); // the screen's coordinates, inside the strip
    menu->addChild(LogItem::make(&log, "card", Rect(0, 0, 960, 720)));
    eng::Node* card = eng::Node::create();
    card->addChild(menu);
    strip->addItem(card);
    struct Row {
        float y;
        const char* menuLog;
    } rows[] = {
        {584 - 10, ""},                   // 10 points inside the top edge
        {584 - 20, "+card;-card;!card;"}, // 20 points inside
        {184 + 10, ""},
        {184 + 20, "+card;-card;!card;"},
        {650, ""},
    };
    for (const Row& r : rows) {
        log.clear();
        screen->log.clear();
        tap(Vec2(480, r.y));
        EXPECT_EQ(r.menuLog, log) << r.y;
        // A refused touch goes on to the screen behind.
        EXPECT_EQ(*r.menuLog ? "" : "began;", screen->log) << r.y;
    }
}

TEST_F(MenuTouch, ServedBeforeEveryOtherHandler) {
    startScreen();
    eng::Scene* scene = dir().getRunningScene();
    std::string log;
    eng::Menu* plain = eng::Menu::create();
    plain->addChild(LogItem::make(&log, "plain", Rect(0, 0, 960, 720)));
    scene->addChild(plain);
    ModalMenu* modal = ModalMenu::create();
    modal->setTouchPriority(1);
    modal->addChild(LogItem::make(&log, "modal", Rect(0, 0, 960, 720)));
    scene->addChild(modal);
    UIMenu* ui = UIMenu::create(); // registered last, served first
    EXPECT_EQ(UIMenu::kUIMenuPriority, ui->getTouchPriority());
    ui->addChild(LogItem::make(&log, "ui", Rect(100, 100, 100, 100)));
    scene->addChild(ui);

    tap(Vec2(150, 150));
    EXPECT_EQ("+ui;-ui;!ui;", log);
    log.clear();
    tap(Vec2(400, 400)); // off the game menu's item: the plain menu, then nothing else
    EXPECT_EQ("+plain;-plain;!plain;", log);
}

TEST_F(MenuTouch, DragsFeedASlider) {
    startScreen();
    std::string log;
    Slider* slider = Slider::create(nullptr, [&log](eng::Ref* s) {
        log += std::to_string(static_cast<Slider*>(s)->getValue()).substr(0, 4) + ";";
    });
    slider->setContentSize(eng::Size(200, 20));
    slider->setPosition(Vec2(500, 100)); // centred: x 400 … 600
    UIMenu* menu = UIMenu::create();
    menu->addChild(slider);
    dir().getRunningScene()->addChild(menu);

    touch(TouchPhase::Began, Vec2(450, 100));
    touch(TouchPhase::Moved, Vec2(550, 100));
    touch(TouchPhase::Moved, Vec2(550, 105)); // same value: no call
    touch(TouchPhase::Moved, Vec2(600, 100));
    EXPECT_EQ("0.25;0.75;1.00;", log);
    touch(TouchPhase::Ended, Vec2(600, 100));
    EXPECT_EQ(1.f, slider->getValue());
}

TEST_F(MenuTouch, ModalMenuSwallowsATapOffItsItems) {
    StripScreen* screen = startScreen();
    std::string log;
    ModalMenu* modal = ModalMenu::create();
    modal->setTouchPriority(1);
    modal->addChild(LogItem::make(&log, "ok", Rect(100, 100, 100, 50)));
    screen->addChild(modal);

    tap(Vec2(600, 600)); // none of its items: nothing behind gets it
    EXPECT_EQ("", log);
    EXPECT_EQ("", screen->log);
    EXPECT_FALSE(modal->isTracking());

    modal->setVisible(false); // hidden: the screen gets touches again
    tap(Vec2(600, 600));
    EXPECT_EQ("began;", screen->log);
    modal->setVisible(true);
    screen->setVisible(false); // a hidden ancestor counts as hidden
    tap(Vec2(600, 600));
    EXPECT_EQ("began;began;", screen->log);
    screen->setVisible(true);
    modal->setEnabled(false);
    tap(Vec2(120, 120));
    EXPECT_EQ("", log);
}

TEST_F(MenuTouch, ModalMenuDragFromOneItemToAnother) {
    StripScreen* screen = startScreen();
    std::string log;
    ModalMenu* modal = ModalMenu::create();
    modal->addChild(LogItem::make(&log, "a", Rect(100, 100, 100, 50)));
    modal->addChild(LogItem::make(&log, "b", Rect(300, 100, 100, 50)));
    screen->addChild(modal);

    touch(TouchPhase::Began, Vec2(150, 120));
    touch(TouchPhase::Moved, Vec2(160, 120)); // same item: nothing changes
    touch(TouchPhase::Moved, Vec2(350, 120));
    touch(TouchPhase::Ended, Vec2(350, 120));
    EXPECT_EQ("+a;-a;+b;-b;!b;", log);

    log.clear();
    touch(TouchPhase::Began, Vec2(150, 120));
    touch(TouchPhase::Moved, Vec2(250, 120)); // off every item
    touch(TouchPhase::Ended, Vec2(250, 120));
    touch(TouchPhase::Began, Vec2(350, 120));
    touch(TouchPhase::Cancelled, Vec2(350, 120));
    EXPECT_EQ("+a;-a;+b;-b;", log);
    EXPECT_EQ("", screen->log);
}
