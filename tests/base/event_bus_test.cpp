/*
 * Checks the order, lifetime and payload rules of the event bus by reading back a shared log
 * string. Probes append their name and the event id when called, so "a5;b5;" means a and then b
 * heard id 5. Delivery is synchronous: when a send returns, the log is complete and can be
 * compared at once. The bus is a singleton, so the fixture empties it before and after each test.
 * The last test leaves the bus alone and checks the table that gives event ids their role names.
 */
#include <gtest/gtest.h>
#include "base/EventMng.h"
#include "scene/Director.h"
#include "scene/Node.h"
#include <functional>
#include <set>
#include <string>

namespace {

// A listener that writes its name into a shared log string and may act while called.
class Probe : public eng::Node, public EventObject {
public:
    Probe(std::string name, std::string* log, bool* destroyed = nullptr)
        : name_(std::move(name)), log_(log), destroyed_(destroyed) {}
    ~Probe() override {
        // Reports through a flag outside the object, so a test can ask about the destruction
        // without touching freed memory.
        if (destroyed_) *destroyed_ = true;
    }
    bool processEvent(Event* e) override {
        *log_ += name_ + std::to_string(e->id) + ";";
        // True ends the delivery of this event. Once act is set its result decides and stop is
        // ignored.
        return act ? act(e) : stop;
    }
    bool stop = false;
    std::function<bool(Event*)> act;

private:
    std::string name_;
    std::string* log_;
    bool* destroyed_;
};

class EventBus : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::reset();
        EventMng::getInstance().clear();
    }
    void TearDown() override {
        // Runs before the fixture's members are destroyed, so no registered probe can still write
        // into a log that is gone.
        EventMng::getInstance().clear();
        eng::Director::reset();
    }
    // Probes are owned by the test; the bus adds its own references.
    Probe* probe(const std::string& name) {
        // A new object starts with one reference. The array has to take its own before release()
        // gives the first one up; the other way round the count would reach zero and the probe
        // would be deleted here.
        auto* p = new Probe(name, &log);
        owned.push_back(p);
        p->release();
        return p;
    }
    void send(int id, eng::Ref* sender = nullptr, void* data = nullptr) {
        // The event lives on this stack frame, which is enough because the listeners run inside
        // SendEvent. A listener that wants to keep it must copy it.
        Event e = CreateEvent(id, sender, data);
        SendEvent(&e);
    }
    std::string log;
    eng::RefArray<Probe> owned;
};

} // namespace

TEST_F(EventBus, DeliversInRegistrationOrderAndStopsOnTrue) {
    Probe* a = probe("a");
    Probe* b = probe("b");
    Probe* c = probe("c");
    AddEventListener(5, a);
    AddEventListener(5, b);
    AddEventListener(6, c);
    AddEventListener(5, c);
    send(5);
    EXPECT_EQ(log, "a5;b5;c5;");

    log.clear();
    b->stop = true;
    send(5);
    EXPECT_EQ(log, "a5;b5;"); // c comes after the stopper
    log.clear();
    send(6);
    EXPECT_EQ(log, "c6;"); // stopping one id leaves the others alone
    log.clear();
    // An id without listeners is simply sent to nobody.
    send(77);
    EXPECT_EQ(log, "");
}

TEST_F(EventBus, DoubleRegistrationIsCalledTwiceAndRemovedOneAtATime) {
    Probe* a = probe("a");
    Probe* b = probe("b");
    AddEventListener(3, a);
    AddEventListener(3, b);
    AddEventListener(3, a);
    send(3);
    EXPECT_EQ(log, "a3;b3;a3;");

    log.clear();
    // Takes out a single registration, the earliest: a, b, a becomes b, a.
    RemoveEventListener(3, a);
    send(3);
    EXPECT_EQ(log, "b3;a3;"); // the first one went

    log.clear();
    RemoveEventListener(4, b); // wrong id: nothing
    RemoveEventListener(3, b);
    RemoveEventListener(3, b); // no longer there: nothing
    send(3);
    EXPECT_EQ(log, "a3;");

    AddEventListener(9, a);
    // Works across ids: a still has one registration for 3 and one for 9, and both go.
    RemoveAllEventListener(a);
    log.clear();
    send(3);
    send(9);
    EXPECT_EQ(log, "");
    EXPECT_EQ(EventMng::getInstance().registrationCount(), 0u);
}

TEST_F(EventBus, NestedSendIsDeliveredCompletelyBeforeTheOuterGoesOn) {
    Probe* a = probe("a");
    Probe* b = probe("b");
    Probe* c = probe("c");
    // Sends id 2 from inside the delivery of id 1. The inner walk runs b and c to its end before
    // the outer one resumes, so c hears 2 before it hears 1.
    a->act = [&](Event*) {
        send(2);
        return false;
    };
    AddEventListener(1, a);
    AddEventListener(2, b);
    AddEventListener(1, c);
    AddEventListener(2, c);
    send(1);
    EXPECT_EQ(log, "a1;b2;c2;c1;");
}

TEST_F(EventBus, RegistrationsChangedDuringDelivery) {
    struct Case {
        const char* what;
        // what a does while called for id 1; b and c are registered after it
        std::function<void(Probe* a, Probe* b, Probe* c, Probe* d)> act;
        const char* expected;
    };
    const Case cases[] = {
        {"added during delivery is reached", [](Probe*, Probe*, Probe*, Probe* d) { AddEventListener(1, d); },
         "a1;b1;c1;d1;"},
        {"added for another id is not", [](Probe*, Probe*, Probe*, Probe* d) { AddEventListener(2, d); },
         "a1;b1;c1;"},
        {"removing a later one hides it", [](Probe*, Probe* b, Probe*, Probe*) { RemoveEventListener(1, b); },
         "a1;c1;"},
        // The walk is by index: removing itself shifts b into a's place, which is passed over.
        {"removing itself skips the next",
         [](Probe* a, Probe*, Probe*, Probe*) { RemoveAllEventListener(a); }, "a1;c1;"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EventMng::getInstance().clear();
        log.clear();
        Probe* a = probe("a");
        Probe* b = probe("b");
        Probe* c = probe("c");
        Probe* d = probe("d");
        bool once = false;
        // The probe stays in the owned array after its iteration, still holding references to once
        // and k. Emptying the bus at the start of each round keeps it from being called again with
        // them.
        a->act = [&, a, b, c, d](Event*) {
            if (!once) k.act(a, b, c, d);
            once = true;
            return false;
        };
        AddEventListener(1, a);
        AddEventListener(1, b);
        AddEventListener(1, c);
        send(1);
        EXPECT_EQ(log, k.expected);
    }
}

TEST_F(EventBus, RegistrationRetainsTheListenerUntilItsLastRegistrationGoes) {
    bool destroyed = false;
    auto* p = new Probe("p", &log, &destroyed);
    AddEventListener(1, p);
    AddEventListener(2, p);
    // From here p is kept alive by its two registrations alone, so dropping the first must leave
    // it and dropping the second must delete it.
    p->release(); // the bus is the only owner now
    send(2);
    EXPECT_EQ(log, "p2;");
    RemoveEventListener(1, p);
    EXPECT_FALSE(destroyed);
    RemoveEventListener(2, p);
    EXPECT_TRUE(destroyed);

    // Removing its last registration while being called: it finishes its call first.
    destroyed = false;
    auto* q = new Probe("q", &log, &destroyed);
    std::string after;
    // The closure is stored in q itself. If the bus let go of q at once, the running function and
    // its captures would be destroyed under it, so the bus has to hold a listener for the length
    // of its call.
    q->act = [q, &after, &destroyed](Event*) {
        RemoveAllEventListener(q);
        after = destroyed ? "gone" : "alive";
        return false;
    };
    AddEventListener(7, q);
    q->release();
    send(7);
    EXPECT_EQ(after, "alive");
    EXPECT_TRUE(destroyed);
}

TEST_F(EventBus, ListenerIsReachedThroughItsEngineBase) {
    // Registered as a plain engine object, the listener is found as an EventObject; an
    // object that is not one is passed over and delivery goes on.
    Probe* a = probe("a");
    // adopt() takes over the reference from new without adding one, so the count starts at 1 and
    // the registration makes it 2.
    eng::RefPtr<eng::Node> plain = eng::RefPtr<eng::Node>::adopt(new eng::Node());
    eng::Ref* asRef = a;
    AddEventListener(4, plain.get());
    AddEventListener(4, asRef);
    send(4);
    EXPECT_EQ(log, "a4;");
    EXPECT_EQ(plain->refCount(), 2u); // retained even though it never hears anything
    RemoveAllEventListener(plain.get());
    EXPECT_EQ(plain->refCount(), 1u);
}

TEST_F(EventBus, NullsAndPayloads) {
    AddEventListener(1, nullptr);
    RemoveEventListener(1, nullptr);
    RemoveAllEventListener(nullptr);
    SendEvent(nullptr);
    EXPECT_EQ(EventMng::getInstance().registrationCount(), 0u);

    Probe* a = probe("a");
    int value = -42;
    Event seen;
    a->act = [&](Event* e) {
        // Copies the event because the original disappears when send() returns. The data pointer
        // in the copy stays valid, as value belongs to the test.
        seen = *e;
        return false;
    };
    AddEventListener(15, a);
    send(15, a, &value);
    EXPECT_EQ(seen.id, 15);
    EXPECT_EQ(seen.sender, a);
    EXPECT_EQ(IntFromEventData(&seen), -42);

    Event empty = CreateEvent(15);
    EXPECT_EQ(empty.sender, nullptr);
    // An event without data reads as 0, and so does a null event.
    EXPECT_EQ(IntFromEventData(&empty), 0);
    EXPECT_EQ(IntFromEventData(nullptr), 0);
}

TEST(EventIds, TableIsOrderedUniqueAndNamed) {
    size_t n = 0;
    const EventInfo* t = eventTable(&n);
    ASSERT_GT(n, 0u);
    std::set<std::string> roles;
    for (size_t i = 0; i < n; ++i) {
        // The first entry has no predecessor. Strictly rising ids also rule out duplicates, so
        // only the roles need a set.
        if (i) {
            EXPECT_LT(t[i - 1].id, t[i].id) << t[i].role;
        }
        EXPECT_TRUE(roles.insert(t[i].role).second) << t[i].role;
        EXPECT_STREQ(eventRoleName(t[i].id), t[i].role);
    }
    EXPECT_STREQ(eventRoleName(EventSaveAll), "save all");
    EXPECT_STREQ(eventRoleName(EventGamePaused), "game paused");
    EXPECT_STREQ(eventRoleName(EventHeroSelectionChanged), "hero selection changed");
    // Ids without an entry give a null pointer, not an empty name, so callers must check before
    // printing.
    for (int unused : {0, 10, 12, 26, 110, 134, 138})
        EXPECT_EQ(eventRoleName(unused), nullptr) << unused;
}
