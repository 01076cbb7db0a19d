/*
 * Sends touches through the director to menus and compares the exact order of the resulting calls
 * with an expected string. Menu items and a layer behind the menu append to one shared log, so a
 * single comparison shows both who got a touch and in what order. The fixture builds a running
 * scene with two items before each test; touches then go in as design points. The two tests at the
 * end use no touches and check how sprite and label items show their state.
 */
#include <gtest/gtest.h>
#include "scene/Director.h"
#include "scene/Layer.h"
#include "ui/Menu.h"
#include <functional>
#include <string>

using namespace eng;

namespace {

// Tests clear it between phases, so each expectation covers only what was logged since the last
// clear.
std::string g_log;

// Writes its state changes to the log: "sel:A;unsel:A;act:A;".
class TracingItem : public MenuItem {
public:
    // The handler captures nothing and finds the item's name through the sender, which is the item
    // that was activated.
    static TracingItem* create(const std::string& name, Size size, Vec2 pos) {
        auto* i = createNode<TracingItem>();
        i->name_ = name;
        i->setContentSize(size);
        i->setPosition(pos);
        i->setTarget(nullptr, [](Ref* sender) {
            g_log += "handler:" + static_cast<TracingItem*>(sender)->name_ + ";";
        });
        return i;
    }
    void selected() override {
        MenuItem::selected();
        g_log += "sel:" + name_ + ";";
    }
    void unselected() override {
        MenuItem::unselected();
        g_log += "unsel:" + name_ + ";";
    }
    // Logs before the base call because that call runs the handler: the log then reads
    // act:A;handler:A; and shows that activation came first.
    void activate() override {
        g_log += "act:" + name_ + ";";
        MenuItem::activate();
    }

private:
    std::string name_;
};

// Takes whole sets of touches, as the screens do.
class SetLayer : public Layer {
public:
    static SetLayer* create() {
        auto* l = createNode<SetLayer>();
        l->setTouchEnabled(true);
        return l;
    }
    void touchesBegan(const TouchSet&) override { g_log += "layer-began;"; }
    void touchesEnded(const TouchSet&) override { g_log += "layer-ended;"; }
};

class MenuTest : public ::testing::Test {
protected:
    // Also called by hand, once per case, in RefusedTouchesReachTheLayerBehind, so it has to build
    // everything anew, whatever the previous case changed.
    void SetUp() override {
        Director::reset();
        g_log.clear();
        scene_ = Scene::create();
        // Order -1 puts the layer behind the menu, where it logs the touches that the menu does
        // not take.
        scene_->addChild(SetLayer::create(), -1);
        // A is 100 x 40 around (200, 300): x 150..250, y 280..320.
        a_ = TracingItem::create("A", Size(100, 40), Vec2(200, 300));
        // B covers x 150..250 and y 380..420, which leaves a gap of 60 points above A.
        b_ = TracingItem::create("B", Size(100, 40), Vec2(200, 400));
        menu_ = Menu::create({a_, b_});
        scene_->addChild(menu_);
        Director::instance().runWithScene(scene_);
        Director::instance().step(0.125f);
    }
    void TearDown() override {
        Director::reset();
        g_log.clear();
    }
    // Design points in, view pixels (top-left origin) to the director.
    static void touch(TouchPhase ph, Vec2 p, int id = 1) {
        // The y axis is flipped over the 768 high view: design point (200, 300) goes in as (200,
        // 468).
        Director::instance().handleTouch(ph, id, Vec2(p.x, 768 - p.y));
    }
    static void tap(Vec2 p) {
        touch(TouchPhase::Began, p);
        touch(TouchPhase::Ended, p);
    }

public:
    // Public because the case lambdas below reach these through a MenuTest reference, and C++ does
    // not let a derived test class use protected members that way.
    Scene* scene_ = nullptr;
    Menu* menu_ = nullptr;
    TracingItem* a_ = nullptr;
    TracingItem* b_ = nullptr;
};

} // namespace

// Leaving an item unselects it but keeps the touch tracked, so the finger can come back or go on
// to another item. The item is unselected before it is activated.
TEST_F(MenuTest, SelectionFollowsTheTouchAndEndActivatesOnce) {
    touch(TouchPhase::Began, {160, 285});
    EXPECT_TRUE(menu_->isTracking());
    EXPECT_EQ(menu_->getSelectedItem(), a_);
    EXPECT_TRUE(a_->isSelected());
    touch(TouchPhase::Moved, {600, 285}); // off every item
    touch(TouchPhase::Moved, {200, 410}); // onto B
    touch(TouchPhase::Moved, {250, 320}); // A's corner counts as inside
    touch(TouchPhase::Ended, {250, 320});
    EXPECT_EQ(g_log, "sel:A;unsel:A;sel:B;unsel:B;sel:A;unsel:A;act:A;handler:A;");
    EXPECT_FALSE(menu_->isTracking());
    EXPECT_FALSE(a_->isSelected());

    // Ending away from every item activates nothing; the layer behind never saw any of it.
    g_log.clear();
    touch(TouchPhase::Began, {200, 300});
    touch(TouchPhase::Moved, {600, 600});
    touch(TouchPhase::Ended, {600, 600});
    EXPECT_EQ(g_log, "sel:A;unsel:A;");
}

// The point lies on A, where an end would activate it, so only the phase makes the difference. The
// tap on B shows that the menu is ready for a new touch after the cancel.
TEST_F(MenuTest, CancelUnselectsWithoutActivating) {
    touch(TouchPhase::Began, {200, 300});
    touch(TouchPhase::Cancelled, {200, 300});
    EXPECT_EQ(g_log, "sel:A;unsel:A;");
    EXPECT_FALSE(menu_->isTracking());
    g_log.clear();
    tap({200, 400});
    EXPECT_EQ(g_log, "sel:B;unsel:B;act:B;handler:B;");
}

TEST_F(MenuTest, RefusedTouchesReachTheLayerBehind) {
    // One way to make the menu refuse a tap: setUp changes a single condition and at is the point
    // tapped.
    struct Case {
        const char* name;
        std::function<void(MenuTest&)> setUp;
        Vec2 at;
    };
    const Case cases[] = {
        {"no item hit", [](MenuTest&) {}, {600, 600}},
        {"menu disabled", [](MenuTest& t) { t.menu_->setEnabled(false); }, {200, 300}},
        {"menu hidden", [](MenuTest& t) { t.menu_->setVisible(false); }, {200, 300}},
        {"parent hidden", [](MenuTest& t) { t.scene_->setVisible(false); }, {200, 300}},
        {"item disabled", [](MenuTest& t) { t.a_->setEnabled(false); }, {200, 300}},
        {"item hidden", [](MenuTest& t) { t.a_->setVisible(false); }, {200, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs an unchanged menu, so the fixture's own set-up and tear-down are run
        // around it, in addition to the calls gtest makes around the whole test.
        SetUp();
        c.setUp(*this);
        tap(c.at);
        // In the parent hidden case the scene is the layer's parent too, and the layer is still
        // expected to get the touch.
        EXPECT_EQ(g_log, "layer-began;layer-ended;");
        TearDown();
    }
}

// Touch ids keep the two fingers apart: the end of finger 2 over B neither activates B nor ends
// the tracking of finger 1 on A.
TEST_F(MenuTest, RefusesWhileTrackingOrNotRunning) {
    touch(TouchPhase::Began, {200, 300}, 1);
    touch(TouchPhase::Began, {200, 400}, 2); // a second finger goes past the menu
    touch(TouchPhase::Ended, {200, 400}, 2);
    touch(TouchPhase::Ended, {200, 300}, 1);
    EXPECT_EQ(g_log, "sel:A;layer-began;layer-ended;unsel:A;act:A;handler:A;");

    // This menu is in no scene, so it is not running, and the RefPtr keeps it alive in place of a
    // parent.
    RefPtr<Menu> off = Menu::create({TracingItem::create("C", Size(100, 40), Vec2(200, 300))});
    // The point is in view pixels and falls on C, so a missed item cannot be the reason for the
    // refusal. The menu is asked directly because it has no scene to get touches from.
    Touch t(9, Vec2(200, 768 - 300));
    EXPECT_FALSE(off->touchBegan(&t));
}

// F covers the same rectangle as A, so both menus could take the tap. The log must name one item
// only, with no layer entry, which shows that the touch stops at the first taker.
TEST_F(MenuTest, LowerPriorityNumberGoesFirstAndSwallows) {
    auto* front = Menu::create({TracingItem::create("F", Size(100, 40), Vec2(200, 300))});
    front->setTouchPriority(-200);
    scene_->addChild(front, -5); // drawn below: order comes from priority alone
    tap({200, 300});
    EXPECT_EQ(g_log, "sel:F;unsel:F;act:F;handler:F;");

    // Moved behind the first menu, it no longer gets the touch.
    g_log.clear();
    // Changed while the menu is in the running scene, with no frame before the tap: the new order
    // has to count at once.
    front->setTouchPriority(10);
    tap({200, 300});
    EXPECT_EQ(g_log, "sel:A;unsel:A;act:A;handler:A;");
}

// The item's parent is the menu, so the handler takes the menu out of the scene while the menu is
// still busy with the end of the touch. The menu is the handler's target as well.
TEST_F(MenuTest, HandlerMayRemoveTheMenu) {
    a_->setTarget(menu_, [](Ref* sender) {
        g_log += "handler;";
        static_cast<Node*>(sender)->getParent()->removeFromParent();
    });
    tap({200, 300});
    EXPECT_EQ(g_log, "sel:A;unsel:A;act:A;handler;");
    Director::instance().step(0.125f);
    g_log.clear();
    // The same point now goes to the layer, since the removed menu no longer takes touches.
    tap({200, 300});
    EXPECT_EQ(g_log, "layer-began;layer-ended;");
}

TEST_F(MenuTest, ToggleCyclesThenCallsItsHandler) {
    // The faces differ in width, so the toggle's content size tells which one is shown.
    std::vector<MenuItem*> faces;
    for (float w : {10.f, 20.f, 30.f}) {
        MenuItem* f = MenuItem::create();
        f->setContentSize(Size(w, 40));
        faces.push_back(f);
    }
    MenuItemToggle* toggle = MenuItemToggle::createWithTarget(
        nullptr,
        [](Ref* s) { g_log += std::to_string(static_cast<MenuItemToggle*>(s)->getSelectedIndex()) + ";"; },
        faces);
    toggle->setPosition(600, 300);
    menu_->addChild(toggle);
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    EXPECT_EQ(toggle->getContentSize(), Size(10, 40));
    // The hit area follows the face shown: 10 wide around x 600, i.e. 595..605.
    for (int i = 0; i < 4; ++i)
        tap({603, 300});
    // The index moves on before the handler runs: the first tap goes from 0 to 1 and logs 1, and
    // the third wraps from 2 to 0.
    EXPECT_EQ(g_log, "1;2;0;1;");
    // Only the face shown is a child of the toggle; the others wait outside the node tree.
    EXPECT_EQ(toggle->getChildrenCount(), 1u);
    EXPECT_EQ(toggle->getChildren()[0], faces[1]);
    EXPECT_EQ(toggle->getContentSize(), Size(20, 40));
    toggle->setSelectedIndex(2);
    toggle->setSelectedIndex(7); // ignored
    EXPECT_EQ(toggle->selectedItem(), faces[2]);
    // The face is centred in the toggle, at half of 30 x 40.
    EXPECT_EQ(faces[2]->getPosition(), Vec2(15, 20));
    toggle->setEnabled(false);
    // Face 2 is the one shown, so this checks that disabling also reaches a face that is not.
    EXPECT_FALSE(faces[0]->isEnabled());
}

TEST(MenuItemSprite, ShowsTheImageForItsState) {
    Director::reset();
    Director::instance(); // reset() drains the release pool only when a director exists
    struct Case {
        bool haveSelected, haveDisabled, selected, enabled;
        int shown; // 0 normal, 1 selected, 2 disabled
    };
    // A state without an image of its own falls back to the normal image, as in the fourth and
    // fifth cases. In the last case the item is disabled and then selected, and the selected image
    // shows.
    const Case cases[] = {
        {true, true, false, true, 0}, {true, true, true, true, 1},    {true, true, false, false, 2},
        {false, true, true, true, 0}, {true, false, false, false, 0}, {true, true, true, false, 1},
    };
    for (const Case& c : cases) {
        Node* img[3] = {Node::create(), c.haveSelected ? Node::create() : nullptr,
                        c.haveDisabled ? Node::create() : nullptr};
        img[0]->setContentSize(Size(64, 32));
        img[0]->setAnchorPoint(Vec2(0.5f, 0.5f));
        RefPtr<MenuItemSprite> item = MenuItemSprite::create(img[0], img[1], img[2]);
        // The order matters for the last case: selected() comes after the disabling and decides
        // what is shown.
        item->setEnabled(c.enabled);
        if (c.selected) item->selected();
        for (int i = 0; i < 3; ++i) {
            if (!img[i]) continue;
            EXPECT_EQ(img[i]->isVisible(), i == c.shown) << "image " << i << " case " << (&c - cases);
            EXPECT_EQ(img[i]->getParent(), item.get());
        }
        EXPECT_EQ(item->getContentSize(), Size(64, 32));
        // The image came in with a centred anchor; the item moves it to the corner so that the
        // image covers the item's own box.
        EXPECT_EQ(img[0]->getAnchorPoint(), Vec2(0, 0));
        item->unselected();
        item->setEnabled(true);
        EXPECT_TRUE(img[0]->isVisible());
    }
    // One node cannot serve two states.
    Node* same = Node::create();
    RefPtr<MenuItemSprite> item = MenuItemSprite::create(same, same);
    // The second use of the node is dropped, so selecting the item leaves the normal image
    // showing.
    EXPECT_EQ(item->getSelectedImage(), nullptr);
    item->selected();
    EXPECT_TRUE(same->isVisible());
    Director::reset();
}

TEST(MenuItemLabel, TakesTheLabelSizeAndGreysWhenDisabled) {
    Director::reset();
    Director::instance();
    LabelTTF::setFallbackFont("");
    RefPtr<MenuItemLabel> item = MenuItemLabel::create(LabelTTF::create("12", "", 10));
    EXPECT_EQ(item->getContentSize(), Size(12, 10));
    item->setString("12:00");
    // The item follows its label: two characters were 12 wide, five are 30, which is 6 each.
    EXPECT_EQ(item->getContentSize(), Size(30, 10));
    EXPECT_EQ(item->getLabel()->getString(), "12:00");
    item->setColor(Color3B(255, 0, 0));
    item->setEnabled(false);
    EXPECT_EQ(item->getLabel()->getColor(), Color3B(126, 126, 126));
    item->setEnabled(true);
    // The red set before disabling is remembered and comes back, so grey replaces the colour only
    // for as long as the item is disabled.
    EXPECT_EQ(item->getLabel()->getColor(), Color3B(255, 0, 0));
    // The fallback font and the font cache are static state that outlives this test, so both are
    // set again for the tests that run after it.
    LabelTTF::setFallbackFont("Fonts/DejaVuSans.ttf");
    LabelTTF::purgeFontCache();
    Director::reset();
}
