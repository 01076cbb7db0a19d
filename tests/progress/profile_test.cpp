// The profile: a new player's start values, the gem balance and its limits, what reaches the
// disk before a credit is confirmed, the profile document, and the social login.
#include "ProgressTest.h"
#include "base/PlatformHost.h"
#include "progress/AchieveMng.h"
#include <climits>
#include <sys/stat.h>

// Exercises the player's profile: start values, limits of the gem balance, what is on disk and
// when, recovery of a broken file, and login. Two files share the work. User data holds gems,
// charges and flags, and the profile document holds the name and help pages beside copies of the
// gems and items. A test puts files or flags in place, calls start() to have them read, acts
// through Profile, then looks at the files or starts again. Rewards and save requests come in as
// events, and balance and name changes go out as events.
class ProfileTest : public ProgressTest {};

TEST_F(ProfileTest, ANewPlayerStartsWithTheStartResources) {
    // The fields follow the ability indexes 0, 1 and 2, which is not the order in which the
    // elements are written to disk.
    struct Case {
        const char* startResources;
        int bloodlust, towerUp, megabomb;
    };
    // An element without a count, a missing element and a missing block each give 10 charges,
    // while a count of -2 gives 0.
    const Case cases[] = {
        {"<StartResources><AbilBloodlust count='3'/><AbilMegabomb count='5'/><AbilTowerUp "
         "count='4'/></StartResources>",
         3, 4, 5},
        {"<StartResources><AbilBloodlust/><AbilTowerUp count='-2'/></StartResources>", 10, 0, 10},
        {"", 10, 10, 10},
    };
    // Each case needs a new player. User data and its backup are both removed, because charges
    // found in either would count as stored and would not be seeded again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startResources);
        ::unlink(path(ud()).c_str());
        ::unlink(path(ud(".bak")).c_str());
        game(std::string("<game>") + c.startResources + "</game>");
        start();
        Profile* p = Profile::getInstance();
        // The gems do not depend on the start resources: they are 150 in each case.
        EXPECT_EQ(p->getGear(), 150);
        EXPECT_EQ(p->getBonus(), 150);
        EXPECT_EQ(p->getUserName(), "Player");
        EXPECT_EQ(p->getAbility(0), c.bloodlust);
        EXPECT_EQ(p->getAbility(1), c.towerUp);
        EXPECT_EQ(p->getAbility(2), c.megabomb);
        // Seeded and written at once, in this order.
        std::string text = plain(ud());
        size_t b = text.find("<AbilBloodlust>"), m = text.find("<AbilMegabomb>"),
               t = text.find("<AbilTowerUp>");
        // Checking the last tag is enough for all three, since find returns the largest value for
        // a missing one and the comparisons below would then fail.
        ASSERT_NE(t, std::string::npos) << text;
        EXPECT_LT(b, m);
        EXPECT_LT(m, t);
    }
}

TEST_F(ProfileTest, StoredChargesAreNeverSeededAgainEvenAtZero) {
    // The zero is a stored value, so it must stay. The megabomb charge has no element at all and
    // is the one that gets seeded, with 10.
    playerFile(ud(), "<root><AbilBloodlust>0</AbilBloodlust><AbilTowerUp>2</AbilTowerUp><gem>9</gem></root>");
    start();
    Profile* p = Profile::getInstance();
    EXPECT_EQ(p->getAbility(0), 0);
    EXPECT_EQ(p->getAbility(1), 2);
    EXPECT_EQ(p->getAbility(2), 10);
    EXPECT_EQ(p->getGear(), 9);
    p->addAbility(1, -5); // more than held: none left, never fewer
    EXPECT_EQ(p->getAbility(1), 0);
    // An index that matches no ability reads as 0, and adding to it is refused.
    EXPECT_EQ(p->getAbility(7), 0);
    EXPECT_FALSE(p->addAbility(7, 1));
    // Nothing was saved by hand, so finding the 0 again shows that addAbility wrote it.
    start();
    EXPECT_EQ(Profile::getInstance()->getAbility(1), 0);
    EXPECT_EQ(Profile::getInstance()->getAbility(0), 0);
}

TEST_F(ProfileTest, GemsAreHeldBetweenZeroAndTheLargestIntAndAlwaysAnnounced) {
    playerFile(ud(), "<root><gem>-40</gem><bonus>-1</bonus></root>");
    start();
    Profile* p = Profile::getInstance();
    EXPECT_EQ(p->getGear(), 0) << "a negative stored balance reads as none";
    EXPECT_EQ(p->getBonus(), 0);
    EventLog* log = EventLog::listen({EventGemsChanged});

    struct Step {
        int add;
        int expected;
    };
    // From 0 the balance goes to 100, then 70, and stays there for 0. Adding INT_MAX to 70 would
    // overflow, so it stops at INT_MAX, and 5 more change nothing. INT_MAX plus INT_MIN is -1,
    // which is held at 0, as is the last step.
    const Step steps[] = {{100, 100},   {-30, 70},    {0, 70}, {INT_MAX, INT_MAX},
                          {5, INT_MAX}, {INT_MIN, 0}, {-1, 0}};
    for (const Step& s : steps) {
        p->addGear(s.add);
        EXPECT_EQ(p->getGear(), s.expected) << s.add;
        ASSERT_FALSE(log->entries.empty());
        // The event carries the balance after the limits, not the amount added.
        EXPECT_EQ(log->entries.back().value, s.expected);
        EXPECT_EQ(log->entries.back().sender, p);
    }
    EXPECT_EQ(log->entries.size(), std::size(steps)) << "event 23 for every call, 0 included";

    p->addGear(20);
    // A price above the balance is refused whole, with nothing taken. A negative price is refused
    // too, since subtracting it would add gems.
    EXPECT_FALSE(p->trySpendGear(21));
    EXPECT_FALSE(p->trySpendGear(-5));
    EXPECT_EQ(p->getGear(), 20);
    EXPECT_TRUE(p->trySpendGear(20));
    EXPECT_EQ(p->getGear(), 0);

    // A bonus raises the gem balance and the bonus total alike, and both are on disk without a
    // save call.
    p->addBonus(5);
    EXPECT_EQ(p->getGear(), 5);
    EXPECT_EQ(p->getBonus(), 5);
    start();
    EXPECT_EQ(Profile::getInstance()->getGear(), 5);
    EXPECT_EQ(Profile::getInstance()->getBonus(), 5);
}

TEST_F(ProfileTest, AddingNoGemsWritesNothing) {
    start();
    Profile* p = Profile::getInstance();
    // This first credit makes sure the file exists, so the unlink below can succeed and a later
    // write would show as a new file.
    ASSERT_TRUE(p->addGear(1));
    ASSERT_EQ(::unlink(path(ud()).c_str()), 0);
    // Adding 0 still reports success, although nothing is written.
    EXPECT_TRUE(p->addGear(0));
    EXPECT_FALSE(fileExists(ud()));
}

// The host is told that gems were booked only once the balance is on disk; a failed write
// keeps the credit in memory and a later write stores it.
TEST_F(ProfileTest, OfferWallGemsAreConfirmedOnlyAfterTheyReachTheDisk) {
    start();
    // The host counts its confirmations.
    struct Host : PlatformHost {
        int gotGear = 0;
        // Answers each call as found, so callers see a working host, but counts gotGear alone.
        HostResult call(const char*, const char* method, const char*, const std::vector<HostArg>&) override {
            if (std::string(method) == "gotGear") ++gotGear;
            HostResult r;
            r.found = true;
            return r;
        }
    } host;
    // The previous host is kept to be put back at the end, because this one lives no longer than
    // the test body.
    PlatformHost* previous = setPlatformHost(&host);
    // A reference, so the checks below see the counter as it changes.
    const int& confirmed = host.gotGear;
    Profile* p = Profile::getInstance();

    int reward = 25;
    Event e = CreateEvent(EventOfferWallGems, nullptr, &reward);
    SendEvent(&e);
    // 150 start gems and a reward of 25.
    EXPECT_EQ(p->getGear(), 175);
    EXPECT_EQ(confirmed, 1);
    EXPECT_NE(plain(ud()).find("<gem>175</gem>"), std::string::npos);

    // A directory now holds the name of the temporary file, which therefore cannot be opened for
    // writing.
    ASSERT_EQ(::mkdir(path(ud(".tmp")).c_str(), 0755), 0); // the next write fails
    SendEvent(&e);
    // The credit counts in memory at once, but the number of confirmations stays at 1 because the
    // write failed.
    EXPECT_EQ(p->getGear(), 200);
    EXPECT_EQ(confirmed, 1);
    // The result tells whether the balance was stored, not whether the gem was added: memory now
    // holds 201.
    EXPECT_FALSE(p->addGear(1));
    ::rmdir(path(ud(".tmp")).c_str());

    // Save-all gives the pending balance its next chance.
    Event save = CreateEvent(EventSaveAll);
    SendEvent(&save);
    // Both unsaved credits arrive together: 175 + 25 + 1 = 201.
    EXPECT_NE(plain(ud()).find("<gem>201</gem>"), std::string::npos);

    // No payload, nothing or less than nothing: no credit, no confirmation.
    int none = 0, negative = -50;
    for (void* data :
         {static_cast<void*>(nullptr), static_cast<void*>(&none), static_cast<void*>(&negative)}) {
        Event bad = CreateEvent(EventOfferWallGems, nullptr, data);
        SendEvent(&bad);
    }
    EXPECT_EQ(p->getGear(), 201);
    EXPECT_EQ(confirmed, 1);
    setPlatformHost(previous);
}

TEST_F(ProfileTest, TheProfileDocumentKeepsNameHelpAndItemsWhileGemsComeFromUserData) {
    package("items", "<items><item><id>7</id><price>10</price></item><item><id>8</id></item></items>");
    // The Gear value of 999 differs from the 150 a new player gets, so reading it by mistake would
    // show.
    playerFile(profileFile(),
               "<Profile><UserName>Old</UserName><GameHelp><Pages><Page id='2'>0</Page></Pages>"
               "</GameHelp><Gear>999</Gear></Profile>");
    start();
    Profile* p = Profile::getInstance();
    EXPECT_EQ(p->getUserName(), "Old");
    EXPECT_EQ(p->getGear(), 150) << "the Gear element is a copy, never read";
    p->setUserName("Ann");
    p->addGear(150);
    // The flag goes straight into user data, so no gems are spent, and createItems builds the
    // items anew to take it in.
    ud_set_bool(true, "item_7_purchased");
    ItemMng::getInstance()->createItems();
    ASSERT_TRUE(p->serialize());

    std::string text = plain(profileFile());
    EXPECT_NE(text.find("<UserName>Ann</UserName>"), std::string::npos) << text;
    EXPECT_NE(text.find("<Page id=\"2\">0</Page>"), std::string::npos) << "help flags carried over";
    EXPECT_NE(text.find("<Gear>300</Gear>"), std::string::npos);
    EXPECT_NE(text.find("<item id=\"7\"><purchased>1</purchased><locked>0</locked></item>"),
              std::string::npos)
        << text;
    // The order of the sections is checked pair by pair: name, levels, help, gems, items.
    EXPECT_LT(text.find("<UserName>"), text.find("<Levels"));
    EXPECT_LT(text.find("<Levels"), text.find("<GameHelp>"));
    EXPECT_LT(text.find("<GameHelp>"), text.find("<Gear>"));
    EXPECT_LT(text.find("<Gear>"), text.find("<Items>"));

    ::unlink(path(ud()).c_str());
    ::unlink(path(ud(".bak")).c_str());
    // With user data and its backup gone, the profile document is what remains. The name comes
    // back from it, but the balance starts at 150 again and not at the 300 written there.
    start();
    EXPECT_EQ(Profile::getInstance()->getUserName(), "Ann");
    EXPECT_EQ(Profile::getInstance()->getGear(), 150) << "the profile's copy does not restore gems";
    EXPECT_FALSE(ItemMng::getInstance()->isPurchased(7)) << "nor ownership";
}

TEST_F(ProfileTest, ABrokenProfileIsSetAsideAndItsBackupRead) {
    // The main file ends in the middle of an element, while the backup can be read whole.
    playerFile(profileFile(), "<Profile><UserName>Torn");
    playerFile(profileFile(".bak"), "<Profile><UserName>Kept</UserName></Profile>");
    start();
    EXPECT_EQ(Profile::getInstance()->getUserName(), "Kept");
    EXPECT_EQ(plain(profileFile(".corrupt")), "<Profile><UserName>Torn");

    // Saving replaces the main file with a complete document and must leave the torn copy as it
    // was.
    Event save = CreateEvent(EventSaveAll);
    SendEvent(&save);
    EXPECT_NE(plain(profileFile()).find("<UserName>Kept</UserName>"), std::string::npos);
    EXPECT_EQ(plain(profileFile(".corrupt")), "<Profile><UserName>Torn");
}

TEST_F(ProfileTest, TheFirstLoginOfARunAsksForAReviewOnceTheThirdLevelIsOpen) {
    game("<game><Levels><Level id='1'/><Level id='2'/><Level id='3'/></Levels></game>");
    struct Case {
        bool thirdOpen;
        bool expected;
    };
    for (const Case& c : {Case{false, false}, Case{true, true}}) {
        // The flag says locked, the opposite of thirdOpen, and it is written out so that the start
        // below reads it.
        ud_set_bool(!c.thirdOpen, "lvl_3_locked");
        ASSERT_TRUE(ud_serialize());
        // Starting again also begins a new run as far as logins go: the second case is logged out
        // again and can ask for the review.
        start();
        AchieveMng::getInstance()->setPlayer(""); // nobody, so the login must name the player
        EventLog* log = EventLog::listen({EventUserNameChanged, EventLoginProcessed});
        Profile* p = Profile::getInstance();
        EXPECT_FALSE(p->isAuth());
        p->processAuth("bramble");
        EXPECT_TRUE(p->isAuth());
        EXPECT_EQ(p->isNeedShowReview(), c.expected);
        EXPECT_EQ(p->getUserName(), "bramble");
        EXPECT_EQ(AchieveMng::getInstance()->currentPlayer(), "bramble");
        // The name change is announced before the login is reported, so a listener to the login
        // already finds the new name.
        ASSERT_EQ(log->entries.size(), 2u);
        EXPECT_EQ(log->entries[0].id, EventUserNameChanged);
        EXPECT_EQ(log->names, std::vector<std::string>{"bramble"});
        EXPECT_EQ(log->entries[1].id, EventLoginProcessed);
        // Later logins of the same run never ask.
        p->processAuth("bramble");
        // Even with the third level open, a second login clears the request that the first one
        // set.
        EXPECT_FALSE(p->isNeedShowReview());
    }
}
