#pragma once
// A package folder of the test's own, ahead of the folders searched before: the files it
// writes hide the shipped ones of the same name until it goes. The item and level catalogues
// (and the strings table, once written) are read again on each write and at the end, so the
// game's own stores answer from it, as they would from a shipped package.
#include "data/FS.h"
#include "data/Scramble.h"
#include "data/Stringss.h"
#include "data/XmlDB.h"
#include "files/FileUtils.h"
#include "progress/LevelMng.h"
#include "progress/UserData.h"
#include "shop/ItemMng.h"
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

class TestPackage {
public:
    TestPackage() {
        char tmpl[] = "/tmp/bh-pkg-XXXXXX";
        const char* d = mkdtemp(tmpl);
        EXPECT_NE(d, nullptr);
        dir_ = d ? std::string(d) + "/" : std::string();
        saved_ = eng::FileUtils::instance().getSearchPaths();
        std::vector<std::string> paths{dir_};
        paths.insert(paths.end(), saved_.begin(), saved_.end());
        eng::FileUtils::instance().setSearchPaths(paths);
    }
    ~TestPackage() {
        eng::FileUtils::instance().setSearchPaths(saved_);
        reread();
        if (std::system(("rm -rf '" + dir_ + "'").c_str()) != 0)
            std::fprintf(stderr, "could not remove %s\n", dir_.c_str());
    }
    TestPackage(const TestPackage&) = delete;
    TestPackage& operator=(const TestPackage&) = delete;

    // "Xml/<name>" scrambled as the packer leaves it.
    void doc(const std::string& name, std::string xml) {
        if (!scramble::kPlainXml) FS::xorData(&xml[0], xml.size());
        write("Xml/" + name + FS::suffix(), xml);
        reread();
    }
    // The strings table: its entries, key -> dict of language -> text, as plist text.
    void strings(const std::string& entries) {
        write(Stringss::kFile, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>" +
                                   entries + "</dict></plist>");
        strings_ = true;
        reread();
    }
    // The "game" document seen so far with its campaign replaced by these level files, in
    // order (ids from 1); the rest of it stays as it was.
    void levels(const std::vector<std::string>& files) {
        XmlNode root = XmlDB::parseXmlFile("game");
        if (!root) root = xml_new("game");
        if (XmlNode old = xml_child(root, "Levels")) xml_remove(old);
        XmlNode list = xml_add_child(root, "Levels");
        for (size_t i = 0; i < files.size(); ++i) {
            XmlNode level = xml_add_child(list, "Level");
            xml_set_attr_int(level, "id", int(i) + 1);
            xml_set_txt(xml_add_child(level, "File"), files[i].c_str());
        }
        std::string text = xml_toxml_string(root);
        xml_free(root);
        doc("game", text);
    }
    // The item bought, as a purchase leaves it in the user data.
    static void own(int item) {
        ud_set_bool(true, genItemKey(item, "purchased"));
        ItemMng::getInstance()->createItems();
    }

private:
    void write(const std::string& rel, const std::string& bytes) {
        std::string p = dir_ + rel;
        for (size_t i = dir_.size(); i < p.size(); ++i)
            if (p[i] == '/') ::mkdir(p.substr(0, i).c_str(), 0755);
        FILE* f = std::fopen(p.c_str(), "wb");
        ASSERT_NE(f, nullptr) << p;
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    void reread() {
        XmlDB::getInstance()->clear();
        ItemMng::getInstance()->createItems();
        LevelMng::getInstance()->reload();
        if (strings_) Stringss::getInstance().reload();
    }

    std::string dir_;
    std::vector<std::string> saved_;
    bool strings_ = false;
};
