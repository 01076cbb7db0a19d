#pragma once
// The user-data store: a flat key-value document ("root", one child element per key, in the
// order keys were first written) kept in "userdata" in the parent of the writable folder.
// It holds what the player owns between runs: gems, ability charges, level and item state,
// saved-game markers, flags. Writers call ud_serialize() right after a change.
//
// The file is never reset and written over when it cannot be read: the data layer moves a
// broken copy aside and reads the backup; when the file is still there but cannot be read
// at all, this run keeps its changes in memory and writes nothing.
#include "data/Xml.h"
#include <string>

class UserData {
public:
    static UserData& getInstance();
    ~UserData();

    XmlNode getRoot() const { return root_; }
    // The child element of the key; null when the key is missing or not a valid key.
    XmlNode find(const std::string& key) const;
    // The key's element, created at the end of the root when missing; null for a key that
    // is empty or not an element name (such a key would make the file unreadable).
    XmlNode touch(const std::string& key);
    void setDirty() { dirty_ = true; }
    bool isDirty() const { return dirty_; }

    // Writes the file when something changed. True when everything held here is on disk:
    // nothing to write, or the write reached the disk. A failed write keeps the dirty flag,
    // so the next call tries again. Inside a UserDataBatch nothing is written and the answer
    // is false.
    bool serialize();

    // The folder of the file: the parent of the writable folder, with a trailing slash; the
    // writable folder itself when that has no usable parent.
    static std::string folder();
    // The same for a given writable folder.
    static std::string folderOf(const std::string& writable);
    // Base path of the file (folder + "userdata").
    const std::string& path() const { return path_; }
    // Whether this run may write the file (false while the old one could not be read).
    bool canWrite() const { return writable_; }

    // Drops what is held and reads the file again (a new run, for tests and tools).
    void reload();

    // What the store holds now, and putting it back: a change that cannot reach the disk is
    // undone with these, so memory never runs ahead of the file for it.
    struct Snapshot {
        std::string text;
        bool dirty = false;
    };
    Snapshot snapshot() const;
    void restore(const Snapshot& s);

private:
    friend class UserDataBatch;
    UserData();
    void load();

    XmlNode root_ = nullptr;
    std::string path_;
    bool dirty_ = false;
    bool writable_ = true;
    int batch_ = 0;
};

// Groups several changes into one write: while one is open, ud_serialize() only marks the
// store; commit() (or the end of the outermost batch) writes once. Use it where a purchase
// must not be torn in half (price taken, item owned).
class UserDataBatch {
public:
    UserDataBatch();
    ~UserDataBatch();
    UserDataBatch(const UserDataBatch&) = delete;
    UserDataBatch& operator=(const UserDataBatch&) = delete;
    // Closes the batch and writes; the answer of ud_serialize() for the outermost batch,
    // false for an inner one.
    bool commit();

private:
    bool open_ = true;
};

// Typed reads with the data layer's text rules; def when the key is missing.
int ud_get_int(const std::string& key, int def);
bool ud_get_bool(const std::string& key, bool def);
float ud_get_float(const std::string& key, float def);
std::string ud_get_string(const std::string& key, const std::string& def);
bool ud_has_key(const std::string& key);

// Sets the key's text (the element is created when needed) and marks the store; an empty or
// invalid key does nothing. The key "gem" also logs "add gear %d".
void ud_set_int(int value, const std::string& key);
void ud_set_bool(bool value, const std::string& key);
void ud_set_float(float value, const std::string& key);
// A null value does nothing.
void ud_set_string(const char* value, const std::string& key);

// UserData::serialize().
bool ud_serialize();
