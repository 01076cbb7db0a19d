/*
 * Builds the achievements screen over several loading steps and then keeps its list and slider
 * together. AchieveScroller makes one entry per achievement, and update() later switches medals
 * and progress without rebuilding the entries. AchieveScr creates the list, fills it one entry per
 * call, attaches it and then adds the back button. Touch, slider and back handling wait for
 * loaded_, which the final step sets. Scroll positions run from 0 down to -maxLen(), while the
 * slider runs from 0 to 1.
 */
#include "menus/AchieveScr.h"
#include "base/CALog.h"
#include "base/EventMng.h"
#include "data/StringsFormat.h"
#include "gui/GuiCallbacks.h"
#include "gui/GuiFactory.h"
#include "gui/SceneMng.h"
#include "gui/ScreenAdapt.h"
#include "gui/UIMenu.h"
#include "gui/Widgets.h"
#include "menus/MainMenu.h"
#include "menus/MenuLayout.h"
#include "progress/AchieveMng.h"
#include "render/Sprite.h"
#include "scene/Director.h"
#include <algorithm>
#include <cmath>

GUI_CALLBACK(AchieveScr, "cbPull:", cbPull)
GUI_CALLBACK(AchieveScr, "cbBack:", callbackBack)

namespace {
const char* const kPlaceholder = "a0.png";
const char* const kPlate = "ach_row.png";

// A frame the sheets do not hold is an empty sprite, so one missing medal leaves no hole.
eng::Sprite* frameSprite(const std::string& name) {
    eng::Sprite* s = name.empty() ? nullptr : eng::Sprite::createWithSpriteFrameName(name);
    // Never null, so nextItem() can position and add the sprite without a test.
    return s ? s : eng::Sprite::create();
}

void addLabel(eng::Node* entry, const _LabelDef& def, const std::string& text, int tag) {
    // If no label can be made from the definition, the entry simply goes without it. update() and
    // updateTexts() look labels up again and cope with a missing one.
    if (eng::LabelTTF* l = CreateLabel(def)) {
        l->setString(text);
        entry->addChild(l, 0, tag);
    }
}

Slider* findSlider(eng::Node* node) {
    if (!node) return nullptr;
    for (eng::Node* c : node->getChildren()) {
        // Depth first, returning the first slider met.
        if (auto* s = dynamic_cast<Slider*>(c)) return s;
        if (Slider* s = findSlider(c)) return s;
    }
    return nullptr;
}
} // namespace

// --- the list ----------------------------------------------------------------------------

AchieveScroller* AchieveScroller::create(NewScrollCfg* cfg) {
    auto* s = new AchieveScroller(cfg);
    // A failed init() deletes the object here, because nothing else owns it yet. On success it is
    // autoreleased, so the caller must take a reference to keep it.
    if (!s->init()) {
        delete s;
        return nullptr;
    }
    return eng::autoreleased(s);
}

AchieveScroller::AchieveScroller(NewScrollCfg* cfg) : ScrollEx(cfg) {
    progress_ = desc_ = points_ = name_ = CreateLabelDef();
    createAchieve();
}

AchieveScroller::~AchieveScroller() {
    LabelDefFree(&progress_);
    freeLabels();
}

void AchieveScroller::createAchieve() {
    XmlNode table = xml_child(menuLayout("Achieve"), "Table");
    ParseLabelDef(xml_child(table, "LabelProgress"), &progress_);
    list_ = AchieveMng::getInstance()->getAchieves();
    next_ = eng::Vec2();
    ParseLabelDef(xml_child(table, "LabelDesc"), &desc_);
    ParseLabelDef(xml_child(table, "LabelPoint"), &points_);
    ParseLabelDef(xml_child(table, "LabelName"), &name_);
}

void AchieveScroller::freeLabels() {
    // Reached from the screen once the entries are built and again from the destructor; the flag
    // makes the second call do nothing.
    if (labelsFreed_) return;
    labelsFreed_ = true;
    LabelDefFree(&desc_);
    LabelDefFree(&points_);
    LabelDefFree(&name_);
}

// Call with i rising from 0, since each entry is placed where the previous one left next_. With 3
// achievements, i = 0 builds the last one, list_[2], and i = 2 builds list_[0]. After freeLabels()
// nothing more is built, as the label definitions are gone.
void AchieveScroller::nextItem(int i) {
    int n = itemCount();
    if (i < 0 || i >= n || labelsFreed_) return;
    // Entries are stacked upwards and the list opens at its top: the last one built is the
    // first the player sees, so the first achievement is built last.
    Achieve* a = list_[size_t(n - 1 - i)];
    eng::Node* entry = eng::Node::create();
    entry->addChild(frameSprite(kPlate), -1, kPlateTag);
    eng::Sprite* placeholder = frameSprite(kPlaceholder);
    eng::Sprite* icon = frameSprite(a->icon());
    eng::Vec2 medal =
        xml_attr_point(xml_child(xml_child(menuLayout("Achieve"), "Table"), "Medal"), "pos", eng::Vec2());
    // Both medals lie on the same spot, and update() shows one of them at a time.
    placeholder->setPosition(medal);
    icon->setPosition(medal);
    entry->addChild(placeholder, 0, kPlaceholderTag);
    entry->addChild(icon, 0, kIconTag);
    entry->setPosition(next_ + itemRndOffset());
    entry->setScale(itemScale());

    // The description must be added before the name. They share one tag, and updateTexts() tells
    // them apart by this order.
    addLabel(entry, desc_, a->description(), kTextTag);
    addLabel(entry, name_, a->name(), kTextTag);
    addLabel(entry, points_, formatText("%d", a->point()), kPointsTag);
    std::string fmt = progress_.text ? progress_.text->str() : std::string();
    // The percentage is cut to a whole number, so 66.7 is shown as 66.
    addLabel(entry, progress_, formatText(fmt, int(a->openInPercent())), kProgressTag);

    next_ = next_ + itemOffset();
    // Stored under the achievement's own tag, which is how entryOf() finds it later whatever the
    // building order.
    addItem(entry, 0, a->tag());
}

eng::Node* AchieveScroller::entryOf(const Achieve* a) const {
    return a ? getItemByTag(a->tag()) : nullptr;
}

void AchieveScroller::update() {
    // The progress definition outlives freeLabels() because its text is the format used here on
    // each update.
    std::string fmt = progress_.text ? progress_.text->str() : std::string();
    for (Achieve* a : list_) {
        eng::Node* entry = entryOf(a);
        // An achievement whose entry has not been built yet is skipped.
        if (!entry) continue;
        bool earned = a->isPerformed();
        // An earned achievement shows its own medal and no progress; an unearned one shows the
        // placeholder and its percentage.
        if (eng::Node* p = entry->getChildByTag(kPlaceholderTag)) p->setVisible(!earned);
        if (eng::Node* i = entry->getChildByTag(kIconTag)) i->setVisible(earned);
        if (auto* l = dynamic_cast<eng::LabelTTF*>(entry->getChildByTag(kProgressTag))) {
            l->setString(formatText(fmt, int(a->openInPercent())));
            l->setVisible(!earned);
        }
    }
}

void AchieveScroller::updateTexts() {
    for (Achieve* a : list_) {
        eng::Node* entry = entryOf(a);
        if (!entry) continue;
        // Both texts carry the text tag: the description is added first, then the name.
        int seen = 0;
        for (eng::Node* c : entry->getChildren()) {
            auto* l = c->getTag() == kTextTag ? dynamic_cast<eng::LabelTTF*>(c) : nullptr;
            if (!l) continue;
            // The counter is 0 at the first text label, which gets the description, and 1 at the
            // second, which gets the name. The loop then stops.
            l->setString(seen++ == 0 ? a->description() : a->name());
            if (seen == 2) break;
        }
    }
}

void AchieveScroller::onEnter() {
    ScrollEx::onEnter();
    // Catches up with anything that changed while the list was off the scene and no events reached
    // it.
    update();
    // A reset or a change of player, or one earned while the list is open.
    AddEventListener(EventAchievementsReloaded, this);
    AddEventListener(EventAchievementEarned, this);
    AddEventListener(EventLanguageChanged, this);
}

void AchieveScroller::onExit() {
    RemoveAllEventListener(this);
    ScrollEx::onExit();
}

bool AchieveScroller::processEvent(Event* e) {
    if (e && (e->id == EventAchievementsReloaded || e->id == EventAchievementEarned)) update();
    if (e && e->id == EventLanguageChanged) updateTexts();
    return false;
}

void AchieveScroller::visit(eng::Renderer& r, const eng::Affine& parentWorld) {
    if (!visible_) return;
    const eng::Size& s = getContentSize();
    // Without a size there is no band to clip to, so the list is drawn whole.
    if (s.width <= 0 || s.height <= 0) {
        ScrollEx::visit(r, parentWorld);
        return;
    }
    eng::Affine world = parentWorld.concat(nodeToParentTransform());
    // The band is centred on the list's origin: a 300 by 200 list clips from (-150, -100) to (150,
    // 100) before the transform. ScrollEx::visit gets parentWorld, not world, or the list's own
    // transform would be applied twice. Each pushClip needs its popClip, or later drawing would
    // stay clipped.
    r.pushClip(world.applyRect(eng::Rect(-s.width / 2, -s.height / 2, s.width, s.height)));
    ScrollEx::visit(r, parentWorld);
    r.popClip();
}

// --- the screen --------------------------------------------------------------------------

AchieveScr::~AchieveScr() {
    if (!eng::Director::exists()) return;
    eng::Director& d = eng::Director::instance();
    // The callback captures this screen, so it must not stay behind after destruction. It is
    // cleared only if it is still this screen's, since another screen may have set its own by
    // then.
    if (d.getViewBackCallback().target == this) d.setViewBackCallback({});
}

bool AchieveScr::init() {
    list_.reset();
    menu_ = nullptr;
    built_ = 0;
    return Scene::init();
}

// The steps depend on their order: create the list, build the entries, attach the list, add the
// controls, then accept input.
void AchieveScr::loadingStep(int step) {
    switch (step) {
    case 0: {
        setTouchEnabled(true);
        root_ = xmlRoot();
        NewScrollCfg* cfg = NewScrollCfg::create(xml_child(xml_child(root_, "Cfg"), "Scroll"));
        // If this step runs again, the earlier list is taken off the screen before it is replaced.
        if (list_ && list_->getParent()) list_->removeFromParent();
        list_ = AchieveScroller::create(cfg);
        built_ = 0;
        break;
    }
    case 1:
        // One entry per call spreads the work over frames. With 3 achievements the step runs four
        // times, and the fourth builds nothing and lets loading move on.
        if (list_ && built_ < list_->itemCount()) {
            list_->nextItem(built_);
            ++built_;
            --step_; // this step again on the next frame
        }
        break;
    case 2:
        if (!list_) break;
        // Only now, with the entries built, may the label definitions go; nextItem() refuses to
        // work after this.
        list_->freeLabels();
        list_->selectedItem(0);
        list_->setScale(actualScreenScale(1));
        list_->setPosition(actualScreenPosition(list_->getCfg()->position));
        addChild(list_.get(), kListZ);
        break;
    case 3: {
        UIScaleLabelButton* back = GUIFactory::ScaleLabelButton(xml_child(root_, "Back"), this,
                                                                [this](eng::Ref* s) { callbackBack(s); });
        menu_ = UIMenu::create();
        if (back) {
            back->setScale(actualScreenScale(1));
            menu_->addChild(back);
        }
        menu_->setPosition(eng::Vec2());
        addChild(menu_, kMenuZ);
        centerButtonLabels(menu_);
        // The far end of the scroll range is the top of the list, where the first achievement
        // stands. The slider value 1 stands for the same place.
        if (list_) list_->setScrollPos(-list_->maxLen());
        if (Slider* s = slider()) s->setValue(1);
        break;
    }
    default:
        addMsgView(this);
        setKeypadEnabled(true);
        eng::Director::instance().setViewBackCallback({this, [this] { callbackBack(nullptr); }});
        // Set last, because the handlers below ignore input until the list and controls are in
        // place.
        loaded_ = true;
        break;
    }
}

void AchieveScr::onLoadFinish() {
    // Follows the list 30 times a second, which also covers movement with no finger down.
    schedule(ENG_SCHEDULE(AchieveScr::followList), 1.0f / 30);
}

void AchieveScr::followList(float dt) {
    (void)dt;
    syncSlider();
}

void AchieveScr::onExit() {
    CALog("AchieveScr::onExit");
    unscheduleAllSelectors();
    Scene::onExit();
}

Slider* AchieveScr::slider() const {
    // Prefers the direct child with the slider tag and searches the whole tree only if there is
    // none. The result may be null, and callers test for it.
    if (auto* s = dynamic_cast<Slider*>(getChildByTag(kSliderTag))) return s;
    return findSlider(const_cast<AchieveScr*>(this));
}

void AchieveScr::callbackBack(eng::Ref* sender) {
    (void)sender;
    if (loaded_) SceneMng::goMainMenu();
}

void AchieveScr::cbPull(eng::Ref* sender) {
    auto* s = dynamic_cast<Slider*>(sender);
    if (!loaded_ || !list_ || !s) return;
    // Stops a glide still running, which would otherwise move the list away from where the slider
    // puts it.
    list_->stopAllActions();
    // With a length of 400, a slider value of 0.25 scrolls to -100. syncSlider() does the reverse:
    // 100 / 400 = 0.25.
    list_->setScrollPos(-(s->getValue() * list_->maxLen()));
}

void AchieveScr::syncSlider() {
    Slider* s = slider();
    if (!s || !list_) return;
    float len = list_->maxLen();
    // A list that fits needs no scrolling and has no length to divide by. The negated test turns
    // away NaN too.
    if (!(len > 0)) return;
    // Clamped because the list may be pulled past its ends: a scroll of -420 over a length of 400
    // gives 1.05, which becomes 1.
    s->setValue(std::min(1.f, std::max(0.f, -list_->scroll() / len)));
}

void AchieveScr::touchesBegan(const eng::TouchSet& ts) {
    if (loaded_ && list_) list_->TouchesBegan(ts);
}

void AchieveScr::touchesMoved(const eng::TouchSet& ts) {
    if (!loaded_ || !list_) return;
    list_->TouchesMoved(ts);
    syncSlider();
}

void AchieveScr::touchesEnded(const eng::TouchSet& ts) {
    if (!loaded_ || !list_) return;
    list_->TouchesEnded(ts);
    syncSlider();
}
