/*
 * Builds a screen of scrolling help pictures and keeps a page counter in step with the strip.
 * loadingStep creates the back button, the strip and the back-key callback, and only then sets
 * loaded_, which lets touches and the way back through. Touches are passed on to the strip, which
 * reports its page through the delegate methods. Those methods and setSelectedPage both store
 * current_ and redraw the counter.
 */
#include "hud/HelpDialog.h"
#include "base/CALog.h"
#include "battle/Game.h"
#include "data/Stringss.h"
#include "data/StringsFormat.h"
#include "gui/GuiFactory.h"
#include "gui/SceneMng.h"
#include "gui/ScreenAdapt.h"
#include "gui/UIMenu.h"
#include "render/Sprite.h"
#include "scene/Director.h"
#include "text/LabelTTF.h"

// --- HelpScroller ------------------------------------------------------------------------

HelpScroller* HelpScroller::create(NewScrollCfg* cfg, XmlNode pages) {
    auto* s = new HelpScroller(cfg);
    if (!s->init()) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    s->createPages(pages);
    return s;
}

// Pages sit one item offset apart, starting at the origin: with an offset of (800, 0) the third
// lies at (1600, 0) and has tag 3. An element without text takes neither a place nor a tag.
void HelpScroller::createPages(XmlNode pages) {
    eng::Vec2 p;
    int tag = 1;
    for (XmlNode page = xml_child(pages, "Page"); page; page = xml_next(page)) {
        std::string name = xml_txt_str(page);
        if (name.empty()) continue;
        if (name.find('/') == std::string::npos) name = "Images/" + name;
        // A missing picture keeps its place, so the counter still matches the strip.
        eng::Sprite* s = eng::Sprite::create(name);
        if (!s) s = eng::Sprite::create();
        if (!s) continue;
        s->setPosition(p);
        p = p + itemOffset();
        addItem(s, 0, tag++);
    }
}

// --- HelpDialog --------------------------------------------------------------------------

HelpDialog::~HelpDialog() {
    // The director may already be gone when this runs. The callback captures this object, so it
    // must not outlive it, but one that another screen has set since then is left alone.
    if (!eng::Director::exists()) return;
    eng::Director& d = eng::Director::instance();
    if (d.getViewBackCallback().target == this) d.setViewBackCallback({});
}

// The step number is ignored; one call builds the whole screen.
void HelpDialog::loadingStep(int step) {
    (void)step;
    CALog("HelpDialog::init");
    setTouchEnabled(true);
    menu_ = UIMenu::create();
    if (menu_) {
        back_ = GUIFactory::ScaleLabelButton(xml_child(root_, "Back"), this,
                                             [this](eng::Ref* s) { callbackBack(s); });
        if (back_) {
            back_->setScale(actualScreenScale(1));
            menu_->addChild(back_);
        }
        menu_->setTouchPriority(kMenuPriority);
        menu_->setPosition(eng::Vec2(0, 0));
        addChild(menu_, kMenuZ);
    }
    NewScrollCfg* cfg = NewScrollCfg::create(xml_child(xml_child(root_, "Cfg"), "Scroll"));
    scroller_ = HelpScroller::create(cfg, xml_child(root_, "Pages"));
    if (scroller_) {
        scroller_->setDelegate(this);
        scroller_->selectedItem(0);
        scroller_->setPosition(actualScreenPosition(cfg->position));
        scroller_->setScale(actualScreenScale(1));
        addChild(scroller_, 1, kStripTag);
    }
    setKeypadEnabled(true);
    eng::Director::instance().setViewBackCallback({this, [this] { callbackBack(nullptr); }});
    loaded_ = true;
    setSelectedPage(0);
}

void HelpDialog::onEnter() {
    Scene::onEnter();
    current_ = 0;
    // Before loading there is no strip to move; loadingStep selects the first page itself at its
    // end.
    if (loaded_) setSelectedPage(0);
}

void HelpDialog::touchesBegan(const eng::TouchSet& ts) {
    if (loaded_ && scroller_) scroller_->TouchesBegan(ts);
}
void HelpDialog::touchesMoved(const eng::TouchSet& ts) {
    if (loaded_ && scroller_) scroller_->TouchesMoved(ts);
}
void HelpDialog::touchesEnded(const eng::TouchSet& ts) {
    if (loaded_ && scroller_) scroller_->TouchesEnded(ts);
}

// The button, the back key and the director's callback all end here. Nothing happens until loading
// is done.
void HelpDialog::callbackBack(eng::Ref* sender) {
    (void)sender;
    if (!loaded_) return;
    // A battle left for the help comes back from the save it wrote.
    if (SceneMng::prevScene() == SceneGame) Game::getInstance().setGameStart(GameStartResume);
    SceneMng::goPrevScene();
}

void HelpDialog::setSelectedPage(int i) {
    if (scroller_) scroller_->selectedItem(i);
    current_ = i;
    showNumPagesInfo();
}

// The strip reports a page it has already chosen, so only the number is stored; calling
// setSelectedPage here would lead back into the strip.
void HelpDialog::onSetlectedItem(int i) {
    current_ = i;
    showNumPagesInfo();
}

void HelpDialog::onScrollEndMove() {
    if (scroller_) current_ = scroller_->toItem();
    showNumPagesInfo();
}

// Pages count from 0 inside and from 1 on screen: current_ 0 of 4 gives "1 / 4" with the fallback
// format. A translated format must take the same two integers in that order. With one page or none
// the counter is hidden.
void HelpDialog::showNumPagesInfo() {
    auto* label = dynamic_cast<eng::LabelTTF*>(getChildByTag(kCounterTag));
    if (!label) return;
    int count = scroller_ ? scroller_->count() : 0;
    label->setVisible(count > 1);
    if (count <= 1) return;
    Text* format = Stringss::getInstance().getString("pageInfo");
    label->setString(
        formatText(format ? std::string(format->c_str()) : std::string("%d / %d"), current_ + 1, count));
}
