#pragma once
// The configuration catalogue: each package document is loaded once, on first request, and
// kept for the whole run.
#include "data/Xml.h"
#include <functional>
#include <string>
#include <vector>

// Slots of the catalogue. Slot 5 has no document.
enum XmlDBFile {
    XmlDBBullets = 0,
    XmlDBEnemies = 1,
    XmlDBTowers = 2,
    XmlDBGame = 3,
    XmlDBGameMenu = 4,
    XmlDBNone5 = 5,
    XmlDBGameHelp = 6,
    XmlDBAchieve = 7,
    XmlDBItems = 8,
    XmlDBAbilities = 9,
    XmlDBFortune = 10,
    XmlDBCount = 11
};

// The document name of a slot ("bullets" … "fortune"); null for slot 5 and values
// outside 0 … 10.
const char* getList(int file);

class XmlDB {
public:
    static XmlDB* getInstance();
    ~XmlDB();

    // The root of the slot's document, loaded on first request. Absent for slot 5, for a
    // value outside 0 … 10, and while the document is missing from the package (the next
    // request tries again).
    XmlNode getDoc(int file);
    // A package document without caching (level files); the caller frees it.
    static XmlNode parseXmlFile(const std::string& name);

    // Frees every loaded document; the next requests load them again. For tests and for
    // a change of package (search paths).
    void clear();
    // Called by clear() before the documents go: caches keyed by their elements drop them.
    void addClearListener(std::function<void()> fn) { clearListeners_.push_back(std::move(fn)); }

private:
    XmlDB() = default;
    XmlNode docs_[XmlDBCount] = {};
    std::vector<std::function<void()>> clearListeners_;
};
