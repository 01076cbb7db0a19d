#pragma once
// Shared by the message-view and value-label tests: the built package as the search path
// (fonts, images, strings, sounds), English as the device language, a fresh director, bus and
// strings table, and the null audio backend recording its calls.
#include <gtest/gtest.h>
#include "base/EventMng.h"
#include "support/TestDocs.h"
#include "support/TestScene.h"
#include "audio/AudioEngine.h"
#include "audio/NullAudioBackend.h"
#include "data/Stringss.h"
#include "data/StringsHost.h"
#include "data/XmlDB.h"
#include "files/FileUtils.h"
#include "scene/Director.h"
#include "scene/Layer.h"
#include <string>
#include <vector>

class MsgTest : public ::testing::Test, public TestDocs {
public:
    static eng::NullAudioBackend& backend() {
        return dynamic_cast<eng::NullAudioBackend&>(eng::AudioEngine::instance().backend());
    }

protected:
    void SetUp() override {
        savedPaths_ = eng::FileUtils::instance().getSearchPaths();
        eng::FileUtils::instance().setSearchPaths({std::string(BH_ASSETS_DIR) + "/"});
        savedLanguage_ = setDeviceLanguageSource([] { return std::string("en"); });
        XmlDB::getInstance()->clear();
        Stringss::getInstance().reload();
        eng::AudioEngine::instance().setBackendFactory(nullptr);
        backend().clearCalls();
    }
    void TearDown() override {
        freeDocs();
        eng::Director::reset();
        EventMng::getInstance().clear();
        eng::AudioEngine::instance().end();
        setDeviceLanguageSource(savedLanguage_);
        eng::FileUtils::instance().setSearchPaths(savedPaths_);
        XmlDB::getInstance()->clear();
        Stringss::getInstance().reload();
    }

    eng::Director& dir() { return eng::Director::instance(); }

private:
    std::vector<std::string> savedPaths_;
    DeviceLanguageSource savedLanguage_;
};
