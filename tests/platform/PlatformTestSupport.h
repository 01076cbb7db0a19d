#pragma once
// A host that records every call as "Class.method signature (args)" and answers from a table;
// methods listed in `absent` are missing. The fixture installs it and gives a fresh bus, queue
// and log capture.
#include "base/CALog.h"
#include "base/EventMng.h"
#include "base/GamePause.h"
#include "core/MainThread.h"
#include "platform/DesktopHost.h"
#include "platform/HostEntry.h"
#include "base/HostCalls.h"
#include "base/PlatformHost.h"
#include "scene/Director.h"
#include "support/TestLog.h"
#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

inline HostResult answerFound() {
    HostResult r;
    r.found = true;
    return r;
}

class RecordingHost : public PlatformHost {
public:
    HostResult call(const char* klass, const char* method, const char* signature,
                    const std::vector<HostArg>& args) override {
        std::string k = klass;
        std::string shortClass = k.substr(k.rfind('/') + 1);
        if (std::string(method) == "CALog") {
            lines.push_back(args.empty() ? "" : args[0].s);
            return answerFound();
        }
        calls.push_back(shortClass + "." + DesktopHost::describe(method, args) + " " + signature);
        HostResult r;
        r.found = !absent.count(method);
        if (!r.found) return r;
        auto it = answers.find(method);
        if (it != answers.end()) r = it->second;
        r.found = true;
        return r;
    }
    std::vector<std::string> calls; // every call but the log line
    std::vector<std::string> lines; // what reached the host's log
    std::set<std::string> absent;
    std::map<std::string, HostResult> answers;
};

inline HostResult answerBool(bool b) {
    HostResult r;
    r.found = true;
    r.b = b;
    return r;
}

// Writes "id(sender?,payload?)" for every event it hears.
class BusRecorder : public eng::Ref, public EventObject {
public:
    bool processEvent(Event* e) override {
        heard += std::to_string(e->id);
        if (e->sender) heard += "+sender";
        if (e->data) heard += "+payload=" + std::to_string(*static_cast<int*>(e->data));
        heard += ";";
        return false;
    }
    std::string heard;
};

class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::reset();
        EventMng::getInstance().clear();
        GameResume(nullptr, true);
        eng::MainThread::instance().clear();
        eng::MainThread::instance().bindToCurrentThread();
        previous_ = setPlatformHost(&host);
        setCALogHostSink([](const char* line) { jCALog(line); });
    }
    void TearDown() override {
        setCALogHostSink({});
        setPlatformHost(previous_);
        eng::MainThread::instance().clear();
        EventMng::getInstance().clear();
        GameResume(nullptr, true);
        HostEntry::setWaitTimeout(std::chrono::milliseconds(2000));
    }
    // Registers a recorder for the ids; the bus owns it.
    BusRecorder* listen(std::initializer_list<int> ids) {
        auto* r = new BusRecorder();
        for (int id : ids)
            AddEventListener(id, r);
        r->release();
        return r;
    }
    static void frame() { eng::Director::instance().step(1.0f / 30); }

    RecordingHost host;

private:
    PlatformHost* previous_ = nullptr;
};
