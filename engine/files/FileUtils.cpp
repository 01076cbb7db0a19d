/*
 * Finds files by name, reads them whole and settles where the game may write. Reads pass through
 * one chain: getStringFromFile() converts what getFileData() loads, and that opens the path
 * fullPathForFilename() picks. Settings live in one shared instance and take effect from the next
 * call, as look-ups go to the disk each time.
 */
#include "files/FileUtils.h"
#include "core/Log.h"
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

namespace eng {

FileUtils& FileUtils::instance() {
    // Built on first use; the language guarantees this happens once even with several threads.
    static FileUtils f;
    return f;
}

// Lets callers join a name by plain concatenation. An empty path stays empty, so it searches
// relative to the working directory instead of the root.
static std::string withSlash(std::string p) {
    if (!p.empty() && p.back() != '/') p += '/';
    return p;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_.clear();
    for (auto& p : paths)
        searchPaths_.push_back(withSlash(p));
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::string p = withSlash(path);
    if (front)
        searchPaths_.insert(searchPaths_.begin(), p);
    else
        searchPaths_.push_back(p);
}

static bool regularFile(const std::string& p) {
    struct stat st;
    // Directories fail this test, so a folder cannot shadow a file of the same name in a later
    // search path.
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty() || isAbsolutePath(name)) return name;
    for (auto& dir : searchPaths_) {
        std::string p = dir + name;
        if (regularFile(p)) return p;
    }
    return name;
}

bool FileUtils::isFileExist(const std::string& name) const {
    return regularFile(fullPathForFilename(name));
}

std::optional<std::vector<uint8_t>> FileUtils::getFileData(const std::string& name) const {
    if (name.empty()) return std::nullopt;
    std::string path = fullPathForFilename(name);
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        if (popupNotify_) log("file not found: %s", name.c_str());
        return std::nullopt;
    }
    std::vector<uint8_t> data;
    uint8_t buf[65536];
    size_t n;
    bool tooBig = false;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        // Tested before the append, so the buffer never outgrows the limit. A file of exactly the
        // limit is accepted.
        if (data.size() + n > maxFileSize_) {
            tooBig = true;
            break;
        }
        data.insert(data.end(), buf, buf + n);
    }
    // fread returns 0 both at the end and on failure; only the stream can tell which, so ask
    // before closing it.
    bool err = std::ferror(f) != 0;
    std::fclose(f);
    if (tooBig) {
        log("file too large: %s", name.c_str());
        return std::nullopt;
    }
    if (err) return std::nullopt;
    return data;
}

std::optional<std::string> FileUtils::getStringFromFile(const std::string& name) const {
    auto d = getFileData(name);
    if (!d) return std::nullopt;
    return std::string(d->begin(), d->end());
}

bool makeDirectories(const std::string& dir) {
    if (dir.empty()) return false;
    std::string cur;
    for (size_t i = 0; i < dir.size(); ++i) {
        cur += dir[i];
        // Creates each level in turn: "a/b/c" makes "a/", "a/b/" and "a/b/c". The i > 0 test skips
        // the leading slash of an absolute path.
        if ((dir[i] == '/' && i > 0) || i + 1 == dir.size()) {
            if (::mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
    }
    return true;
}

void FileUtils::setWritablePath(const std::string& dir) {
    std::string d = withSlash(dir);
    // The game keeps one file in the parent of this directory, as on the device.
    if (d.size() < 6 || d.compare(d.size() - 6, 6, "files/") != 0) d += "files/";
    writable_ = d;
}

std::string FileUtils::getWritablePath() const {
    // An explicitly set path wins over the environment. The fallback is not stored, so it is
    // worked out again on each call.
    std::string w = writable_;
    if (w.empty()) {
        // The user's data folder, as desktops define it; the game's parent-folder files land
        // in bramblehold/ itself.
        const char* env = std::getenv("BH_WRITABLE_DIR");
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        std::string base;
        if (env && *env)
            base = env;
        else if (xdg && *xdg && xdg[0] == '/')
            base = std::string(xdg) + "/bramblehold";
        else
            base = std::string(home && *home ? home : "/tmp") + "/.local/share/bramblehold";
        base = withSlash(base);
        if (base.size() < 6 || base.compare(base.size() - 6, 6, "files/") != 0) base += "files/";
        w = base;
    }
    makeDirectories(w);
    return w;
}

} // namespace eng
