/*
 * Keeps a battle's score, money and shield, and sends the new value on the event bus when one is
 * set or changed. Damage is counted apart from the shield, so the lives left are worked out on
 * demand and the maximum stays known. Enemy arrivals come in through processEvent, which passes
 * their damage to addDamage. Events carry a pointer to a local copy, valid only until the sending
 * method returns.
 */
#include "battle/PlayerInfo.h"
#include "base/EventMng.h"
#include <algorithm>
#include <cmath>
#include <cstdint>

PlayerInfo::PlayerInfo() {
    attach();
}

void PlayerInfo::attach() {
    // The count check keeps a repeated attach from registering twice, which could take the damage
    // of one enemy twice.
    if (EventMng::getInstance().registrationCount(this) == 0) AddEventListener(EventEnemyReachedCastle, this);
}

void PlayerInfo::detach() {
    RemoveAllEventListener(this);
}

void PlayerInfo::setScore(double x) {
    score_ = x;
    announceScore();
}

void PlayerInfo::addScore(double x) {
    if (x == 0) return;
    score_ += x;
    announceScore();
}

void PlayerInfo::setMoney(double x) {
    money_ = x;
    announceMoney();
}

void PlayerInfo::addMoney(double x) {
    if (x == 0) return;
    money_ += x;
    announceMoney();
}

void PlayerInfo::subMoney(double x) {
    if (x == 0) return;
    // Spending 50 out of 30 leaves 0, not -20; callers must check the price beforehand.
    money_ = std::max(0.0, money_ - x);
    announceMoney();
}

void PlayerInfo::setShild(int n) {
    shield_ = n;
    announceShield();
}

int PlayerInfo::shield() const {
    // Widened so that extreme saved values cannot overflow.
    long long left = static_cast<long long>(shield_) - damage_;
    return left > 0 ? static_cast<int>(left) : 0;
}

float PlayerInfo::shildInPercent() const {
    if (shield_ <= 0) return 0.f;
    // With a shield of 20 and 5 damage, 15 lives are left: 100 / 20 * 15 = 75. The check above
    // avoids dividing by zero.
    return 100.f / static_cast<float>(shield_) * static_cast<float>(shield());
}

void PlayerInfo::resetValue() {
    damage_ = 0;
    continues_ = 0;
    score_ = 0;
    announceScore();
    announceShield();
}

bool PlayerInfo::addDamage(int d) {
    long long taken = static_cast<long long>(damage_) + d;
    // The sum is made in 64 bits and cut back to the int range, so it cannot wrap round to a
    // negative count.
    damage_ = static_cast<int>(std::clamp<long long>(taken, INT32_MIN, INT32_MAX));
    if (d != 0) {
        int left = shield();
        Event e = CreateEvent(EventCastleDamaged, this, &left);
        SendEvent(&e);
    }
    // Strictly greater: with a shield of 20, damage of 20 leaves 0 lives but still returns false,
    // and 21 returns true.
    return damage_ > shield_;
}

void PlayerInfo::announceScore() {
    double v = score_;
    Event e = CreateEvent(EventScoreChanged, this, &v);
    SendEvent(&e);
}

void PlayerInfo::announceMoney() {
    double v = money_;
    Event e = CreateEvent(EventMoneyChanged, this, &v);
    SendEvent(&e);
}

void PlayerInfo::announceShield() {
    // Without a shield there is nothing to show, so no event is sent.
    if (shield_ < 1) return;
    int left = shield();
    Event e = CreateEvent(EventShieldChanged, this, &left);
    SendEvent(&e);
}

namespace {
// Six significant digits would round a score above 999999; whole values keep every digit.
void setAmount(XmlNode e, const char* name, double v) {
    // 1234567 is written digit for digit, while 0.5 takes the double path. The 1e15 bound keeps
    // the cast within range.
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        xml_set_attr(e, name, intToText(static_cast<long long>(v)).c_str());
    else
        xml_set_attr_double(e, name, v);
}
} // namespace

void PlayerInfo::serialize(XmlNode root) const {
    XmlNode e = xml_add_child(root, "PlayerInfo");
    if (!e) return;
    setAmount(e, "scores", score_);
    setAmount(e, "money", money_);
    xml_set_attr_int(e, "shild", shield_);
    xml_set_attr_int(e, "takeDamage", damage_);
    xml_set_attr_int(e, "continues", continues_);
}

void PlayerInfo::deserialize(XmlNode root) {
    XmlNode e = xml_child(root, "PlayerInfo");
    score_ = xml_attr_double(e, "scores", 0);
    money_ = xml_attr_double(e, "money", 0);
    shield_ = xml_attr_int(e, "shild", 0);
    damage_ = xml_attr_int(e, "takeDamage", 0);
    continues_ = xml_attr_int(e, "continues", 0);
    // Announced only once all fields are read, since the shield event needs both shield and
    // damage.
    announceMoney();
    announceScore();
    announceShield();
}

bool PlayerInfo::processEvent(Event* e) {
    if (e && e->id == EventEnemyReachedCastle && e->data) {
        const int* v = static_cast<const int*>(e->data);
        // The damage is the second int of the event's data, so the sender must pass at least two.
        addDamage(v[1]);
    }
    return false;
}
