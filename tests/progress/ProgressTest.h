#pragma once
// Shared by the player-progress tests: a private writable folder (its parent holds the user
// data), a private package with the "game" document the test gives, a clean bus, and the
// stores read again from those files, as at a new start of the program.
#include "../data/DataTest.h"
#include "base/EventMng.h"
#include "data/FS.h"
#include "data/Scramble.h"
#include "progress/AchieveMng.h"
#include "progress/LevelMng.h"
#include "progress/Profile.h"
#include "progress/UserData.h"
#include "shop/ItemMng.h"
#include "support/TestLog.h"
#include <string>
#include <vector>

class ProgressTest : public DataTest {
protected:
    void SetUp() override {
        // They exist before the document count is taken, as after any earlier test.
        AchieveMng::getInstance();
        UserData::getInstance();
        ItemMng::getInstance();
        LevelMng::getInstance();
        Profile::getInstance();
        savedSearchPaths_ = eng::FileUtils::instance().getSearchPaths();
        DataTest::SetUp();
        savedWritable_ = eng::FileUtils::instance().getWritablePath();
        eng::FileUtils::instance().setWritablePath(dir_ + "home/files/");
        EventMng::getInstance().clear();
        game("<game/>");
        start();
    }
    void TearDown() override {
        EventMng::getInstance().clear();
        XmlDB::getInstance()->clear();
        // Read again from the folders the other tests use, so nothing of this test stays.
        eng::FileUtils::instance().setWritablePath(savedWritable_);
        eng::FileUtils::instance().setSearchPaths(savedSearchPaths_);
        start();
        EventMng::getInstance().clear();
        XmlDB::getInstance()->clear();
        DataTest::TearDown();
    }

    // A package document, scrambled as the packer leaves it.
    void package(const std::string& name, std::string xml) {
        if (!scramble::kPlainXml) FS::xorData(&xml[0], xml.size());
        writeFile("pkg/Xml/" + name + FS::suffix(), xml);
    }
    void game(const std::string& xml) {
        package("game", xml);
        XmlDB::getInstance()->clear();
    }
    // A player file as the game would find it.
    void playerFile(const std::string& rel, std::string xml) {
        if (!scramble::kPlainXml) FS::xorData(&xml[0], xml.size());
        writeFile(rel, xml);
    }
    // The plain text of a player file ("<missing>" when absent).
    std::string plain(const std::string& rel) const {
        std::string s = readFile(rel);
        if (s != "<missing>" && !scramble::kPlainXml) FS::xorData(&s[0], s.size());
        return s;
    }
    static std::string ud(const std::string& suffix = "") {
        return "home/userdata" + std::string(FS::suffix()) + suffix;
    }
    static std::string profileFile(const std::string& suffix = "") {
        return "home/files/profile" + std::string(FS::suffix()) + suffix;
    }

    // A new start of the program: the stores read their files again.
    static void start() {
        EventMng::getInstance().clear();
        XmlDB::getInstance()->clear();
        UserData::getInstance().reload();
        ItemMng::getInstance()->createItems();
        ItemMng::getInstance()->attach();
        LevelMng::getInstance()->reload();
        Profile::getInstance()->reload();
    }

private:
    std::string savedWritable_;
    std::vector<std::string> savedSearchPaths_;
};

// Records the events it hears: id and the int payload (or -1 without one).
class EventLog : public eng::Ref, public EventObject {
public:
    struct Entry {
        int id;
        int value;
        eng::Ref* sender;
    };
    static EventLog* listen(std::initializer_list<int> ids) {
        auto* r = new EventLog();
        for (int id : ids)
            AddEventListener(id, r);
        r->autorelease();
        return r;
    }
    bool processEvent(Event* e) override {
        entries.push_back(
            {e->id, e->data && e->id != EventUserNameChanged ? *static_cast<int*>(e->data) : -1, e->sender});
        if (e->id == EventUserNameChanged && e->data) names.push_back(static_cast<const char*>(e->data));
        return false;
    }
    std::vector<Entry> entries;
    std::vector<std::string> names;
};
