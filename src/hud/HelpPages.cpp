/*
 * Runs chains of tutorial pages over a battle and records which were seen. The two-argument show
 * takes the back key and stores the host, then the one-argument show puts up a page; the first one
 * also brings the tap catcher and the pause. Each tap goes through nextPage to the linked page,
 * and a link that yields nothing to show leads to endChain, which undoes the set-up. The needShow_
 * map decides what is due; the flag inside a page only mirrors it.
 */
#include "hud/HelpPages.h"
#include "base/CALog.h"
#include "base/EventMng.h"
#include "base/GamePause.h"
#include "battle/Game.h"
#include "data/XmlDB.h"
#include "data/XmlTree.h"
#include "gui/Background.h"
#include "gui/GuiXml.h"
#include "gui/Scene.h"
#include "gui/ScreenAdapt.h"
#include "gui/UIMenu.h"
#include "progress/Profile.h"
#include "render/Sprite.h"
#include "ui/MenuItem.h"
#include <climits>

namespace {
GameHelpMng* g_help = nullptr;
constexpr int kCatcherPriority = INT_MIN; // before the HUD's own menus
} // namespace

// --- GHelpPage ---------------------------------------------------------------------------

GHelpPage* GHelpPage::create(XmlNode page) {
    auto* p = new GHelpPage();
    if (!p->initWithXml(page)) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}

bool GHelpPage::initWithXml(XmlNode page) {
    if (!init()) return false;
    id_ = xml_attr_int(page, "id", 0);
    // A missing link becomes -1 and a missing id 0. getPage refuses both, so the first ends the
    // chain and the second makes a page that can't be shown.
    next_ = xml_attr_int(page, "next", -1);
    eng::Color4B fade = xml_txt_color4b(xml_child(page, "FadeColor"), eng::Color4B(0, 0, 0, 0));
    // Zero alpha, which is also the default, means no backdrop is made.
    if (fade.a != 0) {
        if (eng::Sprite* back = createScreenBackdrop(200, getGlobalDeltaPosition())) {
            back->setColor(eng::Color3B(fade.r, fade.g, fade.b));
            back->setOpacity(fade.a);
            addChild(back, 0);
        }
    }
    loadBkg(page, "Img", this);
    loadLabels(page, "Label", this);
    setVisible(false);
    return true;
}

void GHelpPage::show() {
    setVisible(true);
    needShow_ = false;
}

void GHelpPage::hide() {
    // The manager's map still holds the page, so it survives losing its parent and can be touched
    // on the next line.
    removeFromParent(false);
    setVisible(false);
}

// --- GameHelpMng -------------------------------------------------------------------------

GameHelpMng* GameHelpMng::getInstance() {
    if (!g_help) g_help = new GameHelpMng();
    return g_help;
}

bool GameHelpMng::isShowing() {
    return g_help && g_help->isShow();
}

void GameHelpMng::destroy() {
    if (!g_help) return;
    GameHelpMng* h = g_help;
    // Cleared before the teardown, so isShowing already answers false while it runs.
    g_help = nullptr;
    RemoveAllEventListener(h); // its registration holds it
    h->release();
}

// Every loaded page is marked as due before the saved flags are read, because deserialize only
// changes ids it finds. With pages 1 and 2 and saved flags for 1 and 7, page 2 stays due and 7 is
// ignored.
GameHelpMng::GameHelpMng() {
    loadPages();
    for (const auto& p : pages_)
        needShow_[p.first] = 1;
    deserialize(Profile::getInstance()->helpFlags());
    // A full-screen item: a tap anywhere turns the page.
    catcher_ = ModalMenu::create();
    if (catcher_) {
        catcher_->setTouchPriority(kCatcherPriority);
        catcher_->setPosition(eng::Vec2(0, 0));
        if (eng::MenuItem* all = eng::MenuItem::create(this, [this](eng::Ref*) { nextPage(); })) {
            eng::Size win = eng::Director::instance().getWinSize();
            all->setAnchorPoint(eng::Vec2(0, 0));
            // Three screens each way, starting one screen left of and below the origin: an 800 x
            // 480 window gives 2400 x 1440 from (-800, -480). A host shifted by up to one screen
            // is still covered.
            all->setContentSize(eng::Size(win.width * 3, win.height * 3));
            all->setPosition(eng::Vec2(-win.width, -win.height));
            catcher_->addChild(all);
        }
    }
    attach();
}

GameHelpMng::~GameHelpMng() {
    // A host may still hold the catcher, whose callback captures this object, so it is taken off
    // here.
    if (catcher_) catcher_->removeFromParent(true);
    if (current_) current_->hide();
}

void GameHelpMng::attach() {
    // Removing first keeps a repeated call from registering twice.
    RemoveEventListener(EventLanguageChanged, this);
    AddEventListener(EventLanguageChanged, this);
}

void GameHelpMng::loadPages() {
    XmlNode doc = XmlDB::getInstance()->getDoc(XmlDBGameHelp);
    XmlNode assets = xml_child(doc, "Assets");
    for (XmlNode a = xml_child(assets, "Atlas"); a; a = xml_next(a))
        loadSceneAtlas(atlasPathOf(a));
    // This frees the old pages, so current_ must have been hidden and cleared beforehand. Of two
    // pages with the same id the later one stays.
    pages_.clear();
    for (XmlNode p = xml_child(xml_child(doc, "Pages"), "Page"); p; p = xml_next(p))
        if (GHelpPage* page = GHelpPage::create(p)) pages_[page->pageId()] = page;
}

bool GameHelpMng::processEvent(Event* e) {
    if (!e || e->id != EventLanguageChanged) return false;
    // The texts are rebuilt; what was seen stays seen, and a page on screen stays there.
    int shown = current_ ? current_->pageId() : 0;
    eng::Node* parent = current_ ? current_->getParent() : nullptr;
    std::map<int, int> nexts;
    for (const auto& p : pages_)
        nexts[p.first] = p.second->nextPageId();
    if (current_) current_->hide();
    current_ = nullptr;
    loadPages();
    for (auto& p : pages_) {
        auto it = nexts.find(p.first);
        if (it != nexts.end()) p.second->setNextPage(it->second); // links the battle changed
        auto flag = needShow_.find(p.first);
        if (flag == needShow_.end())
            needShow_[p.first] = 1;
        else
            p.second->setNeedShow(flag->second != 0);
    }
    // The page is put back by hand: its flag was spent when it first showed, so show(id) would end
    // the chain instead. The catcher, the pause and the back key stay as they are.
    if (GHelpPage* page = getPage(shown); page && parent) {
        current_ = page;
        parent->addChild(page, kPageZ);
        page->show();
    }
    return false;
}

GHelpPage* GameHelpMng::getPage(int id) const {
    if (id <= 0) return nullptr;
    auto it = pages_.find(id);
    return it == pages_.end() ? nullptr : it->second.get();
}

eng::Node* GameHelpMng::tapCatcher() const {
    return catcher_.get();
}

bool GameHelpMng::isShow() const {
    // A page left on a screen that has gone counts as none.
    return current_ && current_->isRunning();
}

bool GameHelpMng::show(int id, eng::Node* host) {
    if (chain_ && !(catcher_ && catcher_->isRunning())) {
        // The screen of the last chain went before it ended; its pause went with that battle.
        chain_ = false;
        backSaved_ = false;
        // The old callback is dropped, not restored, since it belonged to the screen that went.
        savedBack_ = {};
        hide();
    }
    // Saving only once matters: a second save in a running chain would store this manager's own
    // callback, and endChain would then put that back.
    if (!chain_ && !backSaved_) {
        // The first page of any chain takes the back key; the chain gives back what it took.
        eng::Director& d = eng::Director::instance();
        savedBack_ = d.getViewBackCallback();
        backSaved_ = true;
        d.setViewBackCallback({this, [this] { nextPage(); }});
    }
    host_ = host;
    return show(id);
}

// Needs host_ to be set. A page is marked as seen and saved the moment it appears, not when it is
// left. A seen page isn't stepped over: with links 1, 2, 3 and page 2 already seen, the chain ends
// after 1 and page 3 stays due.
bool GameHelpMng::show(int id) {
    hide();
    GHelpPage* page = getPage(id);
    auto flag = needShow_.find(id);
    if (page && host_ && flag != needShow_.end() && flag->second != 0) {
        flag->second = 0;
        current_ = page;
        host_->addChild(page, kPageZ);
        page->show();
        keepFlags();
    }
    if (current_) {
        if (catcher_ && !catcher_->getParent()) host_->addChild(catcher_.get(), kPageZ);
        if (!chain_) {
            // One pause for the whole chain, however many pages it has.
            chain_ = true;
            GamePaused(this);
        }
        return true;
    }
    endChain();
    return false;
}

void GameHelpMng::endChain() {
    if (backSaved_) {
        eng::Director& d = eng::Director::instance();
        // If someone else has set a callback in the meantime, theirs stays.
        if (d.getViewBackCallback().target == this) d.setViewBackCallback(savedBack_);
        backSaved_ = false;
        savedBack_ = {};
    }
    // Taken off without clean-up, because the same catcher serves the next chain.
    if (catcher_) catcher_->removeFromParent(false);
    host_ = nullptr;
    if (!chain_) return; // nothing shown: the battle starts its camera itself
    chain_ = false;
    // The battle's start finishes here: a restored battle starts paused (the chain's pause
    // stays as that pause), and the start mark is spent, so the next level does not show
    // every page again.
    Game& g = Game::getInstance();
    if (g.getGameStart() != GameStartResume) GameResume(this, false);
    g.setGameStart(GameStartNone);
    Event e = CreateEvent(EventCameraStart);
    // Sent last, when the chain's state is already cleared, so a handler may start a new chain.
    SendEvent(&e);
}

void GameHelpMng::nextPage() {
    // Off screen the catcher means no chain is in view, so a late tap or back key does nothing.
    if (!catcher_ || !catcher_->isRunning()) return;
    show(current_ ? current_->nextPageId() : -1);
}

void GameHelpMng::skip() {
    // With all flags cleared first, nextPage finds nothing due and so ends the chain.
    reset(false);
    nextPage();
}

// Takes down the page only; the pause, the catcher and the back key stay until endChain.
void GameHelpMng::hide() {
    if (current_) current_->hide();
    current_ = nullptr;
}

void GameHelpMng::reset(bool flag) {
    for (auto& f : needShow_)
        f.second = flag ? 1 : 0;
    for (auto& p : pages_)
        p.second->setNeedShow(flag);
    keepFlags();
}

void GameHelpMng::serialize(XmlNode elem) const {
    if (!elem) return;
    XmlNode pages = xml_add_child(elem, "Pages", 0);
    for (const auto& f : needShow_) {
        XmlNode p = xml_add_child(pages, "Page", 0);
        xml_set_attr_int(p, "id", f.first);
        xml_set_txt_bool(p, f.second != 0);
    }
}

bool GameHelpMng::deserialize(XmlNode elem) {
    // Ids the help document no longer has are passed over, and a flag without a value counts as
    // still to be shown.
    for (XmlNode p = xml_child(xml_child(elem, "Pages"), "Page"); p; p = xml_next(p)) {
        int id = xml_attr_int(p, "id", -1);
        auto it = needShow_.find(id);
        if (it == needShow_.end()) continue;
        bool need = xml_txt_bool(p, true);
        it->second = need ? 1 : 0;
        if (GHelpPage* page = getPage(id)) page->setNeedShow(need);
    }
    return true;
}

void GameHelpMng::keepFlags() const {
    // The profile writes them with the rest of its document.
    XmlNode help = xml_new("GameHelp");
    serialize(help);
    Profile::getInstance()->keepHelpFlags(help);
    // The element is freed right after the call, so the pointer given to the profile is good only
    // during it.
    xml_free(help);
}
