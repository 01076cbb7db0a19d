// The shop, its item dialog and its gem dialog drawn offscreen from the shipped content and
// driven by touches through the engine's input; purchases are checked in the files on disk.
#include "MenuScreenSupport.h"
#include "base/EventMng.h"
#include "base/GamePause.h"
#include "base/HostServices.h"
#include "base/PlatformHost.h"
#include "battle/Game.h"
#include "data/FS.h"
#include "data/XmlDB.h"
#include "files/FileUtils.h"
#include "gui/Scene.h"
#include "gui/Buttons.h"
#include "gui/Label.h"
#include "gui/MenuLayout.h"
#include "gui/SceneMng.h"
#include "gui/UIMenu.h"
#include "gui/WaitDlg.h"
#include "platform/HostEntry.h"
#include "progress/Profile.h"
#include "progress/UserData.h"
#include "shop/InAppItem.h"
#include "shop/ItemMng.h"
#include "shop/Shop.h"
#include "shop/ShopBuyGear.h"
#include "shop/ShopBuyItem.h"
#include "text/LabelTTF.h"
#include "ui/Menu.h"
#include "ui/MenuItem.h"
#include <cmath>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace {

// A host with a store: it records the purchases asked for and answers online or not.
class StoreHost : public PlatformHost {
public:
    // Every method is reported as found, so callers take the host to support it. Purchases and
    // alerts are written down as text with a comma after each argument, including the last, which
    // is why the expected strings end in ",)". The class and signature arguments are ignored, and
    // a null method name counts as an empty one.
    HostResult call(const char*, const char* method, const char*, const std::vector<HostArg>& args) override {
        HostResult r;
        r.found = true;
        std::string name = method ? method : "";
        // The connection answer travels in the boolean of the result; other methods leave it at
        // its default.
        if (name == "checkInternets") r.b = online;
        if (name == "buyGear" || name == "showAlert") {
            std::string line = name + "(";
            for (const HostArg& a : args)
                line += (a.kind == HostArg::Int ? std::to_string(a.i) : a.s) + ",";
            calls.push_back(line + ")");
        }
        return r;
    }
    bool online = true;
    // In order of arrival. Tests check the size as well as the text, so an unwanted second
    // purchase is noticed.
    std::vector<std::string> calls;
};

// The smallest set that gives each card state and both bundle layouts: items 1 to 3 hand out
// charges, 4 and 5 hand out nothing, 6 is locked and 7 is not consumable. Bundle 11 places item 5
// second, so one member without an amount sits between members that have one.
const char* const kCatalogue = R"(<items>
  <item><id>1</id><price>5</price><icon>item_bloodlust.png</icon><give AbilBloodlust="3"/></item>
  <item><id>2</id><price>5</price><icon>item_towerup.png</icon><give AbilTowerUp="2"/></item>
  <item><id>3</id><price>5</price><icon>item_megabomb.png</icon><give AbilMegabomb="5"/></item>
  <item><id>4</id><price>9</price><icon>item_money.png</icon></item>
  <item><id>5</id><price>9</price><icon>item_hero.png</icon></item>
  <item><id>6</id><price>9</price><icon>item_map.png</icon><locked>1</locked></item>
  <item><id>7</id><price>9</price><icon>item_gems.png</icon><consumable>0</consumable></item>
  <bundle><id>10</id><price>12</price><items>1 2 3</items></bundle>
  <bundle><id>11</id><price>20</price><items>1 5 2 3</items></bundle>
</items>)";

// Layout points of the shipped layouts.
constexpr float kCardBuyX = 512 + 290, kFirstCardY = 518, kCardStep = 100;
// The dialog's buy, buy-gems and back buttons share one height, and the first two share kDlgBuyX
// as well; which of them a tap reaches depends on which is visible.
constexpr float kDlgBuyX = 430, kDlgBuyY = 230, kDlgBackX = 654;

// Starts each test from an empty save, a fresh catalogue and a recording store, because the
// managers are singletons whose state would otherwise pass from one test to the next.
class ShopScreen : public MenuScreens {
protected:
    void SetUp() override {
        MenuScreens::SetUp();
        // The former host is kept so that TearDown can put it back; the engine holds a pointer to
        // a member of this fixture until then.
        previous_ = setPlatformHost(&host);
        setHostHasStore(true);
        ::rmdir((UserData::getInstance().path() + FS::suffix() + ".tmp").c_str());
        // The file goes first and the reload follows, so that neither the disk nor the memory
        // keeps old values. Items are created after that because their purchased state is taken
        // from the user data.
        std::remove((UserData::getInstance().path() + FS::suffix()).c_str());
        UserData::getInstance().reload();
        ItemMng::getInstance()->createItems();
        Profile::getInstance()->reload();
        InAppItemMng::getInstance()->reload();
        // The requested item and tab are static and outlive a shop screen, so they are set back to
        // "no item" and the first tab.
        Shop::needShowItem(-1);
        Shop::openTab(Shop::kTabBonus);
    }
    void TearDown() override {
        ::rmdir((UserData::getInstance().path() + FS::suffix() + ".tmp").c_str());
        setHostHasStore(true);
        // This has to happen before the fixture is destroyed, since host is a member of it and the
        // engine would be left with a dangling pointer.
        setPlatformHost(previous_);
        MenuScreens::TearDown();
        ItemMng::getInstance()->createItems(); // no private catalogue stays behind
    }
    // Twelve frames give the scene change and the loading time to finish. The result is null when
    // another scene is showing or the shop has not loaded, so callers assert it before going on.
    Shop* open() {
        SceneMng::goShop();
        frames(12);
        Shop* s = screen<Shop>();
        return s && s->isLoaded() ? s : nullptr;
    }
    // The user data as the file on disk holds it, key by key ("" when absent).
    static std::string onDisk(const std::string& key) {
        // The file is decoded again on every call instead of asking UserData, so a value that
        // changed in memory but was not written is not mistaken for a saved one. A missing file
        // gives "<no file>", which differs from the empty text of a missing key.
        XmlNode root = FS::decodeXmlFile(UserData::getInstance().path(), "root");
        std::string v = root ? xml_txt_str(xml_child(root, key.c_str())) : std::string("<no file>");
        // The text has been copied into v by now; freeing the tree earlier would pull it away
        // during the copy.
        xml_free(root);
        return v;
    }
    // An index past the end gives null, which the tests assert on. A negative one is not caught
    // and must not be passed.
    static ShopItem* card(Shop* shop, int tab, int index) {
        const auto& cards = shop->cardsOf(tab);
        return index < int(cards.size()) ? cards[size_t(index)] : nullptr;
    }
    // Pixels in the rectangle whose colour is near (r, g, b).
    int near_(float x0, float y0, float x1, float y1, int r, int g, int b) const {
        // The tolerance of 30 per call leaves room for smoothed edges and shading; places that
        // need another tolerance call count directly.
        return count(x0, y0, x1, y1, r, g, b, 30);
    }

    StoreHost host;
    PlatformHost* previous_ = nullptr;
};

// Every text inside its box: label buttons within their faces, wrapped texts within their
// lines (measured unwrapped, word by word and as a whole).
std::vector<std::string> textsOutsideTheirBoxes(eng::Node* root) {
    std::vector<std::string> out = labelsWiderThanButtons(root, 8);
    // The tree is walked with an explicit stack, and every node taken off it puts its children on,
    // so labels at any depth are reached.
    std::vector<eng::Node*> stack{root};
    while (!stack.empty()) {
        eng::Node* n = stack.back();
        stack.pop_back();
        for (eng::Node* c : n->getChildren())
            stack.push_back(c);
        auto* l = dynamic_cast<eng::LabelTTF*>(n);
        // Labels without a width are not wrapped and have no box to leave. Visibility is tested on
        // the label itself and not on its parents, so cards on a hidden tab are still measured.
        if (!l || !l->isVisible() || l->getDimensions().width <= 0) continue;
        eng::Size box = l->getDimensions();
        // A second label with the same text and font but no dimensions gives the unwrapped width
        // and the height of one line.
        eng::RefPtr<Label> probe(Label::create(l->getString(), l->getFontName(), l->getFontSize()));
        float line = probe->getContentSize().height;
        float whole = probe->getContentSize().width;
        // Only whole lines count: a box 50 high with lines of 20 holds two. If it is 200 wide, the
        // text may then measure up to 400. A box lower than one line holds none, so any text with
        // a width fails.
        float lines = std::floor(box.height / line);
        bool fits = whole <= box.width * lines;
        std::string text = l->getString();
        // Words are measured one at a time, since wrapping at spaces cannot help a single word
        // wider than the box. This catches long compound words that the total width would let
        // through.
        for (size_t a = 0; a < text.size();) {
            size_t b = text.find(' ', a);
            if (b == std::string::npos) b = text.size();
            eng::RefPtr<Label> word(Label::create(text.substr(a, b - a), l->getFontName(), l->getFontSize()));
            fits = fits && word->getContentSize().width <= box.width;
            // Steps over the space. After the last word a ends up beyond the size and the loop
            // stops.
            a = b + 1;
        }
        if (!fits) out.push_back(text);
    }
    return out;
}

} // namespace

TEST_F(ShopScreen, OpensOnTheBonusTabAndSwitchesTabsByTaps) {
    Shop* shop = open();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->selectedTab(), Shop::kTabBonus);
    EXPECT_FALSE(shop->itemDialog()->isShown()) << "opened from the menu it offers nothing";
    // The strip counts the cards of the selected tab, so the number changes along with the tabs
    // below.
    ASSERT_EQ(shop->strip()->count(), 7);
    shoot("shop_bonus.png");
    // Dark wood above and below, parchment cards with green price buttons, cream title.
    EXPECT_GT(near_(380, 740, 460, 760, 62, 40, 26), 20);
    EXPECT_GT(near_(300, 500, 360, 536, 240, 226, 190), 100);
    EXPECT_GT(near_(kCardBuyX - 60, kFirstCardY - 10, kCardBuyX + 60, kFirstCardY + 10, 70, 140, 72), 60);
    EXPECT_GT(near_(460, 710, 560, 740, 246, 236, 206), 10);
    // The blue channel alone is tested here, enough to tell the gem from the dark wood behind it.
    EXPECT_EQ(at(930 + 24, 724).b > 200, true) << "the gem counter";

    tap(512, 630); // Towers
    frames(2);
    EXPECT_EQ(shop->selectedTab(), Shop::kTabTowers);
    EXPECT_EQ(shop->strip()->count(), 7);
    shoot("shop_towers.png");
    tap(762, 630); // Maps
    frames(2);
    EXPECT_EQ(shop->selectedTab(), Shop::kTabMaps);
    ASSERT_EQ(shop->strip()->count(), 1);
    ShopItem* map = card(shop, Shop::kTabMaps, 0);
    ASSERT_NE(map, nullptr);
    // The rest of this test needs a locked map, which the first one is with an empty save.
    ASSERT_TRUE(map->getItem()->isLocked());
    EXPECT_FALSE(map->buyButton()->isEnabled());
    EXPECT_TRUE(map->getChildByTag(ShopItem::kPictureTag)->getChildByTag(ShopItem::kLockTag)->isVisible());
    frames(20); // a tap leaves the strip gliding to its nearest slot
    shoot("shop_maps.png");
    // The padlock's gold in the picture well, the parchment around it.
    float y = map->convertToWorldSpace(eng::Vec2()).y;
    EXPECT_GT(count(512 - 142, y - 14, 512 - 118, y, 236, 196, 92, 40), 5) << y;
    EXPECT_GT(count(512 - 240, y - 20, 512 - 180, y + 20, 240, 226, 190, 20), 20) << y;
    tap(kCardBuyX, y); // a locked map cannot be offered
    frames(1);
    EXPECT_FALSE(shop->itemDialog()->isShown());
}

TEST_F(ShopScreen, APurchaseByTouchesReachesTheFileOnceAndAShortBalanceOffersGems) {
    // Adding the difference to the present balance makes it exactly 20, whatever a new profile
    // starts with. A price of 15 is then covered once but not twice.
    Profile::getInstance()->addGear(20 - Profile::getInstance()->getGear()); // 20 gems
    int charges = Profile::getInstance()->getAbility(0);
    Shop* shop = open();
    ASSERT_NE(shop, nullptr);
    tap(kCardBuyX, kFirstCardY); // Bloodlust charges, 15 gems
    frames(1);
    ShopBuyItem* dlg = shop->itemDialog();
    ASSERT_TRUE(dlg->isShown());
    ASSERT_EQ(dlg->getItem()->getItemID(), ItemAbilBloodlust);
    shoot("shop_buy_item.png");
    EXPECT_GT(near_(kDlgBuyX - 50, kDlgBuyY - 10, kDlgBuyX + 50, kDlgBuyY + 10, 70, 140, 72), 60);
    tap(kDlgBuyX, kDlgBuyY);
    // No frame runs between the two taps, so the second arrives before any deferred work. The
    // checks below allow one purchase: 20 - 15 = 5 gems and three more charges.
    tap(kDlgBuyX, kDlgBuyY); // a second tap before anything else happens
    frames(2);
    EXPECT_FALSE(dlg->isShown());
    EXPECT_EQ(Profile::getInstance()->getGear(), 5);
    // Both keys are read from disk, so the price and the goods must have been saved, not just
    // changed in the profile.
    EXPECT_EQ(onDisk("gem"), "5");
    EXPECT_EQ(onDisk("AbilBloodlust"), std::to_string(charges + 3));
    // The tag is used twice: the outer node carries it, and so does the label inside it that shows
    // the number.
    auto* counter =
        dynamic_cast<eng::LabelTTF*>(shop->getChildByTag(Shop::kGemsTag)->getChildByTag(Shop::kGemsTag));
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->getString(), "5");
    auto* charge = dynamic_cast<eng::LabelTTF*>(shop->getChildByTag(100));
    EXPECT_EQ(charge->getString(), "x " + std::to_string(charges + 3));

    // 5 gems do not cover 15: the dialog offers the gem packs in place of the buy button,
    // and that button leads to them.
    tap(kCardBuyX, kFirstCardY);
    frames(1);
    ASSERT_TRUE(dlg->isShown());
    eng::Node* menu = nullptr;
    // The menu has no tag looked up here, so it is found by its type among the content's children;
    // with several menus the last would win.
    for (eng::Node* c : dlg->getContent()->getChildren())
        if (dynamic_cast<eng::Menu*>(c)) menu = c;
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->getChildByTag(ShopBuyItem::kBuyTag)->isVisible());
    EXPECT_TRUE(menu->getChildByTag(ShopBuyItem::kBuyGearTag)->isVisible());
    shoot("shop_buy_item_short.png");
    // The same point that bought the item before. The buy-gems button now stands there, so the tap
    // opens the packs and the five gems remain.
    tap(kDlgBuyX, kDlgBuyY);
    frames(1);
    EXPECT_FALSE(dlg->isShown());
    EXPECT_TRUE(shop->gemDialog()->isShown());
    EXPECT_EQ(onDisk("gem"), "5");
}

TEST_F(ShopScreen, APurchaseWhoseWriteFailsLeavesGemsAndItemAsTheyWere) {
    Shop* shop = open();
    ASSERT_NE(shop, nullptr);
    // Saving one gem first makes sure a file exists, giving the comparison at the end a known
    // text.
    ASSERT_TRUE(Profile::getInstance()->addGear(1));
    std::string gems = onDisk("gem");
    std::string file = UserData::getInstance().path() + FS::suffix();
    // A directory occupying the temporary file's name keeps the save from opening it. It stays
    // empty, so the rmdir in TearDown can remove it.
    ASSERT_EQ(::mkdir((file + ".tmp").c_str(), 0755), 0); // the next write fails
    tap(kCardBuyX, kFirstCardY + 4 * -kCardStep);         // The Bomber, 250 gems
    frames(1);
    ASSERT_TRUE(shop->itemDialog()->isShown());
    ASSERT_EQ(shop->itemDialog()->getItem()->getItemID(), ItemHero);
    // Makes the 250 affordable in memory, so the purchase is stopped by the failing write and not
    // by a short balance.
    Profile::getInstance()->addGear(300); // kept in memory: the write fails
    frames(1);
    int before = Profile::getInstance()->getGear();
    // The balance changed while the dialog was already open, so this comes between the new gems
    // and the tap. The tap point belongs to either the buy or the buy-gems button.
    shop->itemDialog()->test();
    tap(kDlgBuyX, kDlgBuyY);
    frames(1);
    EXPECT_FALSE(shop->itemDialog()->isShown());
    // The price must be back after the failed save, and the item not marked as bought. The dialog
    // closes all the same.
    EXPECT_EQ(Profile::getInstance()->getGear(), before);
    EXPECT_FALSE(ItemMng::getInstance()->isPurchased(ItemHero));
    EXPECT_EQ(onDisk("item_234_purchased"), "");
    // Disk still shows the text from before the directory was made, so not even the 300 gems
    // reached it.
    EXPECT_EQ(onDisk("gem"), gems);
    // Index 4 is the fifth card, the one tapped above. It has to look unsold: no owned mark, and
    // its price button still there.
    ShopItem* hero = card(shop, Shop::kTabBonus, 4);
    ASSERT_NE(hero, nullptr);
    EXPECT_FALSE(hero->getChildByTag(ShopItem::kOwnedTag)->isVisible());
    EXPECT_TRUE(hero->buyButton()->isVisible());
}

TEST_F(ShopScreen, GemPacksShowTheStorePricesAndOneWaitedPurchaseAtATime) {
    // Only pack 2 gets a price, and before the shop opens, so the dialog shows one button with a
    // store price and one with the fallback text.
    InAppItemMng::getInstance()->setPrice(2, "1,99 \xE2\x82\xAC");
    Shop* shop = open();
    ASSERT_NE(shop, nullptr);
    tap(874, 55); // Buy gems
    frames(1);
    ShopBuyGear* gems = shop->gemDialog();
    ASSERT_TRUE(gems->isShown());
    // The buttons are tagged 1 to 3 by pack inside the content node, while the amounts hang on the
    // dialog itself under kAmountTagBase plus the pack number.
    auto* medium = dynamic_cast<UIScaleLabelButton*>(gems->getContent()->getChildByTag(2));
    auto* small = dynamic_cast<UIScaleLabelButton*>(gems->getContent()->getChildByTag(1));
    ASSERT_TRUE(medium && small);
    EXPECT_EQ(medium->getLabel()->getString(), "1,99 \xE2\x82\xAC");
    EXPECT_EQ(small->getLabel()->getString(), "Buy") << "no price from the store yet";
    auto* amount = dynamic_cast<eng::LabelTTF*>(gems->getChildByTag(ShopBuyGear::kAmountTagBase + 2));
    EXPECT_EQ(amount->getString(), "550");
    EXPECT_FALSE(gems->getChildByTag(ShopBuyGear::kNoStoreTag)->isVisible());
    shoot("shop_gem_packs.png");

    tap(512, 262); // the medium pack
    // Sent without a frame in between. One recorded call afterwards shows that the first tap
    // already blocks further purchases.
    tap(512, 262); // again while the store is busy
    frames(1);
    EXPECT_FALSE(gems->isShown());
    ASSERT_TRUE(shop->waitDialog()->isShown());
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0], "buyGear(bramblehold.gems.medium,gems_medium,gems_550,2,550,)");
    shoot("shop_wait.png");
    tap(130, 55); // Back under the wait dialog: nothing moves
    frames(1);
    EXPECT_EQ(SceneMng::curScene(), SceneShop);

    // Each answer that is not a completion closes the wait; so does a host that never answers.
    for (int result : {1, 3, 9}) {
        HostEntry::completeTransaction(result);
        frames(1);
        EXPECT_FALSE(shop->waitDialog()->isShown()) << result;
        // A pending tag of -1 means no purchase is waiting; if it stayed set, the next tap on a
        // pack would be refused.
        EXPECT_EQ(gems->pendingTag(), -1) << result;
        tap(874, 55);
        frames(1);
        tap(512, 262);
        frames(1);
        ASSERT_TRUE(shop->waitDialog()->isShown()) << result;
    }
    // After 59 seconds the wait is still up, and another 1.5 takes it past 60. The limit is
    // bracketed this way without depending on the exact frame.
    for (int s = 0; s < 59; ++s)
        eng::Director::instance().step(1.0f);
    EXPECT_TRUE(shop->waitDialog()->isShown());
    eng::Director::instance().step(1.5f);
    EXPECT_FALSE(shop->waitDialog()->isShown()) << "closed after its time-out";
    tap(874, 55);
    frames(1);
    tap(272, 262); // a new purchase is not blocked by the unanswered one
    frames(1);
    EXPECT_EQ(host.calls.back(), "buyGear(bramblehold.gems.small,gems_small,gems_100,1,100,)");
    // Zero is the completed result, in contrast to the three answers tried above.
    HostEntry::completeTransaction(0);
    frames(1);
    EXPECT_FALSE(shop->waitDialog()->isShown());
    // One first purchase, three from the loop and the small pack make five.
    EXPECT_EQ(host.calls.size(), 5u);

    // Offline: the host's error alert, and nothing is bought.
    host.online = false;
    tap(874, 55);
    frames(1);
    tap(752, 262);
    frames(1);
    // The sixth call is the alert. No buyGear was recorded, so the connection is checked before
    // the store is asked.
    EXPECT_EQ(host.calls.size(), 6u);
    // Searching backwards from position 0 can match just at the start, which makes this a prefix
    // test; the alert's remaining text may vary with the language.
    EXPECT_EQ(host.calls.back().rfind("showAlert(0,0,Error,", 0), 0u) << host.calls.back();
    EXPECT_FALSE(shop->waitDialog()->isShown());
}

TEST_F(ShopScreen, WithoutAStoreThePacksSaySoInsteadOfSelling) {
    // Set before the shop is built, so its dialogs are created and shown with no store present.
    setHostHasStore(false);
    Shop* shop = open();
    ASSERT_NE(shop, nullptr);
    tap(874, 55);
    frames(1);
    ShopBuyGear* gems = shop->gemDialog();
    ASSERT_TRUE(gems->isShown());
    EXPECT_TRUE(gems->getChildByTag(ShopBuyGear::kNoStoreTag)->isVisible());
    // The packs stay in place but disabled, which is why the tap on the middle one below must
    // neither reach the host nor open the wait dialog.
    for (int tag : {1, 2, 3})
        EXPECT_FALSE(dynamic_cast<eng::MenuItem*>(gems->getContent()->getChildByTag(tag))->isEnabled())
            << tag;
    shoot("shop_gem_packs_no_store.png");
    tap(512, 262);
    frames(1);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_FALSE(shop->waitDialog()->isShown());
    // The line in the dialog's red, under the packs.
    EXPECT_GT(near_(400, 206, 624, 222, 170, 50, 40), 10);
    pressEscape(); // the back key closes the dialog only
    frames(1);
    EXPECT_FALSE(gems->isShown());
    EXPECT_EQ(SceneMng::curScene(), SceneShop);
}

TEST_F(ShopScreen, TheBackKeyReturnsWhereTheShopWasOpenedFrom) {
    // From the main menu: back to it.
    SceneMng::goMainMenu();
    frames(8);
    ASSERT_NE(open(), nullptr);
    pressEscape();
    frames(1);
    EXPECT_EQ(SceneMng::curScene(), SceneMainMenu);

    // From a battle: back into it, marked as resumed; an item the battle asked for opens at
    // once on its tab.
    setCurScene(SceneGame);
    // Both requests are made before opening and used up by it: afterwards the pending item is -1
    // again and the pending tab the first one, so a later visit does not repeat the offer.
    Shop::needShowItem(404);
    Shop::openTab(Shop::kTabTowers);
    Shop* shop = open();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->selectedTab(), Shop::kTabTowers);
    ASSERT_TRUE(shop->itemDialog()->isShown());
    EXPECT_EQ(shop->itemDialog()->getItem()->getItemID(), 404);
    EXPECT_EQ(Shop::pendingItem(), -1);
    EXPECT_EQ(Shop::pendingTab(), Shop::kTabBonus);
    // One press closes one level. With the dialog up the scene must stay, and the second press
    // leaves the shop.
    pressEscape(); // the dialog first
    EXPECT_FALSE(shop->itemDialog()->isShown());
    EXPECT_EQ(SceneMng::curScene(), SceneShop);
    // Cleared just before the key press, so the resume mark found afterwards can only come from
    // leaving the shop.
    Game::getInstance().setGameStart(GameStartNone);
    pressEscape();
    EXPECT_EQ(SceneMng::curScene(), SceneGame);
    EXPECT_EQ(Game::getInstance().getGameStart(), GameStartResume);
    // The game object is shared by all tests, so the mark is taken back.
    Game::getInstance().setGameStart(GameStartNone);
}

// Failures are collected with ADD_FAILURE instead of stopping, so one run lists every text that is
// too long in all three languages.
TEST_F(ShopScreen, EveryTextFitsItsBoxInEachLanguage) {
    for (const char* lang : {"en", "de", "ru"}) {
        Stringss::getInstance().setLanguage(lang);
        ASSERT_EQ(Stringss::getInstance().getLanguage(), lang);
        ItemMng::getInstance()->createItems(); // item texts in the new language
        Shop* shop = open();
        ASSERT_NE(shop, nullptr) << lang;
        // All three tabs are measured without being selected, because the cards exist whether or
        // not their tab is showing.
        for (int tab : {Shop::kTabBonus, Shop::kTabTowers, Shop::kTabMaps})
            for (ShopItem* c : shop->cardsOf(tab))
                for (const std::string& wide : textsOutsideTheirBoxes(c))
                    ADD_FAILURE() << lang << " card " << c->getItem()->getItemID() << ": " << wide;
        for (const std::string& wide : textsOutsideTheirBoxes(shop->mainMenu()))
            ADD_FAILURE() << lang << ": " << wide;
        shoot(std::string("shop_bonus_") + lang + ".png");
        tap(kCardBuyX, kFirstCardY + 4 * -kCardStep); // the hero: the longest description
        frames(1);
        ASSERT_TRUE(shop->itemDialog()->isShown()) << lang;
        for (const std::string& wide : textsOutsideTheirBoxes(shop->itemDialog()))
            ADD_FAILURE() << lang << " item dialog: " << wide;
        shoot(std::string("shop_buy_item_") + lang + ".png");
        tap(kDlgBackX, kDlgBuyY);
        frames(1);
        // Hidden labels are skipped by the measuring, so the no-store line is checked just in the
        // language where the store is switched off. Wrapping lang in a string compares the text
        // and not the pointers.
        setHostHasStore(std::string(lang) != "ru"); // the no-store line is the longest
        // Calls the button's handler directly; the sender is null.
        shop->cbBuyGear(nullptr);
        frames(1);
        for (const std::string& wide : textsOutsideTheirBoxes(shop->gemDialog()))
            ADD_FAILURE() << lang << " gem dialog: " << wide;
        shoot(std::string("shop_gem_packs_") + lang + ".png");
        tap(664, 160); // its Back
        frames(1);
        EXPECT_FALSE(shop->gemDialog()->isShown()) << lang;
    }
}

// Two rounds on the same screen: -1 stands for closing the packs without buying, 1 for a purchase
// answered with something other than completion. Either way the layer must take itself off its
// parent.
TEST_F(ShopScreen, GemPacksOverAnotherScreenLeaveItOnceClosedOrAnswered) {
    SceneMng::goMainMenu();
    frames(8);
    eng::Node* menu = eng::Director::instance().getRunningScene();
    ASSERT_NE(menu, nullptr);
    for (int result : {-1, 1}) {
        auto* layer = dynamic_cast<GemShopLayer*>(CreateBuyGemsDialog());
        ASSERT_NE(layer, nullptr);
        menu->addChild(layer, 100);
        frames(1);
        ASSERT_TRUE(layer->gemDialog()->isShown());
        // Holds the layer once it has left the menu; without this reference its removal could
        // destroy it, and the getParent() check below would read freed memory.
        eng::RefPtr<GemShopLayer> hold(layer);
        if (result < 0) {
            pressEscape(); // closed without buying
        } else {
            tap(512, 262);
            frames(1);
            ASSERT_TRUE(layer->waitDialog()->isShown());
            frames(2);
            // The gem dialog is already closed here, yet the layer has to stay because its wait
            // dialog receives the answer.
            EXPECT_NE(layer->getParent(), nullptr) << "stays while the store is busy";
            HostEntry::completeTransaction(result);
        }
        frames(2);
        EXPECT_EQ(layer->getParent(), nullptr) << result;
    }
    // The first round bought nothing and the second asked once.
    EXPECT_EQ(host.calls.size(), 1u);
}

TEST_F(ShopScreen, BundleCardsSpaceTheirMembersByTheirCountAndCardsFollowTheItemState) {
    // A private catalogue in front of the shipped package.
    std::string dir = eng::FileUtils::instance().getWritablePath() + "shop_pkg/";
    std::filesystem::create_directories(dir + "Xml");
    XmlNode items = xml_parse_buffer(kCatalogue, std::strlen(kCatalogue));
    // The path is given without its ending, as FS adds its own suffix, and the directories must
    // exist by then.
    ASSERT_TRUE(FS::encodeXmlFile(dir + "Xml/items", items));
    xml_free(items);
    // The private directory comes first, so Xml/items is found there while layouts, images and
    // fonts still come from the assets.
    eng::FileUtils::instance().setSearchPaths({dir, std::string(BH_ASSETS_DIR) + "/"});
    // Parsed files are cached, so without clearing them createItems would build from the catalogue
    // already in memory.
    XmlDB::getInstance()->clear();
    ItemMng::getInstance()->createItems();
    XmlNode tmpl = xml_child(menuLayout("Shop"), "itemTable");
    ASSERT_NE(tmpl, nullptr);
    loadSceneAtlas("Images/shop.plist");
    // Builds a card the way the shop does, from the shared template and a small entry naming the
    // item. The entry is freed right after creation, and the returned reference keeps the card
    // alive. An id that is not in the catalogue gives null.
    auto cardOf = [&](int id) {
        std::string text = "<Item>" + std::to_string(id) + "</Item>";
        XmlNode entry = xml_parse_buffer(text.data(), text.size());
        eng::RefPtr<ShopItem> c(ShopItem::create(tmpl, entry));
        xml_free(entry);
        return c;
    };
    // The shipped template spaces members 120 apart with the plus sign half-way back; four
    // members sit closer (x 0.8) and a plus after a member without gifts moves (x 1.2).
    struct Row {
        int bundle;
        std::vector<float> xs;
        std::vector<float> plusXs;
        std::vector<std::string> amounts;
    } rows[] = {{10, {-130, -10, 110}, {-60, -60, -60}, {"x 3", "x 2", "x 5"}},
                {11, {-130, -34, 62, 158}, {-60, -60, -72, -60}, {"x 3", "", "x 2", "x 5"}}};
    for (const Row& r : rows) {
        eng::RefPtr<ShopItem> c = cardOf(r.bundle);
        ASSERT_NE(c.get(), nullptr) << r.bundle;
        // The member slots (tagged by their index, as the other parts of a card are too).
        std::vector<eng::Node*> slots;
        for (eng::Node* n : c->getChildren())
            if (n->getChildByTag(ShopItem::kPlusTag)) slots.push_back(n);
        ASSERT_EQ(slots.size(), r.xs.size()) << r.bundle;
        for (size_t i = 0; i < r.xs.size(); ++i) {
            eng::Node* slot = slots[i];
            EXPECT_EQ(slot->getTag(), int(i));
            EXPECT_FLOAT_EQ(slot->getPositionX(), r.xs[i]) << r.bundle << " member " << i;
            eng::Node* plus = slot->getChildByTag(ShopItem::kPlusTag);
            // The first member has a plus node too, in its usual place but hidden, as nothing
            // stands before it.
            EXPECT_EQ(plus->isVisible(), i > 0) << r.bundle << " member " << i;
            EXPECT_FLOAT_EQ(plus->getPositionX(), r.plusXs[i]) << r.bundle << " member " << i;
            auto* amount = dynamic_cast<eng::LabelTTF*>(slot->getChildByTag(ShopItem::kDescTag));
            EXPECT_EQ(amount->getString(), r.amounts[i]) << r.bundle << " member " << i;
        }
    }

    // What a card shows for each state of its item.
    struct State {
        int id;
        bool owned, buyShown, buyEnabled, lockShown;
    } states[] = {{1, false, true, true, false},   // on sale
                  {4, true, false, true, false},   // bought once, for good
                  {6, false, true, false, true},   // locked
                  {7, false, false, true, false}}; // not sold for gems
    // The flag is set first and the items created again, because an existing item would not notice
    // the change in the user data.
    ud_set_bool(true, "item_4_purchased");
    ItemMng::getInstance()->createItems();
    for (const State& st : states) {
        eng::RefPtr<ShopItem> c = cardOf(st.id);
        ASSERT_NE(c.get(), nullptr) << st.id;
        EXPECT_EQ(c->getChildByTag(ShopItem::kOwnedTag)->isVisible(), st.owned) << st.id;
        EXPECT_EQ(c->buyButton()->isVisible(), st.buyShown) << st.id;
        EXPECT_EQ(c->buyButton()->isEnabled(), st.buyEnabled) << st.id;
        eng::Node* picture = c->getChildByTag(ShopItem::kPictureTag);
        EXPECT_EQ(picture->getChildByTag(ShopItem::kLockTag)->isVisible(), st.lockShown) << st.id;
        // The padlock takes the place of the icon, so one of the two is visible and never both.
        EXPECT_EQ(picture->getChildByTag(ShopItem::kIconTag)->isVisible(), !st.lockShown) << st.id;
    }
    EXPECT_EQ(cardOf(99).get(), nullptr) << "an id the catalogue does not have";
}

TEST_F(ShopScreen, TheGemDialogEndsOnlyAPauseTheItemDialogHandedOver) {
    // Subtracting the whole balance leaves zero, so the item dialog must offer the gem packs at
    // its buy point.
    Profile::getInstance()->addGear(-Profile::getInstance()->getGear()); // nothing covers a price
    Shop* shop = open();
    ASSERT_NE(shop, nullptr);
    GamePaused(nullptr); // as the battle's charges offer does
    // The dialog is opened by an event, as an offer during a battle would be, and not by a tap on
    // a card. The pause was taken before it.
    Event offer = CreateEvent(EventOpenItemPurchase, nullptr, ItemMng::getInstance()->getItemByID(ItemHero));
    SendEvent(&offer);
    ASSERT_TRUE(shop->itemDialog()->isShown());
    tap(kDlgBuyX, kDlgBuyY); // buy gems instead
    frames(1);
    ASSERT_TRUE(shop->gemDialog()->isShown());
    pressEscape();
    EXPECT_FALSE(shop->gemDialog()->isShown());
    // The pause passed from the item dialog to the gem dialog, and closing the latter brought the
    // counter from one back to zero.
    EXPECT_EQ(GamePause::getInstance().getCounter(), 0);

    GamePaused(nullptr); // a dialog holding its own pause opens the packs directly
    shop->gemDialog()->show();
    pressEscape();
    EXPECT_FALSE(shop->gemDialog()->isShown());
    // Opened directly, the gem dialog was handed no pause, so the one taken above still counts.
    // Ending it here would let the game run under the dialog that owns it.
    EXPECT_EQ(GamePause::getInstance().getCounter(), 1);
    // Releases the pause this test took itself, as the counter is shared with the tests that
    // follow.
    GameResume(nullptr, true);
}
