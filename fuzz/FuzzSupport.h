#pragma once
// Shared by the fuzz targets: a silent log, a private folder on a memory file system (removed
// at exit) that serves as package or writable folder, writing an input into it, and the set-up
// of the targets that build atlases.
#include "backend/NullBackend.h"
#include "core/Log.h"
#include "core/Ref.h"
#include "data/FS.h"
#include "data/Scramble.h"
#include "files/FileUtils.h"
#include "render/Texture2D.h"
#include "scene/Director.h"
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fuzz {

inline void quietLog() {
    eng::setLogSink([](const std::string&) {});
}

// "<folder>/", made on first use and removed when the process exits (never destroyed itself,
// so the exit handler can still read it).
inline const std::string& folder() {
    static const std::string* dir = [] {
        struct stat st;
        std::string tmpl =
            (::stat("/dev/shm", &st) == 0 ? "/dev/shm" : "/tmp") + std::string("/bh-fuzz-XXXXXX");
        const char* d = mkdtemp(&tmpl[0]);
        auto* made = new std::string(d ? std::string(d) + "/" : "/tmp/");
        if (d)
            std::atexit([] {
                std::string cmd = "rm -rf '" + folder() + "'";
                if (std::system(cmd.c_str()) != 0)
                    std::fprintf(stderr, "could not remove %s\n", folder().c_str());
            });
        return made;
    }();
    return *dir;
}

// Writes the bytes to folder() + rel, making its folders; scrambled as the packer writes
// documents when scramble is set, so the fuzzer's bytes are what the parser sees.
inline void writeInput(const std::string& rel, const uint8_t* data, size_t size, bool scramble) {
    std::string path = folder() + rel;
    for (size_t i = folder().size(); i < path.size(); ++i)
        if (path[i] == '/') ::mkdir(path.substr(0, i).c_str(), 0755);
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (scramble && !scramble::kPlainXml && !bytes.empty()) FS::xorData(&bytes[0], bytes.size());
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

// Once per process: the log quiet, files served from folder(), the null backend in place, and a
// blank texture of side x side pixels for atlases to cut frames from (held until exit).
inline eng::Texture2D* atlasTexture(int side) {
    static eng::Texture2D* texture = [side] {
        quietLog();
        eng::FileUtils::instance().setSearchPaths({folder()});
        static eng::NullBackend backend(eng::Size(480, 320));
        eng::Director::instance().setBackend(&backend);
        std::vector<uint8_t> px(size_t(side) * size_t(side) * 4, 0);
        eng::Texture2D* t = eng::Texture2D::createWithRGBA(px.data(), side, side, eng::PixelFormat::RGBA8888);
        if (t) t->retain();
        return t;
    }();
    return texture;
}

} // namespace fuzz
