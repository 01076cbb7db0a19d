/*
 * Turns effect names into new particle systems. A request goes through info(), which looks among
 * the loaded parameters, then among the names that failed, and only then reads the file; the
 * ParticleInfo it returns makes a fresh system for each request. The free loadParticleSystem
 * bypasses both containers, while parseParticleSystemWhithXML uses the cache and then applies the
 * element's own settings to the new system.
 */
#include "data/ParticleCache.h"
#include "base/CALog.h"
#include "render/TextureCache.h"

ParticleCache& ParticleCache::getInstance() {
    static ParticleCache c;
    return c;
}

ParticleInfo* ParticleCache::info(const std::string& name) {
    if (ParticleInfo* i = infos_.get(name)) return i;
    if (missing_.count(name)) return nullptr;
    ParticleInfo* i = ParticleInfo::createWithName(name);
    if (!i) {
        CALog("particle %s not loaded", name.c_str());
        // Remembering the failure keeps an effect that is requested often from reading the file
        // and logging again each time.
        missing_.insert(name);
        return nullptr;
    }
    infos_.set(name, i);
    return i;
}

GQuadParticleSystem* ParticleCache::loadParticleSystem(const std::string& name, bool) {
    ParticleInfo* i = info(name);
    return i ? i->create() : nullptr;
}

void ParticleCache::clear() {
    infos_.clear();
    missing_.clear();
}

GQuadParticleSystem* loadParticleSystem(const std::string& name, bool) {
    ParticleInfo* i = ParticleInfo::createWithName(name);
    return i ? i->create() : nullptr;
}

GQuadParticleSystem* parseParticleSystemWhithXML(XmlNode elem) {
    if (!elem) return nullptr;
    std::string file = xml_txt_str(xml_child(elem, "File"));
    if (file.empty()) return nullptr;
    GQuadParticleSystem* ps = ParticleCache::getInstance().loadParticleSystem(
        file, xml_txt_bool(xml_child(elem, "QuadPartSys"), true));
    if (!ps) return nullptr;

    std::string image = xml_txt_str(xml_child(elem, "Image"));
    if (!image.empty()) ps->setTexture(eng::TextureCache::instance().addImage("Images/" + image));
    ps->setPosition(eng::Vec2(0, 0));
    ps->setBlendAdditive(xml_attr_bool(elem, "additive", true));
    // Set in every case: without the child the rate becomes 10, whatever the system had before.
    ps->setEmissionRate(xml_txt_float(xml_child(elem, "EmissionRate"), 10.f));
    // Unlike the rate, the position type is left alone when its child is absent.
    if (XmlNode t = xml_child(elem, "PositionType")) {
        std::string type = xml_txt_str(t);
        ps->setPositionType(type == "relative"  ? eng::ParticleSystemQuad::PositionType::Relative
                            : type == "grouped" ? eng::ParticleSystemQuad::PositionType::Grouped
                                                : eng::ParticleSystemQuad::PositionType::Free);
    }
    return ps;
}
