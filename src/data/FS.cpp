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

enum class ReadResult { Missing, Ok, Failed };

ReadResult readWhole(const std::string& path, std::vector<uint8_t>& out) {
    out.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return (errno == ENOENT || errno == ENOTDIR) ? ReadResult::Missing : ReadResult::Failed;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || uint64_t(st.st_size) > FS::kMaxFileSize) {
        ::close(fd);
        return ReadResult::Failed;
    }
    out.resize(size_t(st.st_size));
    size_t got = 0;
    // The size may change under us; read until end of file, within the cap.
    for (;;) {
        if (got == out.size()) {
            if (out.size() >= FS::kMaxFileSize) break;
            out.resize(out.size() + 4096);
        }
        ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return ReadResult::Failed;
        }
        if (n == 0) break;
        got += size_t(n);
    }
    ::close(fd);
    out.resize(got);
    return ReadResult::Ok;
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

enum class FileState { Missing, Good, Broken };

// Reads and parses one player file; root receives the document when it is good.
FileState loadPlayerFile(const std::string& file, const char* rootName, XmlNode* root) {
    std::vector<uint8_t> data;
    ReadResult r = readWhole(file, data);
    if (r == ReadResult::Missing) return exists(file) ? FileState::Broken : FileState::Missing;
    if (r == ReadResult::Failed) return FileState::Broken;
    XmlNode doc = FS::parseScrambled(data.data(), data.size());
    bool ok = xml_is_valid(doc);
    if (ok && rootName) {
        Text* name = xml_name(doc);
        ok = name && name->str() == rootName;
    }
    if (!ok) {
        xml_free(doc);
        return FileState::Broken;
    }
    if (root)
        *root = doc;
    else
        xml_free(doc);
    return FileState::Good;
}

// Keeps an unreadable player file for later recovery instead of letting a save replace it.
void quarantine(const std::string& file) {
    std::string aside = file + ".corrupt";
    if (::rename(file.c_str(), aside.c_str()) == 0) {
        syncFolder(file);
        log("unreadable player file %s kept as %s", file.c_str(), aside.c_str());
    } else {
        log("unreadable player file %s could not be moved aside: %s", file.c_str(), std::strerror(errno));
    }
}

XmlNode packageDocument(const std::string& name) {
    QuietFiles quiet;
    log("_parseXmlFile %s", name.c_str());
    std::string rel = "Xml/" + name + FS::suffix();
    eng::FileUtils& fu = eng::FileUtils::instance();
    std::string full = fu.fullPathForFilename(rel);
    log("fullPath= %s", full.c_str());
    struct stat st;
    if (::stat(full.c_str(), &st) == 0 && uint64_t(st.st_size) > FS::kMaxFileSize) {
        log("%s is too large", full.c_str());
        return nullptr;
    }
    auto data = fu.getFileData(rel);
    if (!data || data->size() > FS::kMaxFileSize) return nullptr;
    XmlNode doc = FS::parseScrambled(data->data(), data->size());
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

bool FS::encodeXmlFile(const std::string& path, XmlNode root) {
    if (!root) {
        log("encodeXmlFile: no document for %s", path.c_str());
        return false;
    }
    std::string text = xml_toxml_string(root);
    log("encodeXmlFile Path %s", path.c_str());
    if (!scramble::kPlainXml) xorData(&text[0], text.size());

    std::string file = path + suffix();
    std::string tmp = file + ".tmp";
    std::string bak = file + ".bak";
    log("Saving file: %s", file.c_str());
    if (!writeDurably(tmp, text)) {
        log("Saving file %s failed: %s", file.c_str(), std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    // The file being replaced becomes the backup when it is good (a document of the same
    // kind); a broken one is set aside so that it can still be looked at.
    Text* kind = xml_name(root);
    FileState old = loadPlayerFile(file, kind && !kind->empty() ? kind->c_str() : nullptr, nullptr);
    bool rotated = false;
    if (old == FileState::Good)
        rotated = ::rename(file.c_str(), bak.c_str()) == 0;
    else if (old == FileState::Broken)
        quarantine(file);
    if (::rename(tmp.c_str(), file.c_str()) != 0) {
        log("Saving file %s failed: %s", file.c_str(), std::strerror(errno));
        if (rotated) ::rename(bak.c_str(), file.c_str());
        ::unlink(tmp.c_str());
        return false;
    }
    syncFolder(file);
    return true;
}

XmlNode FS::decodeXmlFile(const std::string& path, const char* rootName) {
    std::string file = path + suffix();
    XmlNode root = nullptr;
    FileState s = loadPlayerFile(file, rootName, &root);
    if (s == FileState::Good) return root;
    if (s == FileState::Broken) quarantine(file);
    std::string bak = file + ".bak";
    if (loadPlayerFile(bak, rootName, &root) == FileState::Good) {
        log("%s read from its backup %s", file.c_str(), bak.c_str());
        return root;
    }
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
