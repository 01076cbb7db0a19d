#pragma once
// Shared set-up of the enemy tests: the definitions fixture parsed once a test, and the
// definition cache, the documents and the director cleared at the end.
#include "core/Ref.h"
#include "data/Xml.h"
#include "enemies/EnemyInfo.h"
#include "scene/Director.h"
#include "support/TestDocs.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

class EnemyTest : public ::testing::Test, public TestDocs {
protected:
    void TearDown() override {
        // Cache keys point into the documents freed below.
        EnemyInfoMng::getInstance().clear();
        eng::ReleasePool::instance().drain();
        freeDocs();
        eng::Director::reset();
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
    XmlNode defs_ = nullptr;
};
