#pragma once
// A gem a killed enemy drops: it bounces where the enemy died and is collected by a tap or by
// itself after a short delay, one gem into the profile's bonus. A gem that leaves play
// uncollected (the battle ends, the application goes to the background) is credited then, so
// no gem is lost and none is counted twice.
#include "actions/Action.h"
#include "base/Event.h"
#include "battle/GameObj.h"
#include "data/Xml.h"

// The engine's jump with a custom step: each hop is 0.65 of the one before.
class GearJumpBy : public eng::ActionInterval {
public:
    static GearJumpBy* create(float duration, const eng::Vec2& delta, float height, unsigned jumps);
    static GearJumpBy* actionWithDuration(float duration, const eng::Vec2& delta, float height,
                                          unsigned jumps) {
        return create(duration, delta, height, jumps);
    }
    bool initWithDuration(float duration, const eng::Vec2& delta, float height, unsigned jumps);
    void startWithTarget(eng::Node* target) override;
    void update(float t) override;

    float height() const { return height_; }

protected:
    using eng::ActionInterval::ActionInterval;
    eng::Vec2 start_, delta_;
    float height_ = 0;
    unsigned jumps_ = 1;
    int lastSign_ = -1;
};

class Gear : public GameObj, public EventObject {
public:
    static constexpr int kZOrder = 512;
    static constexpr int kBodyTag = 1;

    // Reads the one description all gems share, the "Gear" element of the game document,
    // whatever element is passed.
    static Gear* create(XmlNode elem = nullptr);
    // A killed enemy's drop: a new gem at that point of the battle world (none without one).
    static Gear* dropAt(const eng::Vec2& at);

    int objType() const override { return KindGem; }
    // Collects the gem, once: one bonus gem, then it flies up off the screen and is killed.
    void use();
    bool isCollision(const eng::Vec2& point) const override;
    bool isCollected() const { return collected_; }
    float delay() const { return delay_; }

    void onEnter() override;
    void onExit() override;
    // Event 8 (save all): the process may end now, so an uncollected gem is credited and
    // leaves play at once; a saved battle then holds none.
    bool processEvent(Event* e) override;

    Gear() = default;

private:
    bool init(XmlNode elem);
    void tick(float dt);
    // The credit of use() without the flight; false when it was collected already.
    bool collect();

    float delay_ = 1;
    float jumpTime_ = 1, jumpHeight_ = 16;
    int jumpCount_ = 3;
    bool collected_ = false;
    bool listening_ = false;
};
