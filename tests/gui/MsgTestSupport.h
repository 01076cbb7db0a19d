#pragma once
// Shared by the message-view and value-label tests: the built package as the search path
// (fonts, images, strings, sounds), English as the device language, a fresh director, bus and
// strings table, and the null audio backend recording its calls.
#include <gtest/gtest.h>
#include "base/EventMng.h"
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

class MsgTest : public ::testing::Test {
public:
    static eng::NullAudioBackend& backend() {
        return dynamic_cast<eng::NullAudioBackend&>(eng::AudioEngine::instance().backend());
    }

protected:
    void SetUp() override {
        eng::Director::reset();
        EventMng::getInstance().clear();
        savedPaths_ = eng::FileUtils::instance().getSearchPaths();
        eng::FileUtils::instance().setSearchPaths({std::string(BH_ASSETS_DIR) + "/"});
        savedLanguage_ = setDeviceLanguageSource([] { return std::string("en"); });
        XmlDB::getInstance()->clear();
        Stringss::getInstance().reload();
        eng::AudioEngine::instance().setBackendFactory(nullptr);
        backend().clearCalls();
    }
    void TearDown() override {
        for (XmlNode d : docs_)
            xml_free(d);
        eng::Director::reset();
        EventMng::getInstance().clear();
        eng::AudioEngine::instance().end();
        setDeviceLanguageSource(savedLanguage_);
        eng::FileUtils::instance().setSearchPaths(savedPaths_);
        XmlDB::getInstance()->clear();
        Stringss::getInstance().reload();
    }

    eng::Director& dir() { return eng::Director::instance(); }
    // A running scene; one empty frame so that it has entered.
    eng::Scene* startScene() {
        eng::Scene* s = eng::Scene::create();
        dir().runWithScene(s);
        dir().step(0);
        return s;
    }
    // An element parsed from text, freed with the test.
    XmlNode xml(const std::string& text) {
        XmlNode d = xml_parse_buffer(text.data(), text.size());
        docs_.push_back(d);
        return d;
    }

private:
    std::vector<std::string> savedPaths_;
    DeviceLanguageSource savedLanguage_;
    std::vector<XmlNode> docs_;
};
