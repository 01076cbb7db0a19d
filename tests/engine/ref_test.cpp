// Reference counting, the release pool and the retaining containers.
#include <gtest/gtest.h>
#include "core/Ref.h"
#include <functional>
#include <string>

using namespace eng;

namespace {

// Logs "~name;" when destroyed and runs an optional hook from its destructor.
class Probe : public Ref {
public:
    Probe(std::string* log, std::string name, std::function<void()> onDestroy = {})
        : log_(log), name_(std::move(name)), onDestroy_(std::move(onDestroy)) {}
    ~Probe() override {
        *log_ += "~" + name_ + ";";
        if (onDestroy_) onDestroy_();
    }

private:
    std::string* log_;
    std::string name_;
    std::function<void()> onDestroy_;
};

struct RefTest : ::testing::Test {
    void SetUp() override { ReleasePool::instance().drain(); }
    void TearDown() override { ReleasePool::instance().drain(); }
    std::string log;
};

TEST_F(RefTest, DrainFreesWhatNobodyRetained) {
    auto* kept = autoreleased(new Probe(&log, "kept"));
    autoreleased(new Probe(&log, "dropped"));
    kept->retain();
    EXPECT_TRUE(ReleasePool::instance().contains(kept));
    EXPECT_EQ(ReleasePool::instance().size(), 2u);

    ReleasePool::instance().drain();
    EXPECT_EQ(log, "~dropped;");
    EXPECT_EQ(kept->refCount(), 1u);
    EXPECT_EQ(ReleasePool::instance().size(), 0u);

    kept->release();
    EXPECT_EQ(log, "~dropped;~kept;");
}

TEST_F(RefTest, DrainIsReentrant) {
    // A's destructor autoreleases B and drains again, in the middle of the outer drain
    // (as a scene's destructor does). C, queued after A, is still released once.
    autoreleased(new Probe(&log, "A", [this] {
        autoreleased(new Probe(&log, "B", [this] { autoreleased(new Probe(&log, "late")); }));
        ReleasePool::instance().drain();
        log += "inner-done;";
    }));
    autoreleased(new Probe(&log, "C"));
    ReleasePool::instance().drain();
    EXPECT_EQ(log, "~A;~B;~late;inner-done;~C;");
    EXPECT_EQ(ReleasePool::instance().size(), 0u);
}

TEST_F(RefTest, RefPtrRetainsAndReleases) {
    auto* p = new Probe(&log, "p");
    {
        RefPtr<Probe> a(p);
        EXPECT_EQ(p->refCount(), 2u);
        RefPtr<Probe> b = a;
        EXPECT_EQ(p->refCount(), 3u);
        b = p; // self-assignment through a raw pointer keeps the count
        EXPECT_EQ(p->refCount(), 3u);
        RefPtr<Probe> c = std::move(b);
        EXPECT_FALSE(b);
        EXPECT_EQ(p->refCount(), 3u);
    }
    EXPECT_EQ(p->refCount(), 1u);
    RefPtr<Probe> owner = RefPtr<Probe>::adopt(p);
    EXPECT_EQ(p->refCount(), 1u);
    owner.reset();
    EXPECT_EQ(log, "~p;");
}

TEST_F(RefTest, RefArrayRetainsItsElements) {
    auto* a = new Probe(&log, "a");
    auto* b = new Probe(&log, "b");
    auto* c = new Probe(&log, "c");
    {
        RefArray<Probe> arr;
        arr.push_back(a);
        arr.push_back(b);
        arr.insert(0, c);
        arr.push_back(nullptr); // ignored
        ASSERT_EQ(arr.size(), 3u);
        EXPECT_EQ(arr[0], c);
        EXPECT_EQ(arr.indexOf(b), 2);
        EXPECT_EQ(a->refCount(), 2u);

        RefArray<Probe> copy = arr;
        EXPECT_EQ(a->refCount(), 3u);
        copy = copy;
        EXPECT_EQ(a->refCount(), 3u);
        copy.clear();
        EXPECT_EQ(a->refCount(), 2u);

        EXPECT_TRUE(arr.remove(a));
        EXPECT_FALSE(arr.remove(a));
        EXPECT_EQ(a->refCount(), 1u);
        arr.removeAt(0); // c
        arr.removeAt(7); // out of range: nothing
        EXPECT_EQ(c->refCount(), 1u);
        EXPECT_EQ(arr.at(5), nullptr);
        EXPECT_EQ(arr.front(), b);
    }
    EXPECT_EQ(b->refCount(), 1u); // the destructor released it once
    a->release();
    b->release();
    c->release();
    EXPECT_EQ(log, "~a;~b;~c;");
}

TEST_F(RefTest, RefDictRetainsItsValues) {
    auto* a = new Probe(&log, "a");
    auto* b = new Probe(&log, "b");
    RefDict<Probe> d;
    d.set("k", a);
    EXPECT_EQ(a->refCount(), 2u);
    d.set("k", a); // same value again
    EXPECT_EQ(a->refCount(), 2u);
    d.set("k", b); // replace releases the old value
    EXPECT_EQ(a->refCount(), 1u);
    EXPECT_EQ(d.get("k"), b);
    d.set("j", a);
    d.set("j", nullptr); // null removes
    EXPECT_EQ(d.get("j"), nullptr);
    EXPECT_EQ(a->refCount(), 1u);
    d.set("j", a);
    EXPECT_TRUE(d.remove("j"));
    EXPECT_FALSE(d.remove("j"));
    EXPECT_EQ(a->refCount(), 1u);
    d.set("j", a);
    a->release();
    b->release();
    EXPECT_EQ(log, "");
    d.clear();
    EXPECT_TRUE(d.empty());
    EXPECT_EQ(log, "~a;~b;"); // map order: "j" before "k"
}

} // namespace
