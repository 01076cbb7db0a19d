#pragma once
// Resource search paths, whole-file reads and the writable directory.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class FileUtils {
public:
    static FileUtils& instance();

    // Package-relative names are looked up in each search path, in order. Paths end in '/'.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // The first existing file among the search paths; absolute paths are returned unchanged,
    // and a name found nowhere comes back as it was given.
    std::string fullPathForFilename(const std::string& name) const;
    bool isAbsolutePath(const std::string& p) const { return !p.empty() && p[0] == '/'; }
    bool isFileExist(const std::string& name) const;
    // Whole file, through the search paths; nothing when it cannot be read.
    std::optional<std::vector<uint8_t>> getFileData(const std::string& name) const;
    std::optional<std::string> getStringFromFile(const std::string& name) const;

    // The writable directory; its path ends in "files/" and it exists once asked for.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& dir);

    // The platform's on-screen notice about a missing file. Off here means: no log line.
    void setPopupNotify(bool on) { popupNotify_ = on; }
    bool isPopupNotify() const { return popupNotify_; }

    // Files above this size are refused (read as missing) rather than loaded whole.
    void setMaxFileSize(size_t bytes) { maxFileSize_ = bytes; }
    size_t getMaxFileSize() const { return maxFileSize_; }

    // Drops cached look-ups (the director's "purge cached data").
    void purgeCachedEntries() {}

private:
    std::vector<std::string> searchPaths_;
    std::string writable_;
    bool popupNotify_ = true;
    size_t maxFileSize_ = size_t(256) << 20;
};

bool makeDirectories(const std::string& dir);

} // namespace eng
