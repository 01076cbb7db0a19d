/*
 * Loads each catalogue document on its first request into a slot of one shared object and frees
 * them together, after the listeners have run.
 */
#include "data/XmlDB.h"
#include "data/FS.h"

namespace {
// Indexed by XmlDBFile, so the order must follow the enum.
const char* const kNames[XmlDBCount] = {"bullets",  "enemies", "towers", "game",      "gameMenu", nullptr,
                                        "gameHelp", "achieve", "items",  "abilities", "fortune"};
}

const char* getList(int file) {
    return file >= 0 && file < XmlDBCount ? kNames[file] : nullptr;
}

XmlDB* XmlDB::getInstance() {
    static XmlDB db;
    return &db;
}

XmlDB::~XmlDB() {
    // At exit the listeners' caches may be gone already; free the documents alone.
    clearListeners_.clear();
    clear();
}

XmlNode XmlDB::getDoc(int file) {
    const char* name = getList(file);
    if (!name) return nullptr;
    if (!docs_[file]) docs_[file] = FS::parseXmlFile(name);
    return docs_[file];
}

XmlNode XmlDB::parseXmlFile(const std::string& name) {
    return FS::parseXmlFile(name);
}

void XmlDB::clear() {
    for (auto& fn : clearListeners_)
        fn();
    for (XmlNode& d : docs_) {
        xml_free(d);
        // Null makes getDoc load the slot again and keeps a second clear from freeing it twice.
        d = nullptr;
    }
}
