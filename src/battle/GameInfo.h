#pragma once
// The level being played: its catalogue index, the survival loop count and modifier, and the
// loaded level itself.
#include "base/Event.h"
#include "battle/GameViews.h"
#include "core/Ref.h"
#include "data/Xml.h"
#include <cstddef>

class GameInfo : public eng::Ref, public EventObject {
public:
    // Registers for event 1 (castle damaged); the bus holds it from then on.
    GameInfo();
    // Registers again unless registered (after the bus was cleared).
    void attach();
    // Drops the registrations (the owner calls it before letting go).
    void detach();

    int level() const { return level_; }
    // Clamped to the catalogue: 0 … levels - 1, or 0 without levels.
    void setLevel(int i);
    // True when the level index is the catalogue's last level (or there are none).
    bool lastLevel() const;

    int iteration() const { return iteration_; }
    void incIteration() { ++iteration_; }
    void resetIteration() { iteration_ = 0; }
    // The modifier raised to the power of the iteration (1 at iteration 0).
    float survivalModifier() const;
    float baseSurvivalModifier() const { return modifier_; }
    void setSurvivalModifier(float m) { modifier_ = m; }

    // The loaded level's wave number + 1; 1 without a level.
    int waveNum() const;

    // The level object, retained, and the part of it the rules drive.
    eng::Ref* getLoadedLevel() const { return levelRef_.get(); }
    ILevelState* loadedLevelState() const { return levelRef_ ? levelState_ : nullptr; }
    template <class L> void setLoadedLevel(L* level) { setLoadedLevel(level, level); }
    void setLoadedLevel(std::nullptr_t) { setLoadedLevel(nullptr, nullptr); }
    void setLoadedLevel(eng::Ref* ref, ILevelState* state);

    // Attribute "level" on root and a "LevelsInfo" child with "iteration" and
    // "survivalModifier".
    void serialize(XmlNode root) const;
    // Reads "LevelsInfo" (0 for anything missing); the level index is the loader's business.
    void deserialize(XmlNode root);

    bool processEvent(Event* e) override;

private:
    int level_ = 0;
    int iteration_ = 0;
    float modifier_ = 1.f;
    eng::RefPtr<eng::Ref> levelRef_;
    ILevelState* levelState_ = nullptr;
};
