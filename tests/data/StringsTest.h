/*
 * Lets a test write a strings plist and a language list into the temporary package and then load
 * them into the process-wide strings table. A test writes its files first and calls reload()
 * afterwards. The device language source and the document catalogue are global as well, so
 * teardown restores the one and empties the other.
 */
#pragma once
// A private package for the strings table: its plist, the "game" document, and a device
// language the test chooses.
#include "DataTest.h"
#include "data/FS.h"
#include "data/Scramble.h"
#include "data/Stringss.h"
#include "data/StringsHost.h"
#include "data/XmlDB.h"

class StringsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        XmlDB::getInstance()->clear();
        // The callback reads device at the time of the call, so a test may change the language
        // after set-up.
        oldSource_ = setDeviceLanguageSource([this] { return device; });
    }
    void TearDown() override {
        // The installed callback holds this, so it has to be replaced before the fixture is
        // destroyed.
        setDeviceLanguageSource(oldSource_);
        XmlDB::getInstance()->clear();
        DataTest::TearDown();
    }

    void writeGameDoc(std::string xml) {
        if (!scramble::kPlainXml) FS::xorData(&xml[0], xml.size());
        writeFile(std::string("pkg/Xml/game") + FS::suffix(), xml);
        XmlDB::getInstance()->clear();
    }
    void writeLanguages(const std::string& def, const std::vector<std::string>& offered) {
        std::string xml = "<game><Localization><Languages default=\"" + def + "\">";
        for (auto& l : offered)
            xml += "<Language>" + l + "</Language>";
        writeGameDoc(xml + "</Languages></Localization></game>");
    }
    // entries: key -> {language, text}...
    void writeStrings(const std::string& body) {
        writeFile("pkg/Images/strings.plist",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>" + body +
                      "</dict></plist>");
    }
    Stringss& reload() {
        Stringss& s = Stringss::getInstance();
        s.reload();
        return s;
    }
    static std::string str(Text* t) { return t ? t->str() : "<null>"; }

    std::string device = "en";

private:
    DeviceLanguageSource oldSource_;
};
