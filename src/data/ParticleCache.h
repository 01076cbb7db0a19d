#pragma once
// Particle effects by name: each file is read once and kept for the run, and every request
// gets a system of its own.
#include "core/Ref.h"
#include "data/GQuadParticleSystem.h"
#include "data/ParticleInfo.h"
#include "data/Xml.h"
#include <set>
#include <string>

class ParticleCache {
public:
    static ParticleCache& getInstance();

    // A new system from the named file's parameters (read on the first request). Null when
    // the file cannot be read; such a name is not tried again until clear(). Every effect is
    // a quad system, so `quad` changes nothing.
    GQuadParticleSystem* loadParticleSystem(const std::string& name, bool quad = true);
    // The cached parameters, read on first request; null as above.
    ParticleInfo* info(const std::string& name);

    size_t size() const { return infos_.size(); }
    // Forgets every file (tests, a new package).
    void clear();

private:
    ParticleCache() = default;
    eng::RefDict<ParticleInfo> infos_;
    std::set<std::string> missing_;
};

// The same without the cache: the file is read each time.
GQuadParticleSystem* loadParticleSystem(const std::string& name, bool quad = true);

// A ready system from a particle element: child "File" (the effect), "QuadPartSys" (bool,
// default true), "Image" (texture "Images/" + text), attribute "additive" (default true),
// "EmissionRate" (default 10 per second) and "PositionType" ("relative", "grouped", any
// other text free; without it the system's default). At position (0, 0). Null for an absent
// element or an effect that cannot be made.
GQuadParticleSystem* parseParticleSystemWhithXML(XmlNode elem);
