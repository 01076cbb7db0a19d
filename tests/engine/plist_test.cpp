/*
 * Reads plists through two routes, fixture files with loadPlistFile and in-memory text with parse,
 * then walks the resulting PlistValue tree by key and by position. Malformed input must give None
 * for the whole document, while a missing entry or a wrong kind inside a good tree reads as None,
 * zero or empty text. The fixture points the shared search paths at the plist fixtures while a
 * test runs.
 */
#include <gtest/gtest.h>
#include "files/FileUtils.h"
#include "plist/Plist.h"
#include <string>

using namespace eng;
using Kind = PlistValue::Kind;

namespace {
class Plist : public ::testing::Test {
protected:
    // The paths live in a shared FileUtils instance, so they are saved here and put back in
    // TearDown; otherwise later tests in the same process would search the plist folder.
    void SetUp() override {
        saved_ = FileUtils::instance().getSearchPaths();
        FileUtils::instance().setSearchPaths({std::string(BH_FIXTURES_DIR) + "/plist/"});
    }
    void TearDown() override { FileUtils::instance().setSearchPaths(saved_); }
    std::vector<std::string> saved_;
};

PlistValue parse(const std::string& s) {
    return parsePlist(s.data(), s.size());
}
} // namespace

TEST_F(Plist, ReadsEveryKind) {
    PlistValue v = loadPlistFile("kinds.plist");
    ASSERT_TRUE(v.isDict());
    EXPECT_EQ(v["name"].asString(), "Fish & Chips");
    EXPECT_EQ(v["spaces"].asString(), "  two  ");
    EXPECT_EQ(v["count"].kind(), Kind::Integer);
    EXPECT_EQ(v["count"].asInt(), -42);
    // 9000000000 exceeds 32 bits but is below 2^53, so the double is exact while asInt stops at
    // the int maximum.
    EXPECT_EQ(v["big"].asDouble(), 9000000000.0);
    EXPECT_EQ(v["big"].asInt(), 2147483647); // saturates
    EXPECT_EQ(v["big"].asString(), "9000000000");
    EXPECT_EQ(v["ratio"].kind(), Kind::Real);
    EXPECT_EQ(v["ratio"].asFloat(), 0.125f);
    EXPECT_TRUE(v["yes"].asBool());
    EXPECT_EQ(v["yes"].kind(), Kind::Bool);
    EXPECT_FALSE(v["no"].asBool());
    EXPECT_EQ(v["no"].kind(), Kind::Bool);
    EXPECT_EQ(v["when"].kind(), Kind::Date);
    EXPECT_EQ(v["when"].asString(), "2024-01-02T03:04:05Z");
    EXPECT_EQ(v["blob"].kind(), Kind::Data);
    EXPECT_EQ(v["blob"].asString(), "AAEC");

    const PlistValue& list = v["list"];
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.at(0).asString(), "a");
    EXPECT_EQ(list.at(1).asInt(), 2);
    EXPECT_EQ(list.at(2)["deep"].at(0).asDouble(), 1.5);
    // A key with no value, and a value with no key, are dropped; the rest of the dict stays.
    EXPECT_FALSE(v.has("orphan"));
    EXPECT_TRUE(v["empty"].isDict());
    EXPECT_EQ(v["empty"].size(), 0u);
    // The eleven keys read above make up the full size, so the dropped entries add nothing.
    EXPECT_EQ(v.size(), 11u);
}

TEST_F(Plist, MissingEntriesReadAsZeroAndEmpty) {
    // Particle files: numbers as text, read by position; past the end everything is 0.
    PlistValue p = loadPlistFile("particles.plist");
    ASSERT_TRUE(p.isArray());
    EXPECT_EQ(p.at(0).asFloat(), 12.0f);
    EXPECT_EQ(p.at(1).asFloat(), -0.5f);
    EXPECT_EQ(p.at(2).asInt(), 300);
    EXPECT_TRUE(p.at(40).isNone());
    EXPECT_EQ(p.at(40).asFloat(), 0.0f);
    EXPECT_EQ(p.at(40).asString(), "");
    // Asking the wrong kind is harmless.
    EXPECT_TRUE(p["key"].isNone());
    // A key lookup on text gives None, and indexing None gives None again, so lookups chain
    // without a check at each step.
    EXPECT_TRUE(p.at(0)["x"].at(3).isNone());
    EXPECT_TRUE(p.at(0).items().empty());

    PlistValue s = loadPlistFile("strings.plist");
    EXPECT_EQ(s["play"]["de"].asString(), "Spielen");
    EXPECT_EQ(s["quit"]["de"].asString(), "");
    EXPECT_TRUE(loadPlistFile("nothing-here.plist").isNone());
}

TEST_F(Plist, MalformedInputGivesNone) {
    std::string deep;
    for (int i = 0; i < 5000; ++i)
        deep += "<array>";
    for (int i = 0; i < 5000; ++i)
        deep += "</array>";
    const std::string cases[] = {
        "",
        "not xml at all",
        "<plist><dict><key>a</key><string>unclosed</dict></plist>",
        "<plist version=\"1.0\"></plist>",
        "<plist>" + deep + "</plist>",
        std::string("<plist><string>a\0b</string></plist>", 34),
    };
    for (const std::string& c : cases) {
        // The nested case is 75015 characters long, so the label is cut.
        SCOPED_TRACE(c.substr(0, 60));
        EXPECT_TRUE(parse(c).isNone());
    }
    EXPECT_TRUE(parsePlist(nullptr, 10).isNone());
}

TEST_F(Plist, AcceptsABareRootAndOddNumbers) {
    PlistValue v = parse("<dict><key>n</key><integer>junk</integer><key>r</key><real>1e999</real>"
                         "<key>s</key><string>2.5px</string><key>u</key><unknown/></dict>");
    ASSERT_TRUE(v.isDict());
    EXPECT_EQ(v["n"].asInt(), 0);
    EXPECT_EQ(v["r"].asDouble(), 0.0); // not finite: read as 0
    EXPECT_EQ(v["s"].asDouble(), 2.5);
    // An unknown element keeps its key with a None value, unlike "orphan" above, so has() and
    // isNone() can both be true.
    EXPECT_TRUE(v.has("u"));
    EXPECT_TRUE(v["u"].isNone());
    EXPECT_TRUE(parse("<string>yes</string>").asBool());
    EXPECT_FALSE(parse("<string>0</string>").asBool());
}
