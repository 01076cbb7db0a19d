#pragma once
// Shared set-up of the data-layer tests: a clean director and release pool, a private
// package folder and writable folder, and a check that every document was freed.
#include "core/Ref.h"
#include "data/Xml.h"
#include "data/XmlDB.h"
#include "files/FileUtils.h"
#include "scene/Director.h"
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

class DataTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::reset();
        // Documents another test left in the registry would be freed by this one's clean-up.
        XmlDB::getInstance()->clear();
        docsAtStart_ = xml_live_documents();
        char tmpl[] = "/tmp/bh-data-XXXXXX";
        const char* d = mkdtemp(tmpl);
        ASSERT_NE(d, nullptr);
        dir_ = std::string(d) + "/";
        savedPaths_ = eng::FileUtils::instance().getSearchPaths();
        eng::FileUtils::instance().setSearchPaths({dir_ + "pkg/"});
    }
    void TearDown() override {
        eng::ReleasePool::instance().drain();
        eng::FileUtils::instance().setSearchPaths(savedPaths_);
        EXPECT_EQ(xml_live_documents(), docsAtStart_) << "a document was not freed";
        std::string cmd = "chmod -R u+rwx '" + dir_ + "' 2>/dev/null; rm -rf '" + dir_ + "'";
        if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", dir_.c_str());
        eng::Director::reset();
    }

    // A file of the test folder, created with its folders.
    std::string path(const std::string& rel) const { return dir_ + rel; }
    void writeFile(const std::string& rel, const std::string& bytes) {
        std::string p = dir_ + rel;
        for (size_t i = dir_.size(); i < p.size(); ++i)
            if (p[i] == '/') ::mkdir(p.substr(0, i).c_str(), 0755);
        FILE* f = std::fopen(p.c_str(), "wb");
        ASSERT_NE(f, nullptr) << p;
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    std::string readFile(const std::string& rel) const {
        std::string out;
        FILE* f = std::fopen((dir_ + rel).c_str(), "rb");
        if (!f) return "<missing>";
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            out.append(buf, n);
        std::fclose(f);
        return out;
    }
    bool fileExists(const std::string& rel) const {
        struct stat st;
        return ::lstat((dir_ + rel).c_str(), &st) == 0;
    }

    std::string dir_;

private:
    size_t docsAtStart_ = 0;
    std::vector<std::string> savedPaths_;
};
