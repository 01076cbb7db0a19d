/*
 * Builds the files a resource test needs inside the temporary package folder and empties the
 * global caches around each test. A test writes its images, atlases or documents first and loads
 * them afterwards through the game's own classes. The atlas writer uses the PNG writer for its
 * sheet and adds a plist that matches it. The image caches, the atlas manager and the document
 * catalogue are shared by the whole process, so they are emptied both before and after a test.
 */
#pragma once
// A private package for the resource tests: PNGs and atlases written on the fly, the enemies
// and towers documents, and empty image caches before and after.
#include "DataTest.h"
#include "data/AtlasMng.h"
#include "data/FS.h"
#include "data/Scramble.h"
#include "data/XmlDB.h"
#include "render/SpriteFrameCache.h"
#include "render/TextureCache.h"
#include <cstdint>
#include <string>
#include <zlib.h>

class ResourceTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        XmlDB::getInstance()->clear();
        AtlasMng::getInstance().clearCache();
        eng::SpriteFrameCache::instance().removeSpriteFrames();
        eng::TextureCache::instance().removeAllTextures();
    }
    void TearDown() override {
        // Autoreleased objects go first, so that their references are gone when the caches are
        // emptied. The catalogue must be cleared before the base teardown, which counts the
        // documents still alive.
        eng::ReleasePool::instance().drain();
        AtlasMng::getInstance().clearCache();
        eng::SpriteFrameCache::instance().removeSpriteFrames();
        eng::TextureCache::instance().removeAllTextures();
        XmlDB::getInstance()->clear();
        DataTest::TearDown();
    }

    // A white w x h RGBA PNG at pkg/<rel>.
    void writePng(const std::string& rel, int w, int h) {
        std::string raw;
        for (int y = 0; y < h; ++y) {
            // Each PNG row starts with a filter byte, and 0 means the row is stored unfiltered.
            raw += '\0';
            raw += std::string(size_t(w) * 4, '\xff');
        }
        // compressBound gives the worst case; compress writes the real size back into len, and the
        // resize cuts off the unused tail.
        uLongf len = compressBound(uLong(raw.size()));
        std::string z(len, '\0');
        compress(reinterpret_cast<Bytef*>(&z[0]), &len, reinterpret_cast<const Bytef*>(raw.data()),
                 uLong(raw.size()));
        z.resize(len);
        auto be32 = [](uint32_t v) {
            return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        };
        auto chunk = [&](const std::string& kind, const std::string& data) {
            std::string kd = kind + data;
            // The checksum covers the chunk's type and data but not its length field.
            uLong crc = crc32(0, reinterpret_cast<const Bytef*>(kd.data()), uInt(kd.size()));
            return be32(uint32_t(data.size())) + kd + be32(uint32_t(crc));
        };
        // The length 5 is passed because the literal holds zero bytes, at which the plain
        // constructor would stop.
        std::string ihdr = be32(uint32_t(w)) + be32(uint32_t(h)) + std::string("\x08\x06\x00\x00\x00", 5);
        writeFile("pkg/" + rel, std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", z) +
                                    chunk("IEND", ""));
    }
    // A package document (scrambled as the package holds it); the catalogue reads it anew.
    void writeDoc(const std::string& name, std::string xml) {
        if (!scramble::kPlainXml) FS::xorData(&xml[0], xml.size());
        writeFile("pkg/Xml/" + name + FS::suffix(), xml);
        XmlDB::getInstance()->clear();
    }
    // An atlas of 16 x 16 frames in a row, named name + "_00.png", "_01.png", ...
    void writeAtlas(const std::string& name, int frames) {
        writePng("Images/" + name + ".png", 16 * frames, 16);
        std::string p = "<plist version=\"1.0\"><dict><key>frames</key><dict>";
        for (int i = 0; i < frames; ++i) {
            char n[16];
            std::snprintf(n, sizeof n, "_%02d", i);
            // Frame 2 of an atlas "x" becomes x_02.png with the rectangle {{32,0},{16,16}}.
            p += "<key>" + name + n + ".png</key><dict><key>frame</key><string>{{" + std::to_string(16 * i) +
                 ",0},{16,16}}</string><key>offset</key><string>{0,0}</string><key>sourceSize</key>"
                 "<string>{16,16}</string></dict>";
        }
        p += "</dict><key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key>"
             "<string>" +
             name + ".png</string></dict></dict></plist>";
        writeFile("pkg/Images/" + name + ".plist", p);
    }
};
