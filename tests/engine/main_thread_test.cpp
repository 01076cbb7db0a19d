// Work handed to the main thread (engine/core/MainThread) and its drain at each frame.
#include "core/MainThread.h"
#include "scene/Director.h"
#include <gtest/gtest.h>
#include <atomic>
#include <string>
#include <thread>

using namespace std::chrono_literals;

class MainThreadTest : public ::testing::Test {
protected:
    // The queue is one instance shared by all the tests, so it is emptied on both sides of each.
    // Binding makes the test's own thread the one that counts as main.
    void SetUp() override {
        eng::Director::reset();
        q.clear();
        q.bindToCurrentThread();
    }
    void TearDown() override { q.clear(); }
    eng::MainThread& q = eng::MainThread::instance();
    std::string trace;
};

TEST_F(MainThreadTest, PostedWorkRunsAtTheStartOfTheNextFrameInOrderEvenWhilePaused) {
    eng::Director& d = eng::Director::instance();
    q.post([&] { trace += "a;"; });
    q.post([&] {
        trace += "b;";
        q.post([&] { trace += "posted-during-drain;"; });
    });
    EXPECT_EQ(trace, "");
    d.pause();
    d.step(1.0f / 30);
    EXPECT_EQ(trace, "a;b;");
    EXPECT_EQ(q.pending(), 1u); // waits for the next frame, so a posting loop cannot hold one
    d.resume();
    d.step(1.0f / 30);
    EXPECT_EQ(trace, "a;b;posted-during-drain;");
}

TEST_F(MainThreadTest, AWaitFromAnotherThreadReturnsOnceTheFrameRanIt) {
    // Atomic because this thread reads it while the other may be writing. The plain flags are read
    // only after the join, which makes that safe.
    std::atomic<bool> returned{false};
    bool ran = false, result = false;
    std::thread host([&] {
        result = q.postAndWait([&] { ran = true; }, 10s);
        returned = true;
    });
    // Once the work is in the queue, the single step below is certain to find it.
    while (q.pending() == 0)
        std::this_thread::yield();
    EXPECT_FALSE(returned.load());
    eng::Director::instance().step(1.0f / 30);
    host.join();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(result);
}

// With no frame running, the wait gives up after 5 ms and returns false, but the work stays
// queued. Whatever it captures must therefore outlive the wait itself; here the flag is a local of
// the test.
TEST_F(MainThreadTest, AWaitThatTimesOutStillRunsAtTheNextFrame) {
    bool ran = false;
    bool result = true;
    std::thread host([&] { result = q.postAndWait([&] { ran = true; }, 5ms); });
    host.join();
    EXPECT_FALSE(result);
    EXPECT_FALSE(ran);
    eng::Director::instance().step(1.0f / 30);
    EXPECT_TRUE(ran);
}

// A wait on the bound thread cannot leave the work to a later frame, since that thread would be
// the one to run it. It drains the queue on the spot, and a wait inside that drain runs its work
// directly.
TEST_F(MainThreadTest, AWaitOnTheMainThreadRunsEarlierWorkFirstAndNestedWaitsDoNotBlock) {
    q.post([&] { trace += "earlier;"; });
    EXPECT_TRUE(q.postAndWait(
        [&] {
            trace += "wait;";
            EXPECT_TRUE(q.postAndWait([&] { trace += "nested;"; }, 10s));
        },
        10s));
    EXPECT_EQ(trace, "earlier;wait;nested;");
    EXPECT_EQ(q.pending(), 0u);
}

TEST_F(MainThreadTest, ManyThreadsPostingLoseNothingAndKeepEachThreadsOrder) {
    constexpr int kThreads = 4, kEach = 500;
    std::vector<std::vector<int>> seen(kThreads);
    std::vector<std::thread> hosts;
    for (int t = 0; t < kThreads; ++t)
        hosts.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i)
                q.post([&seen, t, i] { seen[t].push_back(i); });
        });
    std::atomic<bool> done{false};
    // Joining on a separate thread leaves this one free to drain while posts are still coming in.
    std::thread joiner([&] {
        for (auto& h : hosts)
            h.join();
        done = true;
    });
    while (!done)
        eng::Director::instance().step(1.0f / 30);
    joiner.join();
    // Picks up work posted after the last drain in the loop.
    eng::Director::instance().step(1.0f / 30);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), size_t(kEach));
        for (int i = 0; i < kEach; ++i)
            ASSERT_EQ(seen[t][i], i);
    }
}
