#pragma once
// Shared set-up of the enemy tests: a clean director, an empty definition cache and no gem
// bonus, the definitions fixture parsed once a test, and the documents freed at the end.
#include "core/Ref.h"
#include "data/Xml.h"
#include "enemies/EnemyInfo.h"
#include "scene/Director.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

class EnemyTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::reset();
        EnemyInfoMng::getInstance().clear();
        EnemyInfo::setGearModifierSource(nullptr);
    }
    void TearDown() override {
        // Cache keys point into the documents freed below.
        EnemyInfoMng::getInstance().clear();
        EnemyInfo::setGearModifierSource(nullptr);
        eng::ReleasePool::instance().drain();
        for (XmlNode d : docs_)
            xml_free(d);
        docs_.clear();
        eng::Director::reset();
    }
    XmlNode fixture(const std::string& rel) {
        XmlNode d = xml_parse_file((std::string(BH_FIXTURES_DIR) + "/" + rel).c_str());
        if (d) docs_.push_back(d);
        return d;
    }
    XmlNode parse(const std::string& text) {
        XmlNode d = xml_parse_buffer(text.data(), text.size());
        if (d) docs_.push_back(d);
        return d;
    }
    // A definition of the fixture document.
    XmlNode def(const char* name) {
        if (!defs_) defs_ = fixture("enemies/defs.xml");
        return xml_child(defs_, name);
    }
    // The set resistance flags as "2 4 ".
    static std::string flags(const EnemyInfo& e) {
        std::string s;
        for (int t = 0; t < TowerTypeCount; ++t)
            if (e.isResistant(t)) s += std::to_string(t) + " ";
        return s;
    }

private:
    std::vector<XmlNode> docs_;
    XmlNode defs_ = nullptr;
};
