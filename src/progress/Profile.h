#pragma once
// The player: the gem balance and its bonus counter, ability charges, the player name and
// the social login. Gems and charges live in the user-data store and are written at once;
// the profile document ("profile" in the writable folder) holds the name, a copy of the
// level progress, the help flags and the item inventory, written on event 8 (save all).
#include "base/Event.h"
#include "core/Ref.h"
#include "data/Xml.h"
#include <string>

class ProfileProtocol {
public:
    virtual ~ProfileProtocol() = default;
    virtual void deserialize() {}
    virtual std::string getFullFile() const { return std::string(); }
    // True when the document reached the disk.
    virtual bool serialize() { return true; }

    int getGear() const { return gems_; }
    int getBonus() const { return bonus_; }
    // gems += n (n < 0 spends), held between 0 and the largest int. For n != 0 the balance
    // is stored and written; event 23 is always sent. True when the balance is on disk: only
    // then may a credit be confirmed to the host. A failed write keeps the balance and
    // retries with the next write.
    bool addGear(int n);
    // Takes price gems when the balance covers it; otherwise (or for a negative price)
    // changes nothing and answers false.
    bool trySpendGear(int price);
    // bonus += n and gems += n, saturated; stored when n != 0; event 23. True when on disk.
    bool addBonus(int n);
    bool setBonus(int v);

    const std::string& getUserName() const { return userName_; }
    // Sends event 6 with the name's characters.
    void setUserName(const std::string& name);
    bool isAuth() const { return auth_; }
    // The social login: marks logged in; on the first login of the run the review prompt is
    // due when level index 2 is unlocked; sets the name; tells the achievements; event 7.
    void processAuth(const std::string& name);
    bool isNeedShowReview() const { return needShowReview_; }
    void setNeedShowReview(bool b) { needShowReview_ = b; }

protected:
    // Gems and bonus from the user-data store, negative values read as 0.
    void readBalance();
    void sendGemsChanged();
    virtual eng::Ref* eventSender() { return nullptr; }

    std::string userName_ = "Player";
    bool auth_ = false;
    bool firstLogin_ = true;
    bool needShowReview_ = false;
    int gems_ = 150;
    int bonus_ = 150;
};

class Profile : public eng::Ref, public ProfileProtocol, public EventObject {
public:
    // Created on first use: reads the profile file and the balance, seeds the ability
    // charges of a new player, writes the user data, asks the store for its prices.
    static Profile* getInstance();

    // The profile file: the name, and the help flags as the help pages last handed them.
    // Nothing is read when the file is absent; a broken one is set aside by the data layer
    // and its backup read.
    void deserialize() override;
    // Base path of the profile file (writable folder + "profile").
    std::string getFullFile() const override;
    // Writes the profile document; false when it did not reach the disk.
    bool serialize() override;

    // The user-data key of an ability type: 0 "AbilBloodlust", 1 "AbilTowerUp",
    // 2 "AbilMegabomb"; null for any other.
    static const char* keyWithType(int type);
    // Charges of the ability (0 for an unknown type).
    int getAbility(int type) const;
    // Stores charges + n (never below 0) and writes the user data; true when on disk.
    bool addAbility(int type, int n);

    // The "GameHelp" element as read or last kept (absent before either).
    XmlNode helpFlags() const;
    // A copy of the help pages' "GameHelp" element, written with the next save.
    void keepHelpFlags(XmlNode gameHelp);

    // Registers for events 8 and 124 again unless registered (after the bus was cleared).
    void attach();
    // A new run: everything read again from the stores (tests and tools).
    void reload();

    bool processEvent(Event* e) override;

private:
    Profile();
    void create();
    void seedAbilities();
    eng::Ref* eventSender() override { return this; }

    // The profile document as read, its "GameHelp" replaced by what the help pages keep.
    XmlNode kept_ = nullptr;
    bool fileWritable_ = true;
};
