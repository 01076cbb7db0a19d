#pragma once
// Shared set-up of the GUI tests: a clean director on a 1024 x 768 frame, a private image
// folder searched before the content pack, and empty texture and frame caches.
#include "core/Ref.h"
#include "data/Xml.h"
#include "data/XmlDB.h"
#include "files/FileUtils.h"
#include "render/SpriteFrameCache.h"
#include "render/TextureCache.h"
#include "scene/Director.h"
#include "scene/Layer.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

class GuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::reset();
        eng::Director::instance().setFrameSize(eng::Size(1024, 768));
        eng::Director::instance().setDesignResolutionSize(1024, 768);
        char tmpl[] = "/tmp/bh-gui-XXXXXX";
        const char* d = mkdtemp(tmpl);
        ASSERT_NE(d, nullptr);
        dir_ = std::string(d) + "/";
        ::mkdir((dir_ + "Images").c_str(), 0755);
        savedPaths_ = eng::FileUtils::instance().getSearchPaths();
        eng::FileUtils::instance().setSearchPaths({dir_, std::string(BH_ASSETS_DIR) + "/"});
    }
    void TearDown() override {
        eng::Director::reset();
        eng::SpriteFrameCache::instance().removeSpriteFrames();
        eng::TextureCache::instance().removeAllTextures();
        XmlDB::getInstance()->clear();
        eng::FileUtils::instance().setSearchPaths(savedPaths_);
        std::string cmd = "rm -rf '" + dir_ + "'";
        if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", dir_.c_str());
    }

    // An opaque image of one colour under the private folder (e.g. "Images/a.png").
    void writePng(const std::string& rel, int w, int h);
    // A document of the fixtures folder, freed by the fixture.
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
    // A running scene to put nodes into, so that their actions run.
    eng::Scene* runningScene() {
        eng::Scene* s = eng::Scene::create();
        eng::Director::instance().runWithScene(s);
        eng::Director::instance().step(0);
        return s;
    }
    void step(float dt) { eng::Director::instance().getActionManager().update(dt); }

    ~GuiTest() override {
        for (XmlNode d : docs_)
            xml_free(d);
    }

    std::string dir_;
    std::vector<std::string> savedPaths_;
    std::vector<XmlNode> docs_;
};
