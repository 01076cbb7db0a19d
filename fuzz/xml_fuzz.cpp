// Arbitrary bytes through the scrambled-file reader, the player-file reader and every xml_
// reader, then a write and a read-back of whatever parsed.
#include "FuzzSupport.h"
#include "core/Ref.h"
#include "data/FS.h"
#include "data/Xml.h"
#include <cstdint>
#include <cstdio>
#include <pugixml.hpp>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string& playerBase() {
    static std::string base = fuzz::folder() + "player";
    return base;
}

volatile size_t g_sink;

void readAll(XmlNode e, const char* attrName) {
    g_sink += size_t(xml_attr_int(e, attrName, 1));
    g_sink += size_t(xml_attr_float(e, attrName, 1) != 0);
    g_sink += size_t(xml_attr_double(e, attrName, 1) != 0);
    g_sink += size_t(xml_attr_bool(e, attrName, false));
    g_sink += size_t(xml_attr_point(e, attrName, eng::Vec2()).x != 0);
    g_sink += size_t(xml_attr_size(e, attrName, eng::Size()).width != 0);
    g_sink += size_t(xml_attr_rect(e, attrName, eng::Rect()).size.height != 0);
    g_sink += xml_attr_color3b(e, attrName, eng::Color3B()).g;
    g_sink += xml_attr_color4b(e, attrName, eng::Color4B()).a;
    g_sink += size_t(xml_attr_flip(e, attrName, Flip()).flipY);
    g_sink += size_t(GetRndValInRange(xml_attr_rangef(e, attrName, Rangef())) != 0);
    if (Text* t = xml_attr(e, attrName)) {
        auto pieces = tokenize(t->c_str(), " ,;");
        g_sink += pieces ? pieces->size() : 0;
        g_sink += tokenize2int(t->c_str()).size();
    }
}

void walk(XmlNode e, int depth) {
    for (; e; e = xml_ordered(e)) {
        g_sink += xml_name(e)->length();
        for (pugi::xml_attribute a : pugi::xml_node(e).attributes())
            readAll(e, a.name());
        g_sink +=
            size_t(xml_txt_int(e, 3)) + size_t(xml_txt_float(e, 3) != 0) + size_t(xml_txt_double(e, 3) != 0);
        g_sink += size_t(xml_txt_bool(e, true)) + size_t(xml_txt_point(e, eng::Vec2()).y != 0);
        g_sink += size_t(xml_txt_rect(e, eng::Rect()).origin.x != 0) + xml_txt_color4b(e, eng::Color4B()).r;
        g_sink += size_t(xml_txt_rangef(e, Rangef()).spread != 0) + size_t(xml_txt_flip(e, Flip()).flipX);
        g_sink += xml_idx(e, 3) != nullptr;
        g_sink += xml_sibling(e) != nullptr;
        g_sink += xml_next(e) != nullptr;
        // The layer itself recurses nowhere; this walk keeps to a depth that is cheap.
        if (depth < 64) walk(xml_child_first(e), depth + 1);
    }
}

void readWriteReadBack(XmlNode doc) {
    walk(xml_child_first(doc), 0);
    walk(doc, 0);
    // Whatever parsed is written as a player file and must read back.
    const std::string& base = playerBase();
    if (xml_is_valid(doc) && FS::encodeXmlFile(base, doc)) {
        XmlNode back = FS::decodeXmlFile(base);
        if (!back) __builtin_trap();
        xml_free(back);
    }
    xml_free(doc);
}

} // namespace

// Durability is not what this target looks for: a sync per input would make it crawl on a disk.
extern "C" int fsync(int) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The package and downloaded-data path (unscramble, parse), and the bytes as plain XML
    // so that mutations reach the document structure.
    readWriteReadBack(FS::parseScrambled(data, size));
    readWriteReadBack(xml_parse_buffer(data, size));
    const std::string& base = playerBase();

    // The raw bytes as a player file on disk: read, quarantine or fall back, never crash.
    std::string file = base + FS::suffix();
    if (FILE* f = std::fopen(file.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    XmlNode player = FS::decodeXmlFile(base, "Save");
    walk(player, 0);
    xml_free(player);
    for (const char* s : {"", ".bak", ".bak.new", ".tmp", ".corrupt", ".corrupt.1", ".corrupt.2"})
        ::unlink((file + s).c_str());

    eng::ReleasePool::instance().drain();
    return 0;
}
