#include "data/FS.h"
#include "core/Log.h"
#include "data/Scramble.h"
#include "files/FileUtils.h"
#include "scene/Director.h"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <vector>

using eng::log;

namespace {

// Switches the platform's missing-file notice off for one scope.
struct QuietFiles {
    bool was;
    QuietFiles() : was(eng::FileUtils::instance().isPopupNotify()) {
        eng::FileUtils::instance().setPopupNotify(false);
    }
    ~QuietFiles() { eng::FileUtils::instance().setPopupNotify(was); }
};

enum class ReadResult { Missing, Ok, Unreadable, TooLarge };

// Opens without blocking (a FIFO or device at the path must not hang the game) and accepts
// only a regular file. fd and size are set when the result is Ok.
ReadResult openRegular(const std::string& path, int& fd, size_t& size, int& err) {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        err = errno;
        return (err == ENOENT || err == ENOTDIR) ? ReadResult::Missing : ReadResult::Unreadable;
    }
    struct stat st;
    ReadResult r = ReadResult::Ok;
    if (::fstat(fd, &st) != 0) {
        err = errno;
        r = ReadResult::Unreadable;
    } else if (!S_ISREG(st.st_mode)) {
        err = EINVAL;
        r = ReadResult::Unreadable;
    } else if (uint64_t(st.st_size) > FS::kMaxFileSize) {
        err = EFBIG;
        r = ReadResult::TooLarge;
    }
    if (r != ReadResult::Ok) {
        ::close(fd);
        fd = -1;
        return r;
    }
    size = size_t(st.st_size);
    return r;
}

// Reads up to n bytes; the count read, or -1 on a read error.
ssize_t readUpTo(int fd, uint8_t* into, size_t n) {
    size_t got = 0;
    while (got < n) {
        ssize_t r = ::read(fd, into + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return -1;
        if (r == 0) break;
        got += size_t(r);
    }
    return ssize_t(got);
}

ReadResult readWhole(const std::string& path, std::vector<uint8_t>& out, int& err) {
    out.clear();
    int fd;
    size_t size = 0;
    ReadResult r = openRegular(path, fd, size, err);
    if (r != ReadResult::Ok) return r;
    out.resize(size);
    size_t got = 0;
    // The size may change under us; read until end of file, within the cap.
    for (;;) {
        ssize_t n = readUpTo(fd, out.data() + got, out.size() - got);
        if (n < 0) {
            err = errno;
            ::close(fd);
            out.clear();
            return ReadResult::Unreadable;
        }
        got += size_t(n);
        if (got < out.size()) break;
        if (out.size() >= FS::kMaxFileSize) {
            uint8_t probe;
            if (readUpTo(fd, &probe, 1) > 0) {
                ::close(fd);
                out.clear();
                err = EFBIG;
                return ReadResult::TooLarge;
            }
            break;
        }
        out.resize(std::min(out.size() + 4096, FS::kMaxFileSize));
    }
    ::close(fd);
    out.resize(got);
    return ReadResult::Ok;
}

ReadResult readWhole(const std::string& path, std::vector<uint8_t>& out) {
    int err = 0;
    return readWhole(path, out, err);
}

bool writeAll(int fd, const char* data, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, data, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        data += w;
        n -= size_t(w);
    }
    return true;
}

// Writes the file and waits until its bytes are on the disk.
bool writeDurably(const std::string& path, const std::string& bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = writeAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    if (::close(fd) != 0) ok = false;
    return ok;
}

std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Makes renames in the folder durable. Some file systems refuse this; nothing to do then.
void syncFolder(const std::string& path) {
    int fd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

enum class FileState { Missing, Good, Broken, Unreadable };

struct PlayerFile {
    FileState state = FileState::Missing;
    int err = 0;
    std::vector<uint8_t> bytes; // as on disk, when the file read whole
};

// Reads and parses one player file; root receives the document when it is good.
PlayerFile loadPlayerFile(const std::string& file, const char* rootName, XmlNode* root) {
    PlayerFile f;
    ReadResult r = readWhole(file, f.bytes, f.err);
    if (r == ReadResult::Missing) {
        f.state = exists(file) ? FileState::Unreadable : FileState::Missing; // a dangling link
        return f;
    }
    if (r == ReadResult::Unreadable) {
        f.state = FileState::Unreadable;
        return f;
    }
    // Larger than any file the game writes: not a document of ours, safe to move aside.
    if (r == ReadResult::TooLarge) {
        f.state = FileState::Broken;
        return f;
    }
    XmlNode doc = FS::parseScrambled(f.bytes.data(), f.bytes.size());
    bool ok = xml_is_valid(doc);
    if (ok && rootName) {
        Text* name = xml_name(doc);
        ok = name && name->str() == rootName;
    }
    if (!ok) {
        xml_free(doc);
        f.state = FileState::Broken;
        return f;
    }
    if (root)
        *root = doc;
    else
        xml_free(doc);
    f.state = FileState::Good;
    return f;
}

// Player files that could not be read: no save replaces them until a read succeeds.
std::mutex refusedMutex;
std::set<std::string>& refused() {
    static auto* s = new std::set<std::string>();
    return *s;
}
void setRefused(const std::string& file, bool on) {
    std::lock_guard<std::mutex> lock(refusedMutex);
    if (on)
        refused().insert(file);
    else
        refused().erase(file);
}
bool isRefused(const std::string& file) {
    std::lock_guard<std::mutex> lock(refusedMutex);
    return refused().count(file) != 0;
}

std::atomic<int> failedSaveCount{0};

std::string corruptName(const std::string& file, int i) {
    return file + ".corrupt" + (i == 0 ? "" : "." + std::to_string(i));
}

// Moves from to the free name to without ever replacing a file there.
bool moveToFreeName(const std::string& from, const std::string& to) {
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return true;
    }
    if (errno == EEXIST) return false;
    // No hard links on this file system: a rename, after checking that the name is free.
    if (exists(to)) return false;
    return ::rename(from.c_str(), to.c_str()) == 0;
}

// Keeps a broken player file for later recovery instead of letting a save replace it. The
// newest copy is ".corrupt"; older ones move up a number and the oldest beyond the limit goes.
void quarantine(const std::string& file) {
    ::unlink(corruptName(file, FS::kKeptCorrupt - 1).c_str());
    for (int i = FS::kKeptCorrupt - 2; i >= 0; --i)
        if (exists(corruptName(file, i)))
            ::rename(corruptName(file, i).c_str(), corruptName(file, i + 1).c_str());
    std::string aside = corruptName(file, 0);
    if (moveToFreeName(file, aside)) {
        syncFolder(file);
        log("unreadable player file %s kept as %s", file.c_str(), aside.c_str());
    } else {
        log("unreadable player file %s could not be moved aside: %s", file.c_str(), std::strerror(errno));
    }
}

// Makes bak a copy of the good file on disk while the file keeps its name: a second hard
// link when the file system has them, else a synced copy of the bytes just read.
bool keepAsBackup(const std::string& file, const std::string& bak, const std::vector<uint8_t>& bytes) {
    std::string fresh = bak + ".new";
    ::unlink(fresh.c_str());
    bool made = ::link(file.c_str(), fresh.c_str()) == 0 ||
                writeDurably(fresh, std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!made || ::rename(fresh.c_str(), bak.c_str()) != 0) {
        ::unlink(fresh.c_str());
        return false;
    }
    return true;
}

void logRefused(const std::string& file, int err) {
    log("player file %s cannot be read (%s); it is kept and not saved over", file.c_str(),
        std::strerror(err));
}

// Finds a package file through the search paths and reads it whole into a buffer the
// parser takes over: one open and one size query for the file found, one open for each miss.
bool readPackageFile(const std::string& rel, void*& data, size_t& size, std::string& full) {
    eng::FileUtils& fu = eng::FileUtils::instance();
    auto tryPath = [&](const std::string& p) -> ReadResult {
        int fd, err = 0;
        ReadResult r = openRegular(p, fd, size, err);
        if (r == ReadResult::TooLarge) log("%s is too large", p.c_str());
        if (r != ReadResult::Ok) return r;
        full = p;
        data = xml_alloc_buffer(size);
        ssize_t n = data ? readUpTo(fd, static_cast<uint8_t*>(data), size) : -1;
        ::close(fd);
        if (n < 0) {
            xml_free_buffer(data);
            data = nullptr;
            return ReadResult::Unreadable;
        }
        size = size_t(n);
        return ReadResult::Ok;
    };
    if (fu.isAbsolutePath(rel)) return tryPath(rel) == ReadResult::Ok;
    for (const std::string& dir : fu.getSearchPaths()) {
        ReadResult r = tryPath(dir + rel);
        if (r == ReadResult::Ok) return true;
        if (r != ReadResult::Missing) return false; // found, but not to be read
    }
    full = rel;
    return false;
}

XmlNode packageDocument(const std::string& name) {
    log("_parseXmlFile %s", name.c_str());
    std::string rel = "Xml/" + name + FS::suffix();
    void* data = nullptr;
    size_t size = 0;
    std::string full;
    bool found = readPackageFile(rel, data, size, full);
    log("fullPath= %s", full.c_str());
    if (!found) return nullptr;
    if (!scramble::kPlainXml) FS::xorData(data, size);
    XmlNode doc = xml_parse_owned_buffer(data, size);
    if (!xml_is_valid(doc)) {
        Text* err = xml_error(doc);
        log("%s does not parse: %s", full.c_str(), err ? err->c_str() : "no document element");
        xml_free(doc);
        return nullptr;
    }
    return doc;
}

} // namespace

const char* FS::suffix() {
    return scramble::suffix();
}

void FS::xorData(void* bytes, size_t length) {
    scramble::apply(static_cast<uint8_t*>(bytes), length);
}

XmlNode FS::parseScrambled(const void* data, size_t length) {
    if (!data || length == 0) return xml_parse_buffer("", 0);
    if (scramble::kPlainXml) return xml_parse_buffer(data, length);
    std::vector<uint8_t> copy(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + length);
    xorData(copy.data(), copy.size());
    return xml_parse_buffer(copy.data(), copy.size());
}

std::string FS::processXmlPath(const std::string& name) {
    if (eng::Director::instance().getFrameSize().width > 480) return name + "-ipad";
    return name;
}

XmlNode FS::parseXmlFile(const std::string& name) {
    std::string variant = processXmlPath(name);
    if (variant != name)
        if (XmlNode doc = packageDocument(variant)) return doc;
    return packageDocument(name);
}

bool FS::fileExistsAtPath(const std::string& path) {
    QuietFiles quiet;
    eng::FileUtils& fu = eng::FileUtils::instance();
    std::string full = fu.fullPathForFilename(path);
    log("fullPath= %s", full.c_str());
    return fu.getFileData(full).has_value();
}

bool FS::xmlFileExists(const std::string& path) {
    std::string file = path + suffix();
    log("Checking if file %s exist", file.c_str());
    std::vector<uint8_t> data;
    bool yes = readWhole(file, data) == ReadResult::Ok || readWhole(file + ".bak", data) == ReadResult::Ok;
    log(yes ? "YES" : "NO");
    return yes;
}

bool FS::isSaveRefused(const std::string& path) {
    return isRefused(path + suffix());
}

int FS::failedSaves() {
    return failedSaveCount.load();
}

bool FS::encodeXmlFile(const std::string& path, XmlNode root) {
    auto fail = [] {
        ++failedSaveCount;
        return false;
    };
    if (!root) {
        log("encodeXmlFile: no document for %s", path.c_str());
        return fail();
    }
    std::string file = path + suffix();
    std::string tmp = file + ".tmp";
    std::string bak = file + ".bak";
    if (isRefused(file)) {
        log("Not saving %s: the file there could not be read and is kept", file.c_str());
        return fail();
    }
    std::string text = xml_toxml_string(root);
    log("encodeXmlFile Path %s", path.c_str());
    if (!scramble::kPlainXml) xorData(&text[0], text.size());

    log("Saving file: %s", file.c_str());
    if (!writeDurably(tmp, text)) {
        log("Saving file %s failed: %s", file.c_str(), std::strerror(errno));
        ::unlink(tmp.c_str());
        return fail();
    }
    // The file being replaced becomes the backup when it is good (a document of the same
    // kind); a broken one is set aside so that it can still be looked at, and one that
    // cannot be read now is not replaced at all.
    Text* kind = xml_name(root);
    PlayerFile old = loadPlayerFile(file, kind && !kind->empty() ? kind->c_str() : nullptr, nullptr);
    if (old.state == FileState::Unreadable) {
        logRefused(file, old.err);
        ::unlink(tmp.c_str());
        return fail();
    }
    if (old.state == FileState::Good && !keepAsBackup(file, bak, old.bytes))
        log("Saving file %s: no backup of the old file: %s", file.c_str(), std::strerror(errno));
    else if (old.state == FileState::Broken)
        quarantine(file);
    if (::rename(tmp.c_str(), file.c_str()) != 0) {
        log("Saving file %s failed: %s", file.c_str(), std::strerror(errno));
        ::unlink(tmp.c_str());
        return fail();
    }
    syncFolder(file);
    return true;
}

XmlNode FS::decodeXmlFile(const std::string& path, const char* rootName, Load* status) {
    std::string file = path + suffix();
    Load dummy;
    Load& st = status ? *status : dummy;
    XmlNode root = nullptr;
    PlayerFile main = loadPlayerFile(file, rootName, &root);
    if (main.state == FileState::Good) {
        setRefused(file, false);
        st = Load::Ok;
        return root;
    }
    if (main.state == FileState::Unreadable) {
        // Maybe the newest data: neither the backup nor defaults may replace it.
        setRefused(file, true);
        logRefused(file, main.err);
        st = Load::Unreadable;
        return nullptr;
    }
    if (main.state == FileState::Broken) quarantine(file);
    std::string bak = file + ".bak";
    PlayerFile backup = loadPlayerFile(bak, rootName, &root);
    if (backup.state == FileState::Good) {
        setRefused(file, false);
        log("%s read from its backup %s", file.c_str(), bak.c_str());
        st = Load::FromBackup;
        return root;
    }
    if (backup.state == FileState::Unreadable) {
        // The next save would turn a good main file into the backup over this one.
        setRefused(file, true);
        logRefused(bak, backup.err);
        st = Load::Unreadable;
        return nullptr;
    }
    setRefused(file, false);
    st =
        main.state == FileState::Missing && backup.state == FileState::Missing ? Load::Missing : Load::Broken;
    return nullptr;
}

XmlNode FS::parseGameDataXml(const std::string& fullPath) {
    log("parseGameDataXml %s", fullPath.c_str());
    std::vector<uint8_t> data;
    if (readWhole(fullPath, data) != ReadResult::Ok) {
        log("buffer == NULL");
        return xml_parse_buffer("", 0);
    }
    return parseScrambled(data.data(), data.size());
}
