// Gems the host credits, through the profile: shown before the purchase dialog closes, and
// confirmed to the host only once they are on disk. And the social login of the main menu.
#include "../progress/ProgressTest.h"
#include "PlatformTestSupport.h"
#include "progress/SocialAuth.h"
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

class HostGemsTest : public ProgressTest {
protected:
    // Notes, at each confirmation, what the user-data file held at that moment.
    struct Host : PlatformHost {
        std::function<void()> onGotGear;
        HostResult call(const char*, const char* method, const char*, const std::vector<HostArg>&) override {
            if (std::string(method) == "gotGear" && onGotGear) onGotGear();
            HostResult r;
            r.found = true;
            return r;
        }
    } host;
    void SetUp() override {
        ProgressTest::SetUp();
        eng::MainThread::instance().clear();
        eng::MainThread::instance().bindToCurrentThread();
        previous_ = setPlatformHost(&host);
    }
    void TearDown() override {
        setPlatformHost(previous_);
        ProgressTest::TearDown();
    }
    static void frame() { eng::Director::instance().step(1.0f / 30); }

private:
    PlatformHost* previous_ = nullptr;
};

TEST_F(HostGemsTest, APurchaseShowsItsGemsBeforeItsDialogClosesAndTheyAreOnDisk) {
    auto* bus = new BusRecorder();
    AddEventListener(EventGemsChanged, bus);
    AddEventListener(EventPurchaseCompleted, bus);
    bus->release();
    HostEntry::addGear(25);
    HostEntry::completeTransaction(0);
    frame();
    EXPECT_EQ(bus->heard, "23+sender+payload=175;111;");
    EXPECT_NE(plain(ud()).find("<gem>175</gem>"), std::string::npos);
}

TEST_F(HostGemsTest, OfferWallGemsFromAnotherThreadAreConfirmedOnlyAfterTheWrite) {
    std::vector<std::string> onDiskAtConfirmation;
    host.onGotGear = [&] { onDiskAtConfirmation.push_back(plain(ud())); };
    std::thread other([] { HostEntry::addGearOfferwall(40); });
    other.join();
    EXPECT_TRUE(onDiskAtConfirmation.empty());
    frame();
    ASSERT_EQ(onDiskAtConfirmation.size(), 1u);
    EXPECT_NE(onDiskAtConfirmation[0].find("<gem>190</gem>"), std::string::npos);

    // A write that fails confirms nothing; the credit waits in memory for the next write.
    ASSERT_EQ(::mkdir(path(ud(".tmp")).c_str(), 0755), 0);
    HostEntry::addGearOfferwall(10);
    frame();
    EXPECT_EQ(onDiskAtConfirmation.size(), 1u);
    EXPECT_EQ(Profile::getInstance()->getGear(), 200);
    ::rmdir(path(ud(".tmp")).c_str());
    HostEntry::autoSerialize();
    EXPECT_NE(plain(ud()).find("<gem>200</gem>"), std::string::npos);
}

TEST_F(HostGemsTest, TheSocialLoginHappensOnceWithTheFixedName) {
    auto* bus = new BusRecorder();
    AddEventListener(EventLoginProcessed, bus);
    bus->release();
    socialAuth();
    socialAuth();
    EXPECT_TRUE(Profile::getInstance()->isAuth());
    EXPECT_EQ(Profile::getInstance()->getUserName(), "bramble");
    EXPECT_EQ(bus->heard, "7+sender;");
}
