/*
 * Turns a property-list array into a flat list of floats and sets up a particle system from it by
 * position. Loading reads the bytes and parses them; creation first takes the capacity from the
 * list, then applies the remaining values through setters. Parse failures travel as nullopt, which
 * is different from an empty list: that one still builds a system, with every value 0.
 */
#include "particles/ParticleFile.h"
#include "core/Log.h"
#include "files/FileUtils.h"
#include <cmath>
#include <cstdlib>
#include <pugixml.hpp>

namespace eng {

namespace {
// A file never holds this many entries; a bigger one is not ours.
constexpr size_t kMaxEntries = 4096;

// Takes the leading number, so "12abc" gives 12. Text without one gives 0, as do "inf", "nan" and
// overflowing values such as "1e99".
float toNumber(const char* s) {
    char* end = nullptr;
    float v = std::strtof(s, &end);
    return end == s || !std::isfinite(v) ? 0.f : v;
}
} // namespace

std::optional<std::vector<float>> parseParticleArray(const char* data, size_t size) {
    size_t i = 0;
    while (i < size && (data[i] == ' ' || data[i] == '\t' || data[i] == '\n' || data[i] == '\r'))
        ++i;
    // Handled before the parser, which reports a document without any element as an error.
    if (i == size) return std::vector<float>();
    pugi::xml_document doc;
    if (!doc.load_buffer(data, size)) {
        log("particles: not a property list");
        return std::nullopt;
    }
    // The array may sit inside a plist element or be the root itself.
    pugi::xml_node arr = doc.child("plist").child("array");
    if (!arr) arr = doc.child("array");
    if (!arr) {
        log("particles: the property list holds no array");
        return std::nullopt;
    }
    std::vector<float> out;
    for (pugi::xml_node e : arr.children()) {
        // Comments and stray text are skipped without using up an index; an empty element still
        // counts, as 0, so later entries keep their places.
        if (e.type() != pugi::node_element) continue;
        if (out.size() == kMaxEntries) {
            log("particles: more than %zu entries", kMaxEntries);
            return std::nullopt;
        }
        out.push_back(toNumber(e.child_value()));
    }
    return out;
}

std::optional<std::vector<float>> loadParticleArray(const std::string& file) {
    std::optional<std::vector<uint8_t>> data = FileUtils::instance().getFileData(file);
    if (!data) return std::nullopt;
    return parseParticleArray(reinterpret_cast<const char*>(data->data()), data->size());
}

// Fractions are cut off: 150.7 gives 150, while 0.5 and -3 give 0. The limit is applied before the
// cast because converting a float too large for unsigned is undefined.
unsigned particleArrayCapacity(const std::vector<float>& v) {
    float total = particleValue(v, kPFTotalParticles);
    return total > 0 ? unsigned(std::fmin(total, float(ParticleSystemQuad::kMaxParticles))) : 0;
}

// ps must not be null. Values missing from a short list are set to 0 rather than left as they
// were. The total particle count is not applied here; it only matters at creation.
void applyParticleArray(ParticleSystemQuad* ps, const std::vector<float>& v) {
    auto at = [&v](size_t i) { return particleValue(v, i); };
    // A colour is four entries in a row: index 19 reads 19, 20, 21 and 22.
    auto color = [&at](size_t i) { return Color4F(at(i), at(i + 1), at(i + 2), at(i + 3)); };
    ps->setDuration(at(kPFDuration));
    ps->setGravity(Vec2(at(kPFGravityX), at(kPFGravityY)));
    ps->setAngle(at(kPFAngle));
    ps->setAngleVar(at(kPFAngleVar));
    ps->setRadialAccel(at(kPFRadialAccel));
    ps->setRadialAccelVar(at(kPFRadialAccelVar));
    ps->setSourcePosition(Vec2(at(kPFSourceX), at(kPFSourceY)));
    ps->setPosVar(Vec2(at(kPFPosVarX), at(kPFPosVarY)));
    ps->setLife(at(kPFLife));
    ps->setLifeVar(at(kPFLifeVar));
    ps->setSpeed(at(kPFSpeed));
    ps->setSpeedVar(at(kPFSpeedVar));
    ps->setStartSize(at(kPFStartSize));
    ps->setStartSizeVar(at(kPFStartSizeVar));
    ps->setEndSize(at(kPFEndSize));
    ps->setStartColor(color(kPFStartColor));
    ps->setStartColorVar(color(kPFStartColorVar));
    ps->setEndColor(color(kPFEndColor));
    ps->setEndColorVar(color(kPFEndColorVar));
    ps->setStartSpin(at(kPFStartSpin));
    ps->setStartSpinVar(at(kPFStartSpinVar));
    ps->setEndSpin(at(kPFEndSpin));
    ps->setEndSpinVar(at(kPFEndSpinVar));
}

ParticleSystemQuad* createParticleSystemFromArray(const std::vector<float>& v) {
    ParticleSystemQuad* ps = ParticleSystemQuad::create(particleArrayCapacity(v));
    applyParticleArray(ps, v);
    return ps;
}

ParticleSystemQuad* createParticleSystemFromFile(const std::string& file) {
    std::optional<std::vector<float>> values = loadParticleArray(file);
    // Only a missing or unparsable file ends here; a blank one goes on as an empty list.
    if (!values) {
        log("particles: %s not loaded", file.c_str());
        return nullptr;
    }
    return createParticleSystemFromArray(*values);
}

} // namespace eng
