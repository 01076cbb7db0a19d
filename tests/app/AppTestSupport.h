#pragma once
// Shared by the application-frame tests: a fresh director, bus, pause and scene history per
// test, and one string of everything that happened, in order (log lines and seam steps).
#include <gtest/gtest.h>
#include "app/AppSeams.h"
#include "base/EventMng.h"
#include "base/GamePause.h"
#include "gui/SceneMng.h"
#include "core/Log.h"
#include "scene/Director.h"
#include <functional>
#include <string>

class AppFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        freshState();
        previousSink_ = eng::setLogSink([this](const std::string& l) { steps += l + ";"; });
        previousTrace_ = setAppTrace([this](const std::string& s) { steps += s + ";"; });
    }
    void TearDown() override {
        setAppTrace(previousTrace_);
        eng::setLogSink(previousSink_);
        freshState();
    }
    static void freshState() {
        eng::Director::reset();
        EventMng::getInstance().clear();
        GameResume(nullptr, true);
        setCurScene(SceneNone);
        setCurScene(SceneNone);
    }

    // The steps without the lines the data modules log on their own (documents looked up,
    // files saved, the language chosen), which name paths and depend on the package.
    std::string lifecycleSteps() const {
        static const char* const noise[] = {"_parseXmlFile", "fullPath=",  "file not found", "jgetLanguage",
                                            "setLanguage=",  "language_=", "encodeXmlFile",  "Saving file"};
        std::string kept;
        for (size_t a = 0, b; (b = steps.find(';', a)) != std::string::npos; a = b + 1) {
            std::string line = steps.substr(a, b - a);
            bool drop = false;
            for (const char* n : noise)
                drop = drop || line.rfind(n, 0) == 0;
            if (!drop) kept += line + ";";
        }
        return kept;
    }

    std::string steps;

private:
    eng::LogSink previousSink_;
    AppTrace previousTrace_;
};

// Writes the role of every event it hears into a string; registered for the given ids.
class EventRecorder : public eng::Ref, public EventObject {
public:
    explicit EventRecorder(std::string* out) : out_(out) {}
    bool processEvent(Event* e) override {
        const char* role = eventRoleName(e->id);
        *out_ += role ? role : std::to_string(e->id);
        if (onEvent) *out_ += onEvent(e);
        *out_ += ";";
        return false;
    }
    // Extra text appended after the role.
    std::function<std::string(Event*)> onEvent;

private:
    std::string* out_;
};

// A recorder registered for ids, owned by the bus.
inline EventRecorder* listenTo(std::string* out, std::initializer_list<int> ids) {
    auto* r = new EventRecorder(out);
    for (int id : ids)
        AddEventListener(id, r);
    r->release();
    return r;
}
