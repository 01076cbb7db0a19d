// The one table of tower kinds: names both ways and the word lists levels and enemies write.
#include <gtest/gtest.h>
#include "towers/TowerKinds.h"

TEST(TowerKinds, NamesBothWays) {
    const char* const names[] = {"ligth", "heavy", "ice", "megalighting", "poison", "bigboom", "blade"};
    ASSERT_EQ(int(std::size(names)), TowerTypeCount);
    for (int k = 0; k < TowerTypeCount; ++k) {
        EXPECT_STREQ(names[k], towerTypeName(k));
        EXPECT_EQ(k, towerTypeFromName(names[k]));
    }
    EXPECT_EQ(TowerBigboom, towerTypeFromName("BigBoom"));
    EXPECT_EQ(TowerNone, towerTypeFromName("light")); // the content's spelling only
    EXPECT_EQ(TowerNone, towerTypeFromName(""));
    EXPECT_EQ(nullptr, towerTypeName(TowerNone));
    EXPECT_EQ(nullptr, towerTypeName(TowerTypeCount));
}

TEST(TowerKinds, WordLists) {
    struct Case {
        const char* text;
        const char* kinds; // bit k from the left is kind k
    };
    const Case cases[] = {
        {"", "0000000"},
        {"ice", "0010000"},
        {"ICE Blade ligth", "1010001"},
        {"ice  blade", "0010001"},      // a doubled blank gives an empty word
        {"ice,blade heavy", "0100000"}, // only blanks split
        {" ice ", "0010000"},
        {"all", "0000000"}, // "all" is the level's word, not the list's
        {"ice ice", "0010000"},
    };
    for (const Case& c : cases) {
        TowerKindSet s = towerTypesFromList(c.text);
        std::string bits;
        for (int k = 0; k < TowerTypeCount; ++k)
            bits += s.test(size_t(k)) ? '1' : '0';
        EXPECT_EQ(c.kinds, bits) << '"' << c.text << '"';
    }
}
