// Reading a definition into EnemyInfo: every field with its default, wrong texts, the
// resistances, copies and the cache.
#include "data/XmlDB.h"
#include "EnemyTest.h"
#include "core/Random.h"
#include "support/TestPackage.h"
#include <functional>

namespace {
// Checks the whole life of an EnemyInfo: built from a definition element, copied, cached, and
// asked whether a gem drops. The table below pairs one getter per field with the value expected
// from each test definition, so the default test and the copy test walk the same list. The cache
// tests go through the EnemyInfoMng singleton, whose entries last until the XML documents are
// cleared. The last tests check the drop rule first with fixed draws, then with the seeded random
// source and the bonus of an owned item.
struct FieldCase {
    const char* field;
    // Returning double lets one table hold float, whole-number and yes/no fields; Flying is mapped
    // to 1 or 0.
    std::function<double(const EnemyInfo&)> get;
    double full;  // from the "Full" definition
    double empty; // the default
    // What the "Broken" definition gives, which is not always the default: Health reads 0 where
    // the default is 100, and Damage comes out as -4, so negatives are not raised to 0.
    double broken;
};

const FieldCase kFields[] = {
    {"Health", [](const EnemyInfo& e) { return e.getHealth(); }, 250.5, 100, 0},
    {"Speed", [](const EnemyInfo& e) { return e.getSpeed(); }, 12.25, 40, 0},
    {"Cash", [](const EnemyInfo& e) { return e.getCash(); }, 7.5, 1, 1},
    {"Score", [](const EnemyInfo& e) { return e.getScore(); }, 30, 1, 1},
    {"Damage", [](const EnemyInfo& e) { return e.getDamage(); }, 3, 1, -4},
    {"LieWithTime", [](const EnemyInfo& e) { return e.lieWithTime(); }, 4.5, 2, 2},
    {"FadeTime", [](const EnemyInfo& e) { return e.fadeTime(); }, 0.25, 1, 1},
    {"Flying", [](const EnemyInfo& e) { return e.flying() ? 1 : 0; }, 1, 0, 0},
    {"VantagePoint.x", [](const EnemyInfo& e) { return e.vantagePoint().x; }, 3, 0, 1},
    {"VantagePoint.y", [](const EnemyInfo& e) { return e.vantagePoint().y; }, 18, 0, 0},
    {"DropGear", [](const EnemyInfo& e) { return e.dropGear(); }, 12.5, 2, -3},
    {"healthModifier", [](const EnemyInfo& e) { return e.getHealthModifier(); }, 1, 1, 1},
};
} // namespace

TEST_F(EnemyTest, EveryFieldReadsItsElementOrTheDefault) {
    EnemyInfo full(def("Full")), empty(def("Empty")), broken(def("Broken")), none(XmlNode(nullptr));
    // A missing "Full" must stop the test here, because a null element reads as plain defaults and
    // every row would then fail with a misleading message.
    ASSERT_NE(def("Full"), nullptr);
    for (const FieldCase& c : kFields) {
        SCOPED_TRACE(c.field);
        EXPECT_DOUBLE_EQ(c.get(full), c.full);
        EXPECT_DOUBLE_EQ(c.get(empty), c.empty);
        // A null element must behave exactly like an element without children, so both share the
        // default column.
        EXPECT_DOUBLE_EQ(c.get(none), c.empty);
        EXPECT_DOUBLE_EQ(c.get(broken), c.broken);
    }
    EXPECT_EQ(flags(empty), "");
    EXPECT_EQ(flags(none), "");
}

// flags() lists the resistant tower types in rising order, each followed by a blank, so "Ice
// pOISON frost" gives "2 4 ": ice is 2, poison is 4, and the unknown word frost is dropped without
// spoiling its neighbours.
TEST_F(EnemyTest, ResistantWordsSetTheirTowerTypesOnly) {
    struct Case {
        const char* text;
        const char* flags;
    } cases[] = {
        {"Ice pOISON frost", "2 4 "},
        {"ligth heavy ice megalighting poison bigboom blade", "0 1 2 3 4 5 6 "},
        {"unknown", ""},
        {"", ""},
        {"2 4", ""},        // numbers are not names
        {"ice,poison", ""}, // only blanks separate
        {"  blade   LIGTH  ", "0 6 "},
        {"heavy heavy", "1 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        XmlNode d = parse(std::string("<E><Resistant>") + c.text + "</Resistant></E>");
        EXPECT_EQ(flags(EnemyInfo(d)), c.flags);
    }
    EnemyInfo broken(def("Broken"));
    EXPECT_EQ(flags(broken), "2 6 "); // "heavy,blade" is one word that matches nothing
    // The valid types are 0 to 6, so -1 and 7 sit just outside either end; a type out of range
    // must answer false.
    for (int t : {-1, 7, 1000, -1000})
        EXPECT_FALSE(EnemyInfo(def("Full")).isResistant(t)) << t;
}

TEST_F(EnemyTest, CopiesCarryEveryFieldAndStayIndependent) {
    EnemyInfo src(def("Full"));
    // Both values are moved away from what "Full" gives (modifier 1, health 250.5), so a copy that
    // went back to the definition instead of the source object would be caught.
    src.setHealthModifier(1.5f);
    src.setHealth(99);
    EnemyInfo copy(&src);
    for (const FieldCase& c : kFields)
        EXPECT_DOUBLE_EQ(c.get(copy), c.get(src)) << c.field;
    EXPECT_EQ(flags(copy), "2 4 ");
    EXPECT_FLOAT_EQ(copy.getHealthModifier(), 1.5f);

    // Two enemies of one definition: the group's change reaches one of them only.
    EnemyInfoMng& mng = EnemyInfoMng::getInstance();
    // info() hands over a reference that the caller owns, so adopt() takes it without adding
    // another; the cache test below checks that the count is 1.
    auto a = eng::RefPtr<EnemyInfo>::adopt(mng.info(def("Full")));
    auto b = eng::RefPtr<EnemyInfo>::adopt(mng.info(def("Full")));
    a->setHealthModifier(1.2f);
    // 250.5 * 1.2 = 300.6 for this enemy, while b and the cached definition must stay at 250.5.
    a->setHealth(a->getHealth() * a->getHealthModifier());
    a->setSpeed(1);
    EXPECT_FLOAT_EQ(b->getHealth(), 250.5f);
    EXPECT_FLOAT_EQ(b->getHealthModifier(), 1.f);
    EXPECT_FLOAT_EQ(b->getSpeed(), 12.25f);
    EXPECT_FLOAT_EQ(mng.cached(def("Full"))->getHealth(), 250.5f);
}

TEST_F(EnemyTest, CacheParsesEachDefinitionOnceAndHandsOutCopies) {
    EnemyInfoMng& mng = EnemyInfoMng::getInstance();
    // cached() only looks up and never parses, so it finds nothing until the first info() call.
    // The test relies on starting with an empty cache.
    EXPECT_EQ(mng.cached(def("Full")), nullptr);
    auto a = eng::RefPtr<EnemyInfo>::adopt(mng.info(def("Full")));
    const EnemyInfo* parsed = mng.cached(def("Full"));
    ASSERT_NE(parsed, nullptr);
    auto b = eng::RefPtr<EnemyInfo>::adopt(mng.info(def("Full")));
    // The same address after a second info() shows that the stored entry was reused, not replaced.
    EXPECT_EQ(mng.cached(def("Full")), parsed);
    EXPECT_EQ(mng.size(), 1u);
    EXPECT_NE(a.get(), b.get());
    EXPECT_NE(a.get(), parsed);
    EXPECT_EQ(a->refCount(), 1u);

    auto c = eng::RefPtr<EnemyInfo>::adopt(mng.info(def("Empty")));
    EXPECT_EQ(mng.size(), 2u);
    EXPECT_FLOAT_EQ(c->getHealth(), 100.f);

    // No element: the defaults, nothing kept.
    auto d = eng::RefPtr<EnemyInfo>::adopt(mng.info(nullptr));
    // Callers get a usable object even for a null definition, while the size stays 2 because there
    // is no element to file it under.
    ASSERT_NE(d.get(), nullptr);
    EXPECT_FLOAT_EQ(d->getSpeed(), 40.f);
    EXPECT_EQ(mng.size(), 2u);

    // Freeing the documents drops the definitions parsed from them (their addresses may be
    // reused by the next document).
    XmlDB::getInstance()->clear();
    EXPECT_EQ(mng.size(), 0u);
}

TEST_F(EnemyTest, BrokenDocumentsReadAsDefaults) {
    for (const char* text : {"", "<E", "<E><Health>12</Health", "garbage", "<E><Resistant>ice"}) {
        SCOPED_TRACE(text);
        XmlNode d = parse(text);
        // The third text contains a health of 12, yet 100 is expected: a document cut off before
        // its end contributes nothing through this path.
        auto e = eng::RefPtr<EnemyInfo>::adopt(EnemyInfoMng::getInstance().info(xml_child(d, "E")));
        EXPECT_FLOAT_EQ(e->getHealth(), 100.f);
        EXPECT_EQ(flags(*e), "");
        EnemyInfo top(d); // whatever the parser kept must not crash the reader
        (void)top.getHealth();
    }
    // A very long resistance text of blanks and words.
    std::string words;
    // Every third step adds a word and the other two add blanks, giving 6667 times "poison" with
    // two blanks between them, over 53000 characters in all.
    for (int i = 0; i < 20000; ++i)
        words += (i % 3) ? " " : "poison";
    EXPECT_EQ(flags(EnemyInfo(parse("<E><Resistant>" + words + "</Resistant></E>"))), "4 ");
}

TEST_F(EnemyTest, GemDropRule) {
    const uint32_t kHalf = 1u << 30;   // r = 50
    const uint32_t kMax = 0x7fffffffu; // r just under 100 (rounds to 100 as a float)
    // The draw is scaled to a percentage r, and a gem drops when r is above 0 and at most dropGear
    // * modifier. With r = 50, a gear of 25 and a modifier of 2 just reach 50 and drop; 99 * 0.5 =
    // 49.5 falls short.
    struct Case {
        uint32_t draw;
        double modifier;
        float dropGear;
        bool drops;
    } cases[] = {
        {0, 1, 100, false}, // a draw of exactly 0 never drops
        {1, 1, 100, true},        {kMax, 1, 100, true}, {kHalf, 1, 50, true}, // r <= chance
        {kHalf, 1, 49.5f, false}, {kHalf, 2, 25, true},                       // the bonus scales the chance
        {kHalf, 0.5, 99, false},  {1, 1, 0, false},     {kMax, 1, 0, false},  {1, 1, -5, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EnemyInfo::dropsGear(c.draw, c.modifier, c.dropGear), c.drops)
            << c.draw << " " << c.modifier << " " << c.dropGear;
}

TEST_F(EnemyTest, GemDropDrawsWithTheBonusSource) {
    // The fixed seed makes the counts below repeatable. For the half chance, 400 draws average 200
    // with a deviation of about 10, so the limits 120 and 280 are very wide.
    eng::randomSeed(7);
    XmlNode d = parse("<D><Never><DropGear>0</DropGear></Never><Always><DropGear>100</DropGear></Always>"
                      "<Half><DropGear>50</DropGear></Half></D>");
    EnemyInfo never(xml_child(d, "Never")), always(xml_child(d, "Always")), half(xml_child(d, "Half"));
    int n = 0, a = 0, h = 0;
    for (int i = 0; i < 400; ++i) {
        n += never.isDropGear();
        a += always.isDropGear();
        h += half.isDropGear();
    }
    EXPECT_EQ(n, 0);
    EXPECT_EQ(a, 400);
    EXPECT_GT(h, 120);
    EXPECT_LT(h, 280);

    // The bonus is the gem-drop item's modifier, and only while the item is owned.
    TestPackage pkg;
    // Replaces the whole items document, so a later call changes the modifier of an item that is
    // already owned.
    auto gemDrops = [&](const char* modifier) {
        pkg.doc("items", std::string("<items><item><id>1000</id><price>1</price><data><modifier>") +
                             modifier + "</modifier></data></item></items>");
    };
    gemDrops("2");
    EXPECT_DOUBLE_EQ(EnemyInfo::gearModifier(), 1.0) << "not bought";
    TestPackage::own(ItemGemDrops);
    EXPECT_DOUBLE_EQ(EnemyInfo::gearModifier(), 2.0);
    int doubled = 0;
    for (int i = 0; i < 400; ++i)
        doubled += half.isDropGear();
    // 50 * 2 = 100, so the half chance has become a certainty.
    EXPECT_EQ(doubled, 400);
    // The item stays owned and only its modifier changes; 100 * 0 = 0 turns even the certain drop
    // into none.
    gemDrops("0");
    for (int i = 0; i < 100; ++i)
        EXPECT_FALSE(always.isDropGear());
}
