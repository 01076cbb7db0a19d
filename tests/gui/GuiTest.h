#pragma once
// Shared set-up of the GUI tests: a 1024 x 768 frame, a private image
// folder searched before the content pack, and empty texture and frame caches.
#include "core/Ref.h"
#include "data/Xml.h"
#include "data/XmlDB.h"
#include "files/FileUtils.h"
#include "render/SpriteFrameCache.h"
#include "render/TextureCache.h"
#include "scene/Director.h"
#include "scene/Layer.h"
#include "support/TestDocs.h"
#include "support/TestScene.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

class GuiTest : public ::testing::Test, public TestDocs {
protected:
    void SetUp() override {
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
    void step(float dt) { eng::Director::instance().getActionManager().update(dt); }

    std::string dir_;
    std::vector<std::string> savedPaths_;
};
