#pragma once
// Achievements: goals reached over many battles. Each listens on the event bus for one event
// id, counts or records what it carries, and opens when its goal is met.
#include "base/Event.h"
#include "core/Ref.h"
#include "data/Xml.h"
#include "gui/MsgData.h"
#include <string>

class Achieve : public eng::Ref, public EventObject, public AchieveMsgSource {
public:
    ~Achieve() override;
    bool initWithXml(XmlNode def);

    // The key it is saved under: the platform id, or a stable local key when it has none.
    virtual std::string serializeName() const;
    virtual void checkAchieve() {}
    virtual void serialize(XmlNode e) const;
    virtual void deserialize(XmlNode e);
    virtual float openInPercent() const { return 0; }
    virtual std::string description();
    virtual void reset();
    virtual void changeVal();
    bool processEvent(Event* e) override;

    // The element name of its definition ("enemyKill" ...).
    virtual const char* kind() const = 0;

    bool isPerformed() const { return performed_; }
    bool isNeedSubmit() const { return needSubmit_; }
    void markSubmit() { needSubmit_ = false; }
    void submit();
    void open();
    const std::string& icon() const { return icon_; }
    // In the language now in use: the texts follow a language change on their next read.
    const std::string& name() const {
        followLanguage();
        return name_;
    }
    int point() const { return point_; }
    const std::string& achieveId() const { return id_; }
    const char* identifier() const { return id_.empty() ? nullptr : id_.c_str(); }
    int tag() const { return tag_; }
    int eventType() const { return eventType_; }
    int maxPercent() const { return max_; }

    // The bus registrations it needs (its event type, and more for some kinds).
    virtual void listen();
    // The local key of an achievement without a platform id, set by the manager.
    void setLocalKey(const std::string& k) { localKey_ = k; }

    std::string msgName() const override { return name(); }
    std::string msgIcon() const override { return icon_; }

protected:
    Achieve();
    virtual void readDef(XmlNode def) { (void)def; }
    virtual std::string formatDescription(const std::string& fmt) const { return fmt; }
    // The name and description looked up again when the strings' language is not theirs.
    void followLanguage() const;

    bool performed_ = false, needSubmit_ = false;
    std::string icon_, nameKey_, descKey_, id_, localKey_;
    int point_ = 0, eventType_ = 0, max_ = 0, tag_ = 0;
    // Texts of the language in textLanguage_, made on demand.
    mutable std::string name_, desc_, textLanguage_;
    mutable bool textsMade_ = false, described_ = false;
    mutable std::string formatted_;
};

class AchieveCount : public Achieve {
public:
    void checkAchieve() override;
    void serialize(XmlNode e) const override;
    void deserialize(XmlNode e) override;
    float openInPercent() const override;
    void reset() override;
    void changeVal() override;
    bool processEvent(Event* e) override;
    int val() const { return val_; }
    int maxVal() const { return maxVal_; }

protected:
    void readDef(XmlNode def) override;
    std::string formatDescription(const std::string& fmt) const override;
    // Whether the event's payload is one this kind counts.
    virtual bool accepts(Event* e) const {
        (void)e;
        return true;
    }
    int val_ = 0, maxVal_ = 0;
};

class AchieveEnemyKill : public AchieveCount {
public:
    const char* kind() const override { return "enemyKill"; }
    void serialize(XmlNode e) const override;

protected:
    void readDef(XmlNode def) override;
    bool accepts(Event* e) const override;
    int bulletType_ = -1;
};

class AchieveEnemyDead : public AchieveCount {
public:
    const char* kind() const override { return "enemyDead"; }
    void serialize(XmlNode e) const override;

protected:
    void readDef(XmlNode def) override;
    bool accepts(Event* e) const override;
    int enemyType_ = -1, filter_ = -1;
};

class AchieveAttachDOT : public AchieveCount {
public:
    const char* kind() const override { return "attachDOT"; }
    void serialize(XmlNode e) const override;

protected:
    void readDef(XmlNode def) override;
    bool accepts(Event* e) const override;
    int dotType_ = -1;
};

class AchieveBuild : public AchieveCount {
public:
    const char* kind() const override { return "build"; }
    void serialize(XmlNode e) const override;

protected:
    void readDef(XmlNode def) override;
    bool accepts(Event* e) const override;
    int towerType_ = -1;
};

class AchieveUpgrade : public AchieveBuild {
public:
    const char* kind() const override { return "upgrade"; }
    void serialize(XmlNode e) const override;

protected:
    void readDef(XmlNode def) override;
    bool accepts(Event* e) const override;
    int upgradeLevel_ = 2;
};

class AchieveVictory : public AchieveCount {
public:
    const char* kind() const override { return "victory"; }
    void serialize(XmlNode e) const override;
    float openInPercent() const override;

protected:
    void readDef(XmlNode def) override;
    bool accepts(Event* e) const override;
    int level_ = -1, dif_ = -1;
};

class AchieveManiac : public AchieveCount {
public:
    const char* kind() const override { return "maniac"; }
    void serialize(XmlNode e) const override;
    void deserialize(XmlNode e) override;
    void reset() override;
    bool processEvent(Event* e) override;
    void listen() override;
    bool isActive() const { return active_; }

protected:
    void readDef(XmlNode def) override;
    bool active_ = false;
    int shild_ = 1;
};

class AchieveLossless : public AchieveCount {
public:
    const char* kind() const override { return "lossless"; }
    void serialize(XmlNode e) const override;
    // The castle's shield in percent when a level is won, set at start-up from the battle
    // (a hook: battle/ lies above progress/).
    static void setShieldSource(float (*source)());

protected:
    void readDef(XmlNode def) override;
    bool accepts(Event* e) const override;
    int dif_ = 0;
};

class AchieveFriends : public AchieveCount {
public:
    const char* kind() const override { return "friends"; }
    bool processEvent(Event* e) override {
        (void)e;
        return false;
    }
    void checkAchieve() override {}
};

class AchieveSurvival : public Achieve {
public:
    const char* kind() const override { return "survival"; }
    void checkAchieve() override;
    void serialize(XmlNode e) const override;
    void deserialize(XmlNode e) override;
    float openInPercent() const override;
    void reset() override;
    bool processEvent(Event* e) override;
    int record(int difficulty) const { return difficulty >= 0 && difficulty < 3 ? rec_[difficulty] : 0; }

protected:
    void readDef(XmlNode def) override;
    std::string formatDescription(const std::string& fmt) const override;
    int def_[3] = {0, 0, 0}, rec_[3] = {0, 0, 0};
    int mode_ = -1, level_ = -1;
};

class AchieveCollector : public Achieve {
public:
    const char* kind() const override { return "collector"; }
    void checkAchieve() override;
    void serialize(XmlNode e) const override;
    float openInPercent() const override;
    bool processEvent(Event* e) override;

protected:
    void readDef(XmlNode def) override;
    std::string formatDescription(const std::string& fmt) const override;
    float percent_ = 0;
};

class AchieveFactory {
public:
    // The achievement for a definition element by its name (autoreleased), or null.
    static Achieve* createFromXml(XmlNode def);
};
