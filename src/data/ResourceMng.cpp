/*
 * Loads textures by walking resource elements depth first. preload starts a Walk, whose
 * resources() loads each Texture at once and sends each Enemy or Tower to kind(), which finds the
 * definition and calls resources() again on its "Resource" child. The path vector is shared along
 * this recursion.
 */
#include "data/ResourceMng.h"
#include "data/XmlDB.h"
#include "render/TextureCache.h"
#include <string>
#include <vector>

namespace {
struct Walk {
    ResourceProtocol* protocol;
    // The kind elements on the way down, so a cycle of references ends.
    std::vector<XmlNode> path;

    void resources(XmlNode elem) {
        for (XmlNode c = xml_child_first(elem); c; c = xml_ordered(c)) {
            Text* name = xml_name(c);
            if (!name) continue;
            if (*name == "Texture")
                texture(xml_txt_str(c));
            else if (*name == "Enemy")
                kind(XmlDBEnemies, xml_txt_str(c));
            else if (*name == "Tower")
                kind(XmlDBTowers, xml_txt_str(c));
        }
    }
    void texture(const std::string& image) {
        if (image.empty()) return;
        std::string path = "Images/" + image;
        eng::Texture2D* tex = eng::TextureCache::instance().addImage(path);
        if (tex && protocol) protocol->addResource(Resource::create(path, tex));
    }
    void kind(int slot, const std::string& name) {
        if (name.empty()) return;
        XmlNode def = xml_child(XmlDB::getInstance()->getDoc(slot), name.c_str());
        if (!def || path.size() >= size_t(ResourceMng::kMaxDepth)) return;
        // Only definitions still being walked are compared: A naming B naming A stops at the
        // second A.
        for (XmlNode p : path)
            if (p == def) return;
        path.push_back(def);
        resources(xml_child(def, "Resource"));
        // Taken off again so that a sibling may name the same kind; its textures are then handed
        // over once more.
        path.pop_back();
    }
};
} // namespace

ResourceMng& ResourceMng::getInstance() {
    static ResourceMng m;
    return m;
}

void ResourceMng::preload(XmlNode elem, ResourceProtocol* protocol) {
    Walk w{protocol, {}};
    w.resources(elem);
}
