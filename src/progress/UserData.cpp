/*
 * Holds the key-value store in memory as one XML document and writes it out as a whole. The ud_get
 * functions look keys up without creating them; the ud_set functions go through touch(), change
 * the element's text and set the dirty flag. Nothing reaches the disk until serialize() runs with
 * the flag set, no batch open and the file allowed to be written. An open UserDataBatch holds a
 * counter up, and closing the last one triggers the write.
 */
#include "progress/UserData.h"
#include "base/CALog.h"
#include "data/FS.h"
#include "files/FileUtils.h"
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A digit, '-' or '.' may stand in a key but not start it, as in XML names: "item2" passes,
// "2item" does not.
bool isKeyChar(char c, bool first) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') return true;
    return !first && ((c >= '0' && c <= '9') || c == '-' || c == '.');
}

// Keys become element names; anything else would leave a file that no longer parses.
bool validKey(const std::string& key) {
    if (key.empty()) return false;
    for (size_t i = 0; i < key.size(); ++i)
        if (!isKeyChar(key[i], i == 0)) return false;
    return true;
}

bool isDirectory(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// lstat does not follow links, so a link with a missing target still counts as present.
bool present(const std::string& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0;
}

std::string withSlash(std::string p) {
    if (p.empty() || p.back() != '/') p += '/';
    return p;
}

} // namespace

UserData& UserData::getInstance() {
    static UserData ud;
    return ud;
}

UserData::UserData() {
    load();
}

UserData::~UserData() {
    xml_free(root_);
}

std::string UserData::folder() {
    return folderOf(eng::FileUtils::instance().getWritablePath());
}

std::string UserData::folderOf(const std::string& w) {
    // Resolved, so that "..", "." and repeated slashes cannot pick the wrong parent.
    std::string dir = w;
    // realpath fails for a folder that does not exist, and then the path is used as given; its
    // result comes from malloc, hence the free.
    if (char* real = ::realpath(w.c_str(), nullptr)) {
        dir = real;
        std::free(real);
    }
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    size_t slash = dir.rfind('/');
    if (slash != std::string::npos && dir.size() > 1) {
        // For "/data/game/files" the last slash is at index 10, so the parent is "/data/game/";
        // for "/files" it would be "/", which the next test refuses.
        std::string parent = dir.substr(0, slash + 1);
        if (parent != "/" && isDirectory(parent) && ::access(parent.c_str(), W_OK | X_OK) == 0) return parent;
        CALog("user data: the parent of %s is not a folder the game can write; using the folder itself",
              w.c_str());
    } else {
        CALog("user data: %s has no parent folder; using the folder itself", w.c_str());
    }
    return withSlash(w);
}

void UserData::load() {
    std::string dir = folder();
    CALog("docDir= %s", dir.c_str());
    path_ = dir + "userdata";
    dirty_ = false;
    writable_ = true;
    root_ = FS::decodeXmlFile(path_, "root");
    if (root_) return;
    std::string file = path_ + FS::suffix();
    if (present(file)) {
        // Neither read nor moved aside: writing now would replace what may still be good.
        writable_ = false;
        CALog("user data %s cannot be read; this run keeps its changes in memory only", file.c_str());
    } else if (present(file + ".corrupt")) {
        CALog("user data %s had no readable copy; starting a new store, the old one is kept aside",
              file.c_str());
    }
    root_ = xml_new("root");
}

UserData::Snapshot UserData::snapshot() const {
    return {root_ ? xml_toxml_string(root_) : std::string(), dirty_};
}

void UserData::restore(const Snapshot& s) {
    // Parsed before the old document is freed, so empty or broken text leaves the store as it was.
    XmlNode back = s.text.empty() ? nullptr : xml_parse_buffer(s.text.data(), s.text.size());
    if (!back) return;
    xml_free(root_);
    root_ = back;
    dirty_ = s.dirty;
}

void UserData::reload() {
    // Elements taken earlier from find() or getRoot() are freed here and must not be used
    // afterwards.
    xml_free(root_);
    root_ = nullptr;
    batch_ = 0;
    load();
}

XmlNode UserData::find(const std::string& key) const {
    if (!validKey(key)) return nullptr;
    return xml_child(root_, key.c_str());
}

XmlNode UserData::touch(const std::string& key) {
    if (!validKey(key)) {
        if (!key.empty()) CALog("user data: key \"%s\" refused", key.c_str());
        return nullptr;
    }
    XmlNode e = xml_child(root_, key.c_str());
    if (!e) e = xml_add_child(root_, key.c_str(), 0);
    return e;
}

// The order of the tests matters: a clean store answers true even inside a batch or when the file
// may not be written.
bool UserData::serialize() {
    if (!dirty_) return true;
    if (batch_ > 0) return false;
    if (!writable_) {
        CALog("user data not written: %s%s could not be read at start", path_.c_str(), FS::suffix());
        return false;
    }
    if (!FS::encodeXmlFile(path_, root_)) {
        CALog("user data not written; the change is kept for the next write");
        return false;
    }
    dirty_ = false;
    return true;
}

UserDataBatch::UserDataBatch() {
    ++UserData::getInstance().batch_;
}

UserDataBatch::~UserDataBatch() {
    commit();
}

bool UserDataBatch::commit() {
    // After an explicit commit() the destructor comes here too and must not lower the count twice.
    if (!open_) return false;
    open_ = false;
    UserData& ud = UserData::getInstance();
    // The count may already be 0, as reload() resets it even while a batch is open; it must not go
    // negative.
    if (ud.batch_ > 0) --ud.batch_;
    // With two batches open, closing the inner one takes the count from 2 to 1 and writes nothing;
    // the outer one brings it to 0 and writes.
    return ud.batch_ == 0 ? ud.serialize() : false;
}

int ud_get_int(const std::string& key, int def) {
    XmlNode e = UserData::getInstance().find(key);
    return e ? xml_txt_int(e, def) : def;
}

bool ud_get_bool(const std::string& key, bool def) {
    XmlNode e = UserData::getInstance().find(key);
    return e ? xml_txt_bool(e, def) : def;
}

float ud_get_float(const std::string& key, float def) {
    XmlNode e = UserData::getInstance().find(key);
    return e ? xml_txt_float(e, def) : def;
}

std::string ud_get_string(const std::string& key, const std::string& def) {
    XmlNode e = UserData::getInstance().find(key);
    return e ? xml_txt_str(e, def) : def;
}

bool ud_has_key(const std::string& key) {
    return UserData::getInstance().find(key) != nullptr;
}

// The flag is set even when the value is the same as before, so the next write is not skipped.
void ud_set_int(int value, const std::string& key) {
    UserData& ud = UserData::getInstance();
    XmlNode e = ud.touch(key);
    if (!e) return;
    if (key == "gem") CALog("add gear %d", value);
    xml_set_txt_int(e, value);
    ud.setDirty();
}

void ud_set_bool(bool value, const std::string& key) {
    UserData& ud = UserData::getInstance();
    XmlNode e = ud.touch(key);
    if (!e) return;
    xml_set_txt_bool(e, value);
    ud.setDirty();
}

void ud_set_float(float value, const std::string& key) {
    UserData& ud = UserData::getInstance();
    XmlNode e = ud.touch(key);
    if (!e) return;
    xml_set_txt_float(e, value);
    ud.setDirty();
}

void ud_set_string(const char* value, const std::string& key) {
    if (!value) return;
    UserData& ud = UserData::getInstance();
    XmlNode e = ud.touch(key);
    if (!e) return;
    xml_set_txt(e, value);
    ud.setDirty();
}

bool ud_serialize() {
    return UserData::getInstance().serialize();
}
