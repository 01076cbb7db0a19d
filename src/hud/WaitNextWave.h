#pragma once
// The pause between waves: counts the seconds down on its button and lets the player call the
// next wave early. Shown and hidden by the battle's events; hiding sends event 29 (skip wait).
// The count runs on battle time: scaled by the game speed, standing still while paused.
#include "base/Event.h"
#include "gui/Dialog.h"
#include <string>

class WaitNextWave : public Dialog, public EventObject {
public:
    enum { TagContent = 16, TagButton = 1 };

    static WaitNextWave* create();
    bool init() override;
    XmlNode xmlRoot() override;
    void show() override;
    void hide() override;
    void onEnter() override;
    void onExit() override;
    bool processEvent(Event* e) override;
    // Each frame while shown: battle time counted; the wait ends when it is up.
    void tick(float dt);
    void cbSkip(eng::Ref* sender);

    float waitTime() const { return waitTime_; }
    float elapsed() const { return elapsed_; }
    // The whole seconds left as the button shows them.
    int secondsLeft() const;
    std::string message() const;

private:
    void updateMsg();

    eng::Node* content_ = nullptr;
    float waitTime_ = 5;
    float elapsed_ = 0;
    std::string format_;
};
