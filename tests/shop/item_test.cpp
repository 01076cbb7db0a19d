// The item catalogue: reading it, buying items and bundles, locks, a purchase for gems made
// in one write, and a language change.
#include "../progress/ProgressTest.h"
#include "data/StringsHost.h"
#include "data/Stringss.h"

namespace {
// Each entry sets up a case: 7 has a part-gem price and a text to fill, 8 can be bought
// repeatedly, 9 starts locked, bundle 20 names the unknown item 404, 0 and the last entry lack a
// usable id, and 300 carries a modifier. The tests rely on these numbers, so a changed price or
// gift moves their expected totals.
const char* const kCatalogue = R"(<items>
  <item><id>7</id><name>hero_name</name><desc>Gives %d charges, 50%% off</desc><price>12.5</price>
        <give AbilBloodlust="3"/><icon>hero.png</icon><hint>2</hint></item>
  <Label>not an item</Label>
  <item><id>8</id><price>5</price><type>4</type><give gem="20" AbilMegabomb="1"/></item>
  <item><id>9</id><locked>YES</locked><price>1</price><consumable>0</consumable></item>
  <bundle><id>20</id><items>7 9 8 404</items><percent>25</percent><give gem="1000"/></bundle>
  <item><id>0</id><price>1</price></item>
  <item><id>300</id><data><modifier>1.5</modifier></data></item>
  <item><desc>%s%n%d</desc><give x="4"/></item>
</items>)";
} // namespace

// Runs each test on the small catalogue above with an event log attached. item() looks the object
// up anew on every call, so checks made after a restart see the reloaded catalogue and not a
// pointer kept from before it.
class ItemTest : public ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        package("items", kCatalogue);
        start();
        // Listening begins after start(), which puts this log behind the catalogue's own listener;
        // the event order expected below, 25 ahead of 24, depends on that.
        events = EventLog::listen({EventGemsChanged, EventItemBought, EventItemsChanged});
    }
    ItemMng* mng() { return ItemMng::getInstance(); }
    Item* item(int id) { return mng()->getItemByID(id); }
    std::string eventIds() const {
        std::string s;
        for (auto& e : events->entries)
            s += std::to_string(e.id) + ";";
        return s;
    }
    EventLog* events = nullptr;
};

TEST_F(ItemTest, TheCatalogueReadsItemsAndBundlesInDocumentOrder) {
    const ItemList& items = mng()->getItems();
    ASSERT_EQ(items.size(), 7u);
    std::vector<int> ids;
    for (Item* it : items)
        ids.push_back(it->getItemID());
    // The Label element is skipped, and the entry without an id is listed as -1.
    EXPECT_EQ(ids, (std::vector<int>{7, 8, 9, 20, 0, 300, -1}));
    EXPECT_STREQ(item(20)->getFactoryName(), "bundle");
    EXPECT_EQ(static_cast<ItemBundle*>(item(20))->getItems(),
              (std::vector<std::string>{"7", "9", "8", "404"}));
    EXPECT_FLOAT_EQ(static_cast<ItemBundle*>(item(20))->getPercent(), 25.f);

    Item* hero = item(7);
    EXPECT_STREQ(hero->getFactoryName(), "item");
    EXPECT_EQ(hero->getIcon(), "hero.png");
    EXPECT_EQ(hero->getHint(), 2);
    EXPECT_DOUBLE_EQ(hero->getPrice(), 12.5);
    EXPECT_EQ(hero->getGemPrice(), 13) << "a part gem costs a whole one";
    // The 3 comes from the AbilBloodlust gift and "%%" becomes a single percent sign.
    EXPECT_EQ(hero->getDesc(), "Gives 3 charges, 50% off");
    EXPECT_TRUE(hero->isConsumable());
    EXPECT_FALSE(item(9)->isConsumable());
    EXPECT_TRUE(item(9)->isLocked());
    EXPECT_FALSE(hero->isLocked());
    // A description from a downloaded document is filled, never run as a format.
    EXPECT_EQ(item(-1)->getDesc(), "4%n%d");
    EXPECT_EQ(mng()->getItemByID(404), nullptr);
    EXPECT_DOUBLE_EQ(mng()->ownedModifier(300), 1.0) << "not owned";
    // Setting the stored flag by hand does not go through buy(), so createItems() is called to
    // have the items take it up.
    ud_set_bool(true, "item_300_purchased");
    mng()->createItems();
    EXPECT_DOUBLE_EQ(mng()->ownedModifier(300), 1.5);
}

TEST_F(ItemTest, BuyingHandsOutTheGiftsOnceAndOnlyRepeatableItemsAgain) {
    Profile* p = Profile::getInstance();
    item(7)->buy();
    EXPECT_TRUE(item(7)->isPurchased());
    EXPECT_TRUE(item(7)->isOwned());
    EXPECT_EQ(p->getAbility(0), 13);
    // The catalogue hears 24 before this later listener and answers with 25 at once.
    EXPECT_EQ(eventIds(), "25;24;");
    // Entry 0 is the catalogue's 25; the purchase event itself is entry 1 and carries the bought
    // item as its sender.
    EXPECT_EQ(events->entries[1].sender, item(7));
    item(7)->buy(); // owned: no charges, no event
    EXPECT_EQ(p->getAbility(0), 13);
    EXPECT_EQ(eventIds(), "25;24;");

    for (int i = 1; i <= 3; ++i) {
        item(8)->buy();
        EXPECT_FALSE(item(8)->isPurchased());
        // A repeatable item pays on every round: 170, 190, then 210 gems from the starting 150. It
        // is never marked as purchased, which is what lets the next buy() through.
        EXPECT_EQ(p->getGear(), 150 + 20 * i);
        EXPECT_EQ(p->getAbility(2), 10 + i);
    }
    EXPECT_EQ(eventIds(), "25;24;23;25;24;23;25;24;23;25;24;");

    // What was bought is in the file, and an item without an id keeps nothing.
    item(0)->buy();
    EXPECT_TRUE(item(0)->isPurchased());
    start();
    EXPECT_TRUE(item(7)->isPurchased());
    EXPECT_FALSE(item(8)->isPurchased());
    EXPECT_FALSE(item(0)->isPurchased());
    // 150 plus three gifts of 20. The restart restores the totals and must not hand the gifts out
    // again.
    EXPECT_EQ(Profile::getInstance()->getGear(), 210);
    EXPECT_EQ(Profile::getInstance()->getAbility(0), 13);
}

TEST_F(ItemTest, ABundleBuysOnlyTheMembersNotYetPurchased) {
    item(7)->buy();
    // Drops the events of buying item 7, so that the count below covers the bundle alone.
    events->entries.clear();
    item(20)->buy();
    EXPECT_TRUE(item(20)->isPurchased());
    EXPECT_TRUE(item(9)->isPurchased());
    EXPECT_TRUE(item(9)->isLocked()) << "bought, but still locked: not owned";
    EXPECT_FALSE(mng()->isOwned(9));
    EXPECT_EQ(Profile::getInstance()->getAbility(0), 13) << "the owned member is not bought twice";
    // 150 plus the 20 from item 8; had the bundle's own gift been paid, 1000 more would show here.
    EXPECT_EQ(Profile::getInstance()->getGear(), 170)
        << "member 8's gems; the bundle's own give is not handed out";
    // One event 24 per bought member (9, 8), none for the bundle.
    int bought = 0;
    // The log also holds gem and catalogue events, so the loop picks out the purchases by id.
    for (auto& e : events->entries)
        if (e.id == EventItemBought) {
            ++bought;
            EXPECT_NE(e.sender, item(20));
        }
    EXPECT_EQ(bought, 2);
    start();
    EXPECT_TRUE(item(20)->isPurchased());
    EXPECT_TRUE(item(9)->isPurchased());
}

TEST_F(ItemTest, TheStoredLockWinsOverTheDocumentAndUnlockingIsStored) {
    // Both directions are covered: 9 is locked in the document and unlocked in the store, while 7
    // has no lock in the document and gets one in the store.
    mng()->unlockItemByID(9);
    EXPECT_FALSE(item(9)->isLocked());
    ud_set_bool(true, "item_7_locked");
    // The flag set by hand has to be written out before start() reads the stored data again.
    ASSERT_TRUE(ud_serialize());
    start();
    EXPECT_FALSE(item(9)->isLocked());
    EXPECT_TRUE(item(7)->isLocked());
}

TEST_F(ItemTest, APurchaseChecksThePriceTakesItAndBuysInOneWrite) {
    Profile* p = Profile::getInstance();
    ASSERT_EQ(p->getGear(), 150);
    // Capturing starts after the set-up, so saves made there are not counted among the writes of
    // the purchase.
    CapturedLog log;
    EXPECT_TRUE(mng()->purchase(7));
    // The price of 12.5 is charged as 13 whole gems: 150 - 13 = 137.
    EXPECT_EQ(p->getGear(), 137);
    EXPECT_TRUE(item(7)->isOwned());
    int writes = 0;
    for (auto& l : log.lines)
        if (l.find("Saving file") != std::string::npos && l.find("userdata") != std::string::npos) ++writes;
    EXPECT_EQ(writes, 1) << "the price and the ownership reach the file together";
    std::string text = plain(ud());
    EXPECT_NE(text.find("<gem>137</gem>"), std::string::npos);
    EXPECT_NE(text.find("<item_7_purchased>1</item_7_purchased>"), std::string::npos);

    struct Refused {
        int id;
        const char* why;
    };
    // With 137 gems held, neither 7 at 13 nor 9 at 1 can fail for lack of money, so the refusal
    // comes from the ownership or the lock.
    for (Refused r : {Refused{7, "owned"}, Refused{9, "locked"}, Refused{404, "unknown"}}) {
        EXPECT_FALSE(mng()->purchase(r.id)) << r.why;
        EXPECT_EQ(p->getGear(), 137) << r.why;
    }
    // Leaves 137 - 135 = 2 gems, below item 8's price of 5. The ability count checked afterwards
    // shows that a refused purchase gives nothing either.
    p->addGear(-135);
    EXPECT_FALSE(mng()->purchase(8)) << "5 gems asked, 2 held";
    EXPECT_EQ(p->getGear(), 2);
    EXPECT_EQ(p->getAbility(2), 10);
}

TEST_F(ItemTest, ALanguageChangeRebuildsTheTextsAndKeepsOwnership) {
    writeFile(
        "pkg/Images/strings.plist",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>hero_name</key><dict>"
        "<key>en</key><string>Hero</string><key>de</key><string>Held</string></dict></dict></plist>");
    std::string device = "en";
    // The lambda refers to the local variable device, so the old source must be put back before
    // this test returns.
    DeviceLanguageSource old = setDeviceLanguageSource([&] { return device; });
    game("<game><Localization><Languages default='en'><Language>en</Language><Language>de</Language>"
         "</Languages></Localization></game>");
    Stringss::getInstance().reload();
    start();
    item(7)->buy();
    EXPECT_EQ(item(7)->getName(), "Hero");

    // Held by a screen (a purchase dialog, the wheel's prize) across the change.
    eng::RefPtr<Item> held(item(7));
    // The references keep both objects alive through the rebuild, so comparing pointers afterwards
    // is valid even if the catalogue let go of them.
    eng::RefPtr<Item> bundle(item(20));
    // A new copy of the catalogue: item 7 costs more, 9 is gone.
    std::string newer = kCatalogue;
    // 19 is the length of the replaced price element, and 16 below that of the item 9 opening; a
    // changed search text needs its count changed too.
    newer.replace(newer.find("<price>12.5</price>"), 19, "<price>30</price>");
    newer.replace(newer.find("<item><id>9</id>"), 16, "<item><id>19</id>");
    package("items", newer);
    // Drops the parsed documents, so the rebuild reads the new package and not the cached copy.
    XmlDB::getInstance()->clear();
    events = EventLog::listen({EventItemsChanged});

    Stringss::getInstance().setLanguage("de");
    Event e = CreateEvent(EventLanguageChanged);
    SendEvent(&e);
    EXPECT_EQ(item(7), held.get()) << "the same object, updated in place";
    EXPECT_EQ(held->getName(), "Held");
    EXPECT_EQ(held->getGemPrice(), 30);
    EXPECT_TRUE(held->isPurchased());
    EXPECT_EQ(held->getDesc(), "Gives 3 charges, 50% off") << "filled once, not again";
    EXPECT_EQ(item(20), bundle.get());
    // The list still has its four names; an update in place that appended to the old list would
    // give eight.
    EXPECT_EQ(static_cast<ItemBundle*>(bundle.get())->getItems().size(), 4u);
    EXPECT_EQ(item(9), nullptr);
    EXPECT_NE(item(19), nullptr);
    EXPECT_EQ(eventIds(), "25;") << "screens showing items hear of it";

    // A catalogue that cannot be read at that moment keeps the items (and their texts).
    ::unlink(path("pkg/Xml/items" + std::string(FS::suffix())).c_str());
    // Without this the cached document would still answer and the failed read would not be tested.
    XmlDB::getInstance()->clear();
    SendEvent(&e);
    EXPECT_EQ(item(7), held.get());
    // Still seven: the newer catalogue renumbered 9 to 19 and removed no entry.
    EXPECT_EQ(mng()->getItems().size(), 7u);

    setDeviceLanguageSource(old);
    ::unlink(path("pkg/Images/strings.plist").c_str());
    // The strings are shared through a singleton, so they are read again once the test's file is
    // gone.
    Stringss::getInstance().reload();
}

TEST_F(ItemTest, TheShippedCatalogueHoldsTheItemsTheGameAsksForByNumber) {
    // Points file lookup at the game's real assets in place of the test package; the strings and
    // the catalogue are then loaded from there.
    eng::FileUtils::instance().setSearchPaths({std::string(BH_ASSETS_DIR) + "/"});
    Stringss::getInstance().reload();
    start();
    for (int id :
         {ItemAbilBloodlust, ItemAbilTowerUp, ItemAbilMegabomb, ItemHero, ItemStartMoney, ItemGemDrops}) {
        Item* it = mng()->getItemByID(id);
        ASSERT_NE(it, nullptr) << id;
        EXPECT_GT(it->getGemPrice(), 0) << id;
        // rfind with position 0 matches only at the start, so this fails for a name that begins
        // with "item_".
        EXPECT_NE(it->getName().rfind("item_", 0), 0u) << "a localized name for " << id;
        // Any percent sign left over would mean a placeholder that no gift value filled.
        EXPECT_EQ(it->getDesc().find('%'), std::string::npos) << it->getDesc();
    }
    EXPECT_EQ(mng()->getItemByID(ItemAbilBloodlust)->getType(), Item::kRepeatable);
    ud_set_bool(true, "item_300_purchased");
    mng()->createItems();
    // An item not owned gives 1.0, so a larger value shows that the constant names the same item
    // as the literal 300 in the flag above.
    EXPECT_GT(mng()->ownedModifier(ItemStartMoney), 1.0);
    for (Item* it : mng()->getItems())
        EXPECT_GE(it->getPrice(), 0) << it->getItemID();
    // Puts the test package back as the search path, then reloads the strings so that the shipped
    // texts do not stay loaded.
    eng::FileUtils::instance().setSearchPaths({dir_ + "pkg/"});
    Stringss::getInstance().reload();
}
