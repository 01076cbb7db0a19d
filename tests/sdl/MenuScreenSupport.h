#pragma once
// The menus drawn offscreen from the shipped content, driven by touches and the back key
// through the engine's input.
#include "SdlTestSupport.h"
#include "backend/sdl/SdlFont.h"
#include "base/EventMng.h"
#include "data/AtlasMng.h"
#include "data/Stringss.h"
#include "data/XmlDB.h"
#include "files/FileUtils.h"
#include "render/TextureCache.h"
#include "scene/Layer.h"
#include "text/LabelTTF.h"
#include <filesystem>

class MenuScreens : public SdlOffscreen {
protected:
    void SetUp() override {
        SdlOffscreen::SetUp();
        savedPaths_ = eng::FileUtils::instance().getSearchPaths();
        eng::FileUtils::instance().setSearchPaths({std::string(BH_ASSETS_DIR) + "/"});
        XmlDB::getInstance()->clear();
        ASSERT_TRUE(fonts_.ok());
        eng::setFontRasterizer(&fonts_);
        eng::Director::instance().setFrameSize(eng::Size(kW, kH));
        std::filesystem::create_directories(BH_ARTIFACTS_DIR);
    }
    void TearDown() override {
        eng::Director::reset();
        AtlasMng::getInstance().clearCache();
        eng::TextureCache::instance().removeAllTextures();
        eng::setFontRasterizer(nullptr);
        eng::FileUtils::instance().setSearchPaths(savedPaths_);
        XmlDB::getInstance()->clear();
        EventMng::getInstance().clear();
        Stringss::getInstance().setLanguage("en");
        SdlOffscreen::TearDown();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            eng::Director::instance().step(0.0625f);
    }
    static float scale() { return float(kH) / 768.0f; }
    static float delta() { return (float(kW) / scale() - 1024) / 2; }
    // Layout points (the 1024-wide layout centred on the screen) to frame pixels.
    Pixel at(float x, float y) const {
        return pixel(int((x + delta()) * scale()), kH - 1 - int(y * scale()));
    }
    // A tap at layout point (x, y), as the window reports it.
    static void tap(float x, float y) {
        eng::Vec2 v((x + delta()) * scale(), (768 - y) * scale());
        eng::Director::instance().handleTouch(eng::TouchPhase::Began, 1, v);
        eng::Director::instance().handleTouch(eng::TouchPhase::Ended, 1, v);
    }
    void pressEscape() {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_ESCAPE;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        backend.pollEvents(eng::Director::instance());
    }
    void shoot(const std::string& name) {
        grab();
        EXPECT_TRUE(backend.saveScreenshot(std::string(BH_ARTIFACTS_DIR) + "/" + name));
    }
    // Pixels within `tol` of the colour in the layout rectangle, sampled every 2 points.
    int count(float x0, float y0, float x1, float y1, int r, int g, int b, int tol) const {
        int n = 0;
        for (float x = x0; x < x1; x += 2)
            for (float y = y0; y < y1; y += 2)
                n += near(at(x, y), r, g, b, tol);
        return n;
    }
    // The screen class inside the running scene's multiplexer.
    template <class T> static T* screen() {
        eng::Scene* scene = eng::Director::instance().getRunningScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        auto* pages = dynamic_cast<eng::LayerMultiplex*>(scene->getChildren().front());
        if (!pages || pages->getPageCount() == 0) return dynamic_cast<T*>(scene->getChildren().front());
        return dynamic_cast<T*>(pages->getPage(0));
    }

    eng::SdlFontRasterizer fonts_;
    std::vector<std::string> savedPaths_;
};
