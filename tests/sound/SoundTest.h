#pragma once
// Shared by the sound tests: a package folder of stand-in sound files, the recording null
// audio backend, and the sound singletons emptied before and after each test.
#include <gtest/gtest.h>
#include "base/GamePause.h"
#include "audio/AudioEngine.h"
#include "audio/NullAudioBackend.h"
#include "core/Random.h"
#include "data/Xml.h"
#include "files/FileUtils.h"
#include "scene/Director.h"
#include "sound/BackgroundMusic.h"
#include "sound/RunSoundMng.h"
#include "sound/SoundControl.h"
#include "sound/SoundData.h"
#include <cctype>
#include <fstream>
#include <map>
#include <string>
#include <vector>

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::reset();
        eng::FileUtils& fu = eng::FileUtils::instance();
        dir_ = fu.getWritablePath() + "soundpkg/";
        eng::makeDirectories(dir_ + "Sounds/");
        eng::makeDirectories(dir_ + "Music/");
        for (const char* f :
             {"Sounds/fire.ogg", "Sounds/die1.ogg", "Sounds/die2.ogg", "Sounds/die3.ogg", "Sounds/run.ogg",
              "Sounds/fly.ogg", "Sounds/spin.ogg", "Sounds/boom.ogg", "Music/menu.ogg", "Music/battle.ogg"})
            std::ofstream(dir_ + f) << "x";
        savedPaths_ = fu.getSearchPaths();
        fu.setSearchPaths({dir_});
        audio().setBackendFactory(nullptr);
        audio().setEffectsVolume(0.5f);
        audio().setBackgroundMusicVolume(0.5f);
        GameResume(nullptr, true);
        freshSound();
        eng::randomSeed(1);
        backend().clearCalls();
    }
    void TearDown() override {
        GameResume(nullptr, true);
        freshSound();
        audio().end();
        eng::FileUtils::instance().setSearchPaths(savedPaths_);
        for (XmlNode d : docs_)
            xml_free(d);
        eng::Director::reset();
    }
    static void freshSound() {
        SoundControl::getInstance().stopAll();
        BackgroundMusic::getInstance().stop();
    }

    static eng::AudioEngine& audio() { return eng::AudioEngine::instance(); }
    static eng::NullAudioBackend& backend() {
        return dynamic_cast<eng::NullAudioBackend&>(audio().backend());
    }
    static SoundControl& sc() { return SoundControl::getInstance(); }

    // An element parsed from text, freed with the test.
    XmlNode xml(const std::string& text) {
        XmlNode root = xml_parse_buffer(text.data(), text.size());
        docs_.push_back(root);
        return root;
    }

    // The backend's calls since the last look, with the package folder cut from the paths
    // and effect ids numbered #1, #2 … in the order this test first saw them. Preloads are
    // left out: which test names a path first depends on the order tests run in.
    std::string calls() {
        std::string out;
        for (std::string line : backend().calls()) {
            if (line.rfind("preload ", 0) == 0) continue;
            for (size_t p; (p = line.find(dir_)) != std::string::npos;)
                line.erase(p, dir_.size());
            size_t sp = line.find(' ');
            std::string verb = line.substr(0, sp);
            if (sp != std::string::npos &&
                (verb == "play" || verb == "stop" || verb == "pause" || verb == "resume")) {
                size_t end = line.find(' ', sp + 1);
                std::string id =
                    line.substr(sp + 1, end == std::string::npos ? std::string::npos : end - sp - 1);
                if (!id.empty() && id != "0" && std::isdigit(static_cast<unsigned char>(id[0]))) {
                    auto it = ids_.find(id);
                    if (it == ids_.end()) it = ids_.emplace(id, "#" + std::to_string(ids_.size() + 1)).first;
                    line = verb + " " + it->second + (end == std::string::npos ? "" : line.substr(end));
                }
            }
            out += line + ";";
        }
        backend().clearCalls();
        return out;
    }

    // Starts the #n numbering of calls() again.
    void renumber() { ids_.clear(); }

    std::string dir_;

private:
    std::vector<std::string> savedPaths_;
    std::vector<XmlNode> docs_;
    std::map<std::string, std::string> ids_;
};
