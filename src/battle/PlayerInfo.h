#pragma once
// The player's values in a battle: score, money, the castle's shield and the damage it took.
// Every change the HUD shows is announced on the event bus.
#include "base/Event.h"
#include "core/Ref.h"
#include "data/Xml.h"

class PlayerInfo : public eng::Ref, public EventObject {
public:
    // Registers for event 2 (enemy reached castle); the bus holds it from then on.
    PlayerInfo();
    // Registers again unless registered (after the bus was cleared).
    void attach();
    // Drops the registrations (the owner calls it before letting go).
    void detach();

    void setScore(double x); // announces
    void addScore(double x); // announces only when x != 0
    double scores() const { return score_; }

    void setMoney(double x); // announces
    void addMoney(double x); // announces only when x != 0
    void subMoney(double x); // never below 0; announces only when x != 0
    double money() const { return money_; }

    // The castle's maximum lives; announces the shield.
    void setShild(int n);
    int maxShield() const { return shield_; }
    int damageTaken() const { return damage_; }
    // Lives left: shield - damage taken, never below 0.
    int shield() const;
    // 100 / shield * lives left; 0 without a shield.
    float shildInPercent() const;

    int continues() const { return continues_; }

    // Damage taken, continues and score to 0, then score and shield announced; money stays.
    void resetValue();
    // Sends event 1 with the lives left when d != 0; true when the damage taken now exceeds
    // the shield.
    bool addDamage(int d);

    // Writes a "PlayerInfo" element under root.
    void serialize(XmlNode root) const;
    // Reads root's "PlayerInfo" (0 for anything missing), then announces money, score, shield.
    void deserialize(XmlNode root);

    bool processEvent(Event* e) override;

private:
    void announceScore();
    void announceMoney();
    void announceShield();

    double score_ = 0;
    double money_ = 0;
    int continues_ = 0;
    int shield_ = 0;
    int damage_ = 0;
};
