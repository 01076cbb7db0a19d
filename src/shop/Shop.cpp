/*
 * Builds the shop screen and its item cards from the menu layout and the item catalogue. Loading
 * runs in numbered steps: the menu, the strip, the cards of all three tabs, then the dialogs and
 * touch priorities, each step using what earlier ones made. Afterwards a tab only swaps which
 * ready-made cards lie on the strip. Cards and dialogs are tied together by events: a tap on a
 * card sends an event naming its item, and changes of gems or items come back as events that make
 * the cards redraw their state.
 */
#include "shop/Shop.h"
#include "base/CALog.h"
#include "base/EventMng.h"
#include "data/StringsFormat.h"
#include "data/Stringss.h"
#include "gui/Buttons.h"
#include "gui/GuiCallbacks.h"
#include "gui/GuiFactory.h"
#include "gui/Label.h"
#include "gui/MenuLayout.h"
#include "gui/SceneMng.h"
#include "gui/ScreenAdapt.h"
#include "gui/UIMenu.h"
#include "gui/WaitDlg.h"
#include "gui/Widgets.h"
#include "progress/Profile.h"
#include "progress/UserData.h"
#include "scene/Director.h"
#include "shop/ItemMng.h"
#include "shop/ShopBuyGear.h"
#include "shop/ShopBuyItem.h"
#include "text/LabelTTF.h"
#include <cmath>
#include <cstdio>

GUI_CALLBACK(Shop, "cbTab:", cbTab)
GUI_CALLBACK(Shop, "cbPull:", cbPull)
GUI_CALLBACK(Shop, "cbBuyGear:", cbBuyGear)
GUI_CALLBACK(Shop, "cbMainMenu:", cbMainMenu)
GUI_CALLBACK(ShopItem, "cbBuyItem:", cbBuyItem)
GUI_CALLBACK(ShopItem, "cbBuyGear:", cbBuyGear)

int Shop::needShowItem_ = -1;
// Static, like the pending item, so another screen can choose the tab before a shop object exists.
int Shop::tabId_ = Shop::kTabBonus;

namespace {

// The first node tagged so below `node`, depth first.
eng::Node* findTagged(eng::Node* node, int tag) {
    // Direct children are tried first at each level, so a near match wins over one deeper inside
    // an earlier sibling.
    if (!node) return nullptr;
    if (eng::Node* c = node->getChildByTag(tag)) return c;
    for (eng::Node* c : node->getChildren())
        if (eng::Node* found = findTagged(c, tag)) return found;
    return nullptr;
}

void setText(eng::Node* node, const std::string& text) {
    // A null node or one that is not a label is passed over, so a layout may leave out a text.
    if (auto* l = dynamic_cast<eng::LabelTTF*>(node)) l->setString(text);
}

eng::Node* childOf(eng::Node* node, int tag) {
    return node ? node->getChildByTag(tag) : nullptr;
}

void showNode(eng::Node* node, bool on) {
    if (node) node->setVisible(on);
}

} // namespace

// --- card ------------------------------------------------------------------------------

ShopItem* ShopItem::create(XmlNode tmpl, XmlNode entry) {
    Item* item = ItemMng::getInstance()->getItemByID(xml_txt_int(entry, 0));
    if (!item) return nullptr;
    auto* card = new ShopItem();
    // The card is not yet in the autorelease pool here, so a failed one has to be deleted by hand;
    // its destructor gives back the item if build() had retained it.
    if (!card->init() || !card->build(tmpl, item)) {
        delete card;
        return nullptr;
    }
    card->autorelease();
    return card;
}

eng::Sprite* ShopItem::icon(const std::string& name) {
    eng::Sprite* s = name.empty() ? nullptr : eng::Sprite::createWithSpriteFrameName(name);
    return s ? s : eng::Sprite::create();
}

ShopItem::~ShopItem() {
    if (item_) item_->release();
}

// Fills the card in two layers: the children common to all cards, then either the single-item part
// or the bundle's row of members. Name and price are set last, because they apply to both kinds.
bool ShopItem::build(XmlNode tmpl, Item* item) {
    item_ = item;
    item_->retain();
    Factory(xml_child(tmpl, "children"), this, this);
    // A bundle that has an icon of its own is drawn like a single item; only a bundle without one
    // shows its members.
    if (!item->getIcon().empty() || !dynamic_cast<ItemBundle*>(item)) {
        Factory(xml_child(xml_child(tmpl, "DefaultItem"), "children"), this, this);
        if (eng::Node* holder = getChildByTag(kPictureTag)) {
            holder->setPositionX(kPictureX);
            // Picture and padlock are both added now; test() then shows one of them and hides the
            // other.
            holder->addChild(icon(item->getIcon()), 0, kIconTag);
            holder->addChild(icon("item_locked.png"), 1, kLockTag);
        }
        setText(getChildByTag(kDescTag), item->getDesc());
    } else {
        buildBundle(tmpl, static_cast<ItemBundle*>(item));
    }
    setText(getChildByTag(kNameTag), item->getName());
    if (eng::Node* price = getChildByTag(kPriceTag)) {
        auto* buy = dynamic_cast<UIScaleLabelButton*>(findTagged(price, kBuyTag));
        if (buy) {
            buy->setVisible(item->isConsumable());
            if (item->isConsumable()) {
                buy->setString(priceToStr(item->getPrice()));
                centerButtonLabels(price);
            }
        }
    }
    test();
    return true;
}

// Lays the members out in a row, each in its own copy of the template's slot. With the default
// step of 200 they stand at x = -130, 70 and 270; four ids shrink the step to 160, giving -130,
// 30, 190 and 350.
void ShopItem::buildBundle(XmlNode tmpl, ItemBundle* bundle) {
    XmlNode cons = xml_child(tmpl, "ConsumableItem");
    float offsetX = xml_attr_float(cons, "offsetX", 200);
    float plusCenter = xml_attr_float(cons, "plusCenter", 125);
    const std::vector<std::string>& ids = bundle->getItems();
    if (ids.size() == 4) {
        offsetX *= 0.8f;
        plusCenter *= 1.2f;
    }
    const ItemList& all = ItemMng::getInstance()->getItems();
    Item* previous = nullptr;
    int i = 0;
    for (const std::string& idText : ids) {
        Item* member = ItemBundle::getItemByID(textToInt(idText.c_str()), all);
        // An unknown id is skipped without raising i, so the row has no gap.
        if (!member) continue;
        eng::Node* scratch = eng::Node::create();
        Factory(xml_child(cons, "children"), scratch, this);
        // The template is built under a throwaway node and the slot moved to the card. The RefPtr
        // keeps the slot alive between leaving the one parent and joining the other.
        eng::RefPtr<eng::Node> slot(scratch->getChildByTag(kMemberTag));
        if (!slot) continue;
        slot->removeFromParent();
        slot->setTag(i);
        slot->setPosition(eng::Vec2(float(i) * offsetX + kPictureX, 0));
        addChild(slot.get());
        eng::Node* plus = slot->getChildByTag(kPlusTag);
        // The plus sign stands between a member and the one before it, so the first has none to
        // show.
        if (i == 0) showNode(plus, false);
        slot->addChild(icon(member->getIcon()), 0, kIconTag);
        if (!member->getGive().empty())
            setText(slot->getChildByTag(kDescTag), "x " + std::to_string(member->getGive().front().second));
        // A previous member without an amount text leaves more room, so the plus moves to the
        // centre position.
        if (previous && previous->getGive().empty() && plus) plus->setPositionX(plusCenter);
        previous = member;
        ++i;
    }
}

eng::MenuItem* ShopItem::buyButton() const {
    return dynamic_cast<eng::MenuItem*>(findTagged(getChildByTag(kPriceTag), kBuyTag));
}

// Can be called at any time after build(): it reads the item afresh and only switches visibility
// and enabling, so the shop calls it on each change of gems or items.
void ShopItem::test() {
    if (!item_) return;
    showNode(getChildByTag(kOwnedTag), item_->isPurchased());
    if (item_->isConsumable())
        if (eng::MenuItem* buy = buyButton()) {
            // An owned item loses its buy button, while a locked one keeps it visible but
            // disabled. The gem sign follows the button so that it never stands alone.
            buy->setVisible(!item_->isPurchased());
            buy->setEnabled(!item_->isLocked());
            showNode(childOf(getChildByTag(kPriceTag), kGemSignTag), buy->isVisible());
        }
    if (eng::Node* holder = getChildByTag(kPictureTag)) {
        showNode(holder->getChildByTag(kLockTag), item_->isLocked());
        showNode(holder->getChildByTag(kIconTag), !item_->isLocked());
    }
}

// The card does not buy anything itself; it names its item in the event and leaves the rest to
// whoever listens.
void ShopItem::cbBuyItem(eng::Ref* sender) {
    (void)sender;
    Event e = CreateEvent(EventOpenItemPurchase, this, item_);
    SendEvent(&e);
}

void ShopItem::cbBuyGear(eng::Ref* sender) {
    (void)sender;
    Event e = CreateEvent(EventOpenGemPurchase, this, item_);
    SendEvent(&e);
}

// --- screen ----------------------------------------------------------------------------

Shop::~Shop() {
    // At shutdown the director may already be gone, and asking for its instance would then be
    // wrong.
    if (!eng::Director::exists()) return;
    eng::Director& d = eng::Director::instance();
    // Cleared only while it is still this shop's: another screen may have set its own callback by
    // now.
    if (d.getViewBackCallback().target == this) d.setViewBackCallback({});
}

void Shop::loadingStep(int step) {
    switch (step) {
    case 0:
        setTouchEnabled(true);
        menu_ = GUIFactory::ParseMenu(xml_child(root_, "Main"), this);
        if (menu_) {
            menu_->setPosition(eng::Vec2(0, 0));
            addChild(menu_, kMenuZ);
        }
        break;
    case 1: {
        NewScrollCfg* cfg = NewScrollCfg::create(xml_child(xml_child(root_, "Cfg"), "Scroll"));
        scroll_ = ScrollEx::create(cfg);
        if (scroll_) {
            scroll_->setDelegate(this);
            scroll_->setPosition(actualScreenPosition(cfg->position));
            addChild(scroll_, 1, kScrollTag);
        }
        // Must be set before the next step, since loadItems builds each card from it.
        template_ = xml_child(root_, "itemTable");
        catalogue_ = ItemMng::getInstance()->getItems();
        break;
    }
    case 2:
        loadItems("BonusItems", bonus_);
        loadItems("TowersItems", towers_);
        loadItems("MapsItems", maps_);
        break;
    case 3:
        showItems(bonus_);
        if (menu_) {
            selected_ = dynamic_cast<eng::MenuItem*>(menu_->getChildByTag(kTabBonus));
            // The selected tab is the disabled one, so it cannot be tapped again while its cards
            // are showing.
            if (selected_) selected_->setEnabled(false);
        }
        if ((wait_ = WaitDlg::create())) {
            wait_->setVisible(false);
            addChild(wait_, kWaitZ);
        }
        if (scroll_) scroll_->setScrollPos(scroll_->toStartPos());
        if ((buyGear_ = ShopBuyGear::create())) addChild(buyGear_, kBuyGearZ);
        if ((buyItem_ = ShopBuyItem::create())) addChild(buyItem_, kBuyItemZ);
        break;
    default:
        sortAllChildren();
        centerButtonLabels(menu_);
        // Behind every dialog opened over the shop, whose menus keep the default priority.
        setMenusTouchPriority(this, kMenuPriority);
        // The call above also reached the dialogs, which are children of the shop, so their menus
        // get their own priority back here. The order of the two matters.
        for (eng::Node* d : {(eng::Node*)buyGear_, (eng::Node*)buyItem_, (eng::Node*)wait_})
            if (d) setMenusTouchPriority(d, UIMenu::kUIMenuPriority);
        eng::Director::instance().setViewBackCallback({this, [this] { cbMainMenu(nullptr); }});
        // From here on the touch, slider and button handlers act; before this they return at once,
        // because the parts they use may not exist yet.
        loaded_ = true;
        setKeypadEnabled(true);
        break;
    }
}

// Cards are made once per list and kept in the array, so changing tabs does not build them again.
// List entries whose id the catalogue lacks are left out.
void Shop::loadItems(const char* list, eng::RefArray<ShopItem>& out) {
    out.clear();
    for (XmlNode e = xml_child_first(xml_child(root_, list)); e; e = xml_ordered(e))
        if (ShopItem* card = ShopItem::create(template_, e)) {
            card->setPosition(eng::Vec2(0, 0));
            out.push_back(card);
        }
}

void Shop::showItems(const eng::RefArray<ShopItem>& cards) {
    if (!scroll_) return;
    scroll_->reset();
    scheduleOnce(ENG_SCHEDULE(Shop::refreshStrip), 0.1f);
    // The strip counts its items upwards; the first card goes on top so the list reads down.
    int n = int(cards.size());
    for (int k = 0; k < n; ++k) {
        ShopItem* card = cards[size_t(k)];
        // With three cards the first is placed at twice the item offset, the second at one and the
        // third at zero.
        card->setPosition(scroll_->itemOffset() * float(n - 1 - k));
        // Cards off the strip are not reached by updateItems(), so their state may be old by the
        // time they are shown.
        card->test();
        scroll_->addItem(card);
    }
}

void Shop::refreshStrip(float dt) {
    (void)dt;
    updateItems();
}

void Shop::onLoadFinish() {
    CALog("Shop::onLoadFinish");
    updateAbilities();
    AddEventListener(EventGemsChanged, this);
    AddEventListener(EventItemsChanged, this);
    AddEventListener(EventItemBought, this);
    updateGear();
    updateItems();
    if (needShowItem_ == -1) return;
    Item* item = ItemMng::getInstance()->getItemByID(needShowItem_);
    if (item && !item->isLocked()) {
        // Cleared only when the item is really offered; a locked one keeps its id for the next
        // time a shop opens.
        needShowItem_ = -1;
        Event e = CreateEvent(EventOpenItemPurchase, this, item);
        SendEvent(&e);
    }
    if (menu_)
        if (eng::Node* tab = menu_->getChildByTag(tabId_)) cbTab(tab);
    // The requested tab counts for one opening only.
    tabId_ = kTabBonus;
}

void Shop::onExit() {
    CALog("Shop::onExit");
    // Listeners and timers are removed before the base class exits, so no event or delayed refresh
    // reaches a shop that has left the stage.
    RemoveAllEventListener(this);
    unscheduleAllSelectors();
    Scene::onExit();
}

bool Shop::processEvent(Event* e) {
    if (!e) return false;
    // A change in gems refreshes the cards as well as the counter.
    if (e->id == EventGemsChanged) {
        updateGear();
        updateItems();
    } else if (e->id == EventItemsChanged) {
        updateItems();
    } else if (e->id == EventItemBought) {
        updateAbilities();
    }
    return false;
}

const eng::RefArray<ShopItem>& Shop::cardsOf(int tag) const {
    if (tag == kTabBonus) return bonus_;
    if (tag == kTabTowers) return towers_;
    return maps_;
}

int Shop::selectedTab() const {
    return selected_ ? selected_->getTag() : -1;
}

void Shop::cbTab(eng::Ref* sender) {
    auto* tab = dynamic_cast<eng::MenuItem*>(sender);
    if (!tab) return;
    // The old tab is enabled before the new one is disabled. When both are the same, as when the
    // opening tab is already selected, it ends up disabled as it should.
    if (selected_) selected_->setEnabled(true);
    tab->setEnabled(false);
    selected_ = tab;
    showItems(cardsOf(tab->getTag()));
    if (scroll_) scroll_->setScrollPos(scroll_->toStartPos());
}

void Shop::cbPull(eng::Ref* sender) {
    auto* slider = dynamic_cast<Slider*>(sender);
    if (!loaded_ || !slider || !scroll_) return;
    // The slider's value is a share of the strip's length, and the strip scrolls towards negative
    // positions: 0.5 with a maxLen of 800 gives -400.
    scroll_->setScrollPos(-(slider->getValue() * scroll_->maxLen()));
}

void Shop::cbScroll(float delta) {
    if (!loaded_ || !menu_) return;
    auto* slider = dynamic_cast<Slider*>(menu_->getChildByTag(kSliderTag));
    if (!slider) return;
    // Scrolling goes through the slider, so knob and strip stay together; a delta of 2 moves the
    // value by 0.1.
    slider->setValue(slider->getValue() + delta / 20);
    cbPull(slider);
}

void Shop::cbBuyGear(eng::Ref* sender) {
    (void)sender;
    if (loaded_ && buyGear_) buyGear_->show();
}

void Shop::cbMainMenu(eng::Ref* sender) {
    (void)sender;
    if (!loaded_) return;
    // Only the listed screens are returned to; the battle is marked first, before the scene
    // changes.
    switch (SceneMng::prevScene()) {
    case SceneGame:
        // Back into the battle it was opened from, standing still until the player goes on.
        MarkBattleResume();
        SceneMng::goPrevScene();
        break;
    case SceneMainMenu:
    case SceneCampaign:
    case SceneSurvival:
    case SceneAbout:
    case SceneHelp:
    case SceneAchieve:
        SceneMng::goPrevScene();
        break;
    default:
        // Opened with nothing before it (or from itself): the way out is the main menu.
        SceneMng::goMainMenu();
        break;
    }
}

void Shop::updateAbilities() {
    static const char* const keys[] = {"AbilBloodlust", "AbilTowerUp", "AbilMegabomb"};
    // The labels tagged 100 to 102 stand in the order of the keys, and an ability with no saved
    // value shows "x 0".
    for (int i = 0; i < 3; ++i)
        setText(getChildByTag(100 + i), "x " + std::to_string(ud_get_int(keys[i], 0)));
}

void Shop::updateGear() {
    // The label is not written here but shortly afterwards by updGear, which reads the gem count
    // at that time.
    scheduleOnce(ENG_SCHEDULE(Shop::updGear), 0.01f);
}

void Shop::updGear(float dt) {
    (void)dt;
    eng::Node* holder = getChildByTag(kGemsTag);
    // The holder and the label inside it carry the same tag, so the lookup is made twice, one
    // level deeper the second time.
    setText(holder ? holder->getChildByTag(kGemsTag) : nullptr,
            std::to_string(Profile::getInstance()->getGear()));
}

void Shop::updateItems() {
    if (!scroll_) return;
    // Reaches just the cards now on the strip; the other tabs catch up in showItems().
    for (eng::Node* n : scroll_->getItems())
        if (auto* card = dynamic_cast<ShopItem*>(n)) card->test();
}

void Shop::touchesBegan(const eng::TouchSet& ts) {
    if (loaded_ && scroll_) scroll_->TouchesBegan(ts);
}

void Shop::touchesMoved(const eng::TouchSet& ts) {
    if (loaded_ && scroll_) scroll_->TouchesMoved(ts);
}

void Shop::touchesEnded(const eng::TouchSet& ts) {
    if (loaded_ && scroll_) scroll_->TouchesEnded(ts);
}
