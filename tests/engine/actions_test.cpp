// Actions: each kind's effect, sequences catching up, stopping, re-entry from call-backs.
#include "EngineTest.h"
#include "actions/Actions.h"
#include <cstdio>
#include <functional>

using namespace eng;

namespace {

// Logs visibility changes, so that Show and Hide appear in a call-back log.
class VisNode : public NodeRGBA {
public:
    // Null keeps the node silent; a test that wants the entries sets it after making the node.
    std::string* log = nullptr;
    // Every call is logged, even one that leaves the visibility as it was, so the log shows which
    // actions ran and not just what changed.
    void setVisible(bool v) override {
        if (log) *log += v ? "show;" : "hide;";
        NodeRGBA::setVisible(v);
    }
};

// An interval action that logs its start, its finish (update(1)) and its stop.
class Probe : public ActionInterval {
public:
    // Shows how a composite treats its children. In a full run the entries of a probe A read sA;
    // A=1; xA; and a missing, doubled or misplaced one points to the composite.
    static Probe* make(std::string* log, const std::string& name, float d) {
        auto* p = new Probe(d);
        p->log_ = log;
        p->name_ = name;
        return autoreleased(p);
    }
    void startWithTarget(Node* t) override {
        ActionInterval::startWithTarget(t);
        *log_ += "s" + name_ + ";";
    }
    void update(float t) override {
        // Progress below 1 is left out, so the log does not depend on how many frames the action
        // was spread over.
        if (t >= 1) *log_ += name_ + "=1;";
    }
    void stop() override {
        *log_ += "x" + name_ + ";";
        ActionInterval::stop();
    }

private:
    using ActionInterval::ActionInterval;
    // Has to be set before the action runs: unlike VisNode, the probe writes through it without a
    // null check.
    std::string* log_ = nullptr;
    std::string name_;
};

// A custom action with its own clock: twice as fast when it steps itself.
class DoubleMove : public MoveTo {
public:
    static DoubleMove* make(float d, Vec2 to) {
        auto* m = new DoubleMove(d);
        m->to_ = to;
        return autoreleased(m);
    }
    // Only step() is changed. A parent that drives the action through update(t) bypasses the
    // doubling, which is what ChildrenFollowTheSequenceClock relies on.
    void step(float dt) override { MoveTo::step(dt * 2); }

private:
    using MoveTo::MoveTo;
};

// Runs actions on nodes of a running scene, with call-backs that write to one shared log, so that
// most tests come down to comparing a string after a known number of frames.
class ActionsTest : public EngineTest {
protected:
    std::string log;
    Scene* scene = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        // The scene has to be running before nodes are added: actions of a node that has not
        // entered are not stepped.
        scene = startScene();
    }
    // The scene holds the node after this, so the pointer is good until the test removes it. A
    // test that still needs the node after removal must keep a reference of its own.
    VisNode* node(Vec2 pos = Vec2(10, 20)) {
        auto* n = createNode<VisNode>();
        n->setPosition(pos);
        scene->addChild(n);
        return n;
    }
    CallFunc* call(const std::string& what) {
        // The text is copied into the call-back, while the log is reached through the fixture,
        // which outlives the test body and its actions.
        return CallFunc::create([this, what] { log += what + ";"; });
    }
};

// Puts the whole visible state on one line, so a case also fails when an action touches a property
// it should leave alone. Two decimals hide float noise, and -1 stands for a node without colour
// and opacity.
std::string describe(Node* n) {
    auto* c = dynamic_cast<RGBAProtocol*>(n);
    char buf[200];
    std::snprintf(buf, sizeof buf, "pos=%.2f,%.2f scale=%.2f,%.2f rot=%.2f op=%d col=%d,%d,%d",
                  double(n->getPositionX()), double(n->getPositionY()), double(n->getScaleX()),
                  double(n->getScaleY()), double(n->getRotation()), c ? c->getOpacity() : -1,
                  c ? c->getColor().r : -1, c ? c->getColor().g : -1, c ? c->getColor().b : -1);
    return buf;
}

TEST_F(ActionsTest, EachKindMidwayAndAtTheEnd) {
    // The node starts at (10,20), scale 1, rotation 0, opacity 100, colour 100,100,100.
    // One-second actions stepped by 0.25 s: the first step shows t = 0, so t = 0.5 after three
    // steps and the end after five.
    struct Case {
        const char* name;
        // A function and not a ready action, so each action is made just before it runs, after the
        // frames of the earlier cases.
        std::function<Action*()> make;
        // State at t = 0.5. EaseIn with rate 2 gives 0.5² = 0.25, so x = 10 + 25 = 35; EaseOut
        // gives √0.5 ≈ 0.7071, so x = 80.71. JumpBy is at its peak, y = 20 + 40 = 60, while two
        // jumps touch down between them and add no height. Half of 255 rounds up to 128.
        const char* mid;
        // State once the action is over. RotateTo 270 ends at -90, the same direction by the
        // shorter turn. TintBy limits the result and not the change: blue is 100 + 100 = 200
        // halfway and 100 + 200 = 300, cut to 255, at the end.
        const char* end;
    } cases[] = {
        {"MoveTo", [] { return MoveTo::create(1, Vec2(110, 220)); },
         "pos=60.00,120.00 scale=1.00,1.00 rot=0.00 op=100 col=100,100,100",
         "pos=110.00,220.00 scale=1.00,1.00 rot=0.00 op=100 col=100,100,100"},
        {"MoveBy", [] { return MoveBy::create(1, Vec2(100, -20)); },
         "pos=60.00,10.00 scale=1.00,1.00 rot=0.00 op=100 col=100,100,100",
         "pos=110.00,0.00 scale=1.00,1.00 rot=0.00 op=100 col=100,100,100"},
        {"ScaleTo", [] { return ScaleTo::create(1, 3); },
         "pos=10.00,20.00 scale=2.00,2.00 rot=0.00 op=100 col=100,100,100",
         "pos=10.00,20.00 scale=3.00,3.00 rot=0.00 op=100 col=100,100,100"},
        {"ScaleBy", [] { return ScaleBy::create(1, 2, 4); },
         "pos=10.00,20.00 scale=1.50,2.50 rot=0.00 op=100 col=100,100,100",
         "pos=10.00,20.00 scale=2.00,4.00 rot=0.00 op=100 col=100,100,100"},
        {"RotateTo", [] { return RotateTo::create(1, 90); },
         "pos=10.00,20.00 scale=1.00,1.00 rot=45.00 op=100 col=100,100,100",
         "pos=10.00,20.00 scale=1.00,1.00 rot=90.00 op=100 col=100,100,100"},
        {"RotateTo short way", [] { return RotateTo::create(1, 270); },
         "pos=10.00,20.00 scale=1.00,1.00 rot=-45.00 op=100 col=100,100,100",
         "pos=10.00,20.00 scale=1.00,1.00 rot=-90.00 op=100 col=100,100,100"},
        {"RotateBy", [] { return RotateBy::create(1, 360); },
         "pos=10.00,20.00 scale=1.00,1.00 rot=180.00 op=100 col=100,100,100",
         "pos=10.00,20.00 scale=1.00,1.00 rot=360.00 op=100 col=100,100,100"},
        {"FadeIn from transparent", [] { return FadeIn::create(1); },
         "pos=10.00,20.00 scale=1.00,1.00 rot=0.00 op=128 col=100,100,100",
         "pos=10.00,20.00 scale=1.00,1.00 rot=0.00 op=255 col=100,100,100"},
        {"FadeOut from opaque", [] { return FadeOut::create(1); },
         "pos=10.00,20.00 scale=1.00,1.00 rot=0.00 op=128 col=100,100,100",
         "pos=10.00,20.00 scale=1.00,1.00 rot=0.00 op=0 col=100,100,100"},
        {"FadeTo from current", [] { return FadeTo::create(1, 200); },
         "pos=10.00,20.00 scale=1.00,1.00 rot=0.00 op=150 col=100,100,100",
         "pos=10.00,20.00 scale=1.00,1.00 rot=0.00 op=200 col=100,100,100"},
        {"TintTo", [] { return TintTo::create(1, 200, 0, 50); },
         "pos=10.00,20.00 scale=1.00,1.00 rot=0.00 op=100 col=150,50,75",
         "pos=10.00,20.00 scale=1.00,1.00 rot=0.00 op=100 col=200,0,50"},
        {"TintBy clamps", [] { return TintBy::create(1, 100, -100, 200); },
         "pos=10.00,20.00 scale=1.00,1.00 rot=0.00 op=100 col=150,50,200",
         "pos=10.00,20.00 scale=1.00,1.00 rot=0.00 op=100 col=200,0,255"},
        {"JumpBy", [] { return JumpBy::create(1, Vec2(100, 0), 40, 1); },
         "pos=60.00,60.00 scale=1.00,1.00 rot=0.00 op=100 col=100,100,100",
         "pos=110.00,20.00 scale=1.00,1.00 rot=0.00 op=100 col=100,100,100"},
        {"JumpTo two jumps", [] { return JumpTo::create(1, Vec2(0, 0), 40, 2); },
         "pos=5.00,10.00 scale=1.00,1.00 rot=0.00 op=100 col=100,100,100",
         "pos=0.00,0.00 scale=1.00,1.00 rot=0.00 op=100 col=100,100,100"},
        {"DelayTime", [] { return DelayTime::create(1); },
         "pos=10.00,20.00 scale=1.00,1.00 rot=0.00 op=100 col=100,100,100",
         "pos=10.00,20.00 scale=1.00,1.00 rot=0.00 op=100 col=100,100,100"},
        {"Spawn",
         [] {
             // The children run side by side, each for its own length. The fade is over at 0.5 s,
             // so the opacity is already 0 at the middle and stays there while the move goes on.
             return Spawn::create({MoveTo::create(1, Vec2(110, 20)), FadeTo::create(0.5f, 0)});
         },
         "pos=60.00,20.00 scale=1.00,1.00 rot=0.00 op=0 col=100,100,100",
         "pos=110.00,20.00 scale=1.00,1.00 rot=0.00 op=0 col=100,100,100"},
        {"Sequence",
         [] {
             // The middle falls exactly on the border between the children: the move is complete
             // and the scaling has not changed anything yet.
             return Sequence::create({MoveBy::create(0.5f, Vec2(100, 0)), ScaleTo::create(0.5f, 2)});
         },
         "pos=110.00,20.00 scale=1.00,1.00 rot=0.00 op=100 col=100,100,100",
         "pos=110.00,20.00 scale=2.00,2.00 rot=0.00 op=100 col=100,100,100"},
        {"Repeat", [] { return Repeat::create(MoveBy::create(0.25f, Vec2(10, 0)), 4); },
         "pos=30.00,20.00 scale=1.00,1.00 rot=0.00 op=100 col=100,100,100",
         "pos=50.00,20.00 scale=1.00,1.00 rot=0.00 op=100 col=100,100,100"},
        {"Speed doubles", [] { return Speed::create(MoveTo::create(1, Vec2(110, 20)), 2); },
         "pos=110.00,20.00 scale=1.00,1.00 rot=0.00 op=100 col=100,100,100",
         "pos=110.00,20.00 scale=1.00,1.00 rot=0.00 op=100 col=100,100,100"},
        {"EaseIn", [] { return EaseIn::create(MoveTo::create(1, Vec2(110, 20)), 2); },
         "pos=35.00,20.00 scale=1.00,1.00 rot=0.00 op=100 col=100,100,100",
         "pos=110.00,20.00 scale=1.00,1.00 rot=0.00 op=100 col=100,100,100"},
        {"EaseOut", [] { return EaseOut::create(MoveTo::create(1, Vec2(110, 20)), 2); },
         "pos=80.71,20.00 scale=1.00,1.00 rot=0.00 op=100 col=100,100,100",
         "pos=110.00,20.00 scale=1.00,1.00 rot=0.00 op=100 col=100,100,100"},
        {"EaseSineInOut", [] { return EaseSineInOut::create(MoveTo::create(1, Vec2(110, 20))); },
         "pos=60.00,20.00 scale=1.00,1.00 rot=0.00 op=100 col=100,100,100",
         "pos=110.00,20.00 scale=1.00,1.00 rot=0.00 op=100 col=100,100,100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VisNode* n = node();
        // 100 lies apart from both 0 and 255, so the table can tell fades with a fixed start from
        // those that begin at the current value: FadeIn is at 128 halfway from 0, FadeTo 200 at
        // 150 halfway from 100.
        n->setOpacity(100);
        n->setColor(Color3B(100, 100, 100));
        n->runAction(c.make());
        // The three frames show t = 0, 0.25 and 0.5; the next two show 0.75 and 1. Under Speed 2
        // the third frame already stands at the end, which is why both its states are equal.
        steps(3, 0.25f);
        EXPECT_EQ(describe(n), c.mid);
        steps(2, 0.25f);
        EXPECT_EQ(describe(n), c.end);
        // A finished action has to leave the manager by itself; nothing stopped it here.
        EXPECT_EQ(n->numberOfRunningActions(), 0u);
        n->removeFromParent();
    }
}

TEST_F(ActionsTest, EasingCurvesEndExactly) {
    using Make = std::function<ActionInterval*(ActionInterval*)>;
    // Each curve wraps the same move and must begin at exactly 0 and end at exactly the target,
    // whatever its formula gives in between.
    struct Case {
        const char* name;
        Make make;
    } cases[] = {
        {"SineIn", [](ActionInterval* a) { return EaseSineIn::create(a); }},
        {"SineOut", [](ActionInterval* a) { return EaseSineOut::create(a); }},
        {"SineInOut", [](ActionInterval* a) { return EaseSineInOut::create(a); }},
        {"ExponentialIn", [](ActionInterval* a) { return EaseExponentialIn::create(a); }},
        {"ExponentialOut", [](ActionInterval* a) { return EaseExponentialOut::create(a); }},
        {"BackIn", [](ActionInterval* a) { return EaseBackIn::create(a); }},
        {"BackOut", [](ActionInterval* a) { return EaseBackOut::create(a); }},
        {"BounceIn", [](ActionInterval* a) { return EaseBounceIn::create(a); }},
        {"BounceOut", [](ActionInterval* a) { return EaseBounceOut::create(a); }},
        {"ElasticOut", [](ActionInterval* a) { return EaseElasticOut::create(a); }},
        {"In", [](ActionInterval* a) { return EaseIn::create(a, 3); }},
        {"Out", [](ActionInterval* a) { return EaseOut::create(a, 3); }},
        {"InOut", [](ActionInterval* a) { return EaseInOut::create(a, 3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VisNode* n = node(Vec2(0, 0));
        // The long distance magnifies errors: a curve that ended at 0.999 would leave the node a
        // whole unit short.
        n->runAction(c.make(MoveTo::create(0.5f, Vec2(1000, 0))));
        dir().step(0.125f);
        EXPECT_EQ(n->getPositionX(), 0.0f);
        steps(2, 0.125f);
        float mid = n->getPositionX();
        // The back and elastic curves may leave the range 0 to 1000 on the way, so the middle is
        // only held to loose bounds.
        EXPECT_TRUE(mid > -200 && mid < 1200) << mid; // overshooting curves stay near
        steps(2, 0.125f);
        EXPECT_EQ(n->getPositionX(), 1000.0f);
        n->removeFromParent();
    }
}

TEST_F(ActionsTest, InstantActions) {
    VisNode* n = node();
    n->log = &log;
    Node* seen = nullptr;
    // Instant actions need no time: all three finish in the single frame that follows, in the
    // order they were run.
    n->runAction(Hide::create());
    n->runAction(Place::create(Vec2(3, 4)));
    n->runAction(CallFunc::createN([&](Node* t) { seen = t; }));
    dir().step(0.125f);
    EXPECT_EQ(log, "hide;");
    EXPECT_EQ(n->getPosition(), Vec2(3, 4));
    EXPECT_EQ(seen, n);
    // The node is hidden at this point, so toggling shows it. The Show after it changes nothing
    // but is still logged.
    n->runAction(ToggleVisibility::create());
    dir().step(0.125f);
    n->runAction(Show::create());
    dir().step(0.125f);
    EXPECT_EQ(log, "hide;show;show;");

    // A member call-back keeps its object alive while the action lives.
    struct Obj : Ref {
        std::string* log;
        void hit() { *log += "hit;"; }
    };
    auto* obj = new Obj();
    obj->log = &log;
    n->runAction(Sequence::create({DelayTime::create(0.125f), CallFunc::create(obj, &Obj::hit)}));
    // Gives up the test's own reference. From here on only the call-back inside the sequence holds
    // the object, so the hit below depends on that reference.
    obj->release();
    steps(2, 0.125f);
    EXPECT_EQ(log, "hide;show;show;hit;");

    bool gone = false;
    auto* doomed = LogNode::make(nullptr, "doomed");
    doomed->watchDestruction(&gone);
    scene->addChild(doomed);
    // The node is removed by an action it is running itself, and nothing else holds it, so it must
    // be freed by the time the frames are over.
    doomed->runAction(Sequence::create({DelayTime::create(0.125f), RemoveSelf::create()}));
    steps(2, 0.125f);
    EXPECT_TRUE(gone);
}

TEST_F(ActionsTest, SequenceCatchesUpInOrder) {
    VisNode* n = node();
    n->log = &log;
    // Instant actions stand before, between and after two timed ones, so the log shows on which
    // side of a border each is fired.
    n->runAction(Sequence::create({call("start"), Probe::make(&log, "A", 0.25f), Show::create(), call("call"),
                                   Probe::make(&log, "B", 0.25f), Hide::create(), call("end")}));
    dir().step(0.125f); // t = 0: only what sits at the very start
    EXPECT_EQ(log, "start;sA;");
    // One frame covers everything that is left. Each child must still be started, brought to 1 and
    // stopped before the next one starts, as if the time had passed in small steps.
    dir().step(10); // far past the end
    EXPECT_EQ(log, "start;sA;A=1;xA;show;call;sB;B=1;xB;hide;end;");
    // Further frames must not fire anything again.
    steps(3, 1);
    EXPECT_EQ(log, "start;sA;A=1;xA;show;call;sB;B=1;xB;hide;end;");
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, NestedSequencesFireEachChildOnce) {
    // Chained from the left two at a time, as the game builds them.
    VisNode* n = node();
    FiniteTimeAction* chain = call("a");
    const char* names[] = {"b", "c", "d", "e"};
    for (const char* name : names)
        chain = Sequence::createWithTwoActions(
            Sequence::createWithTwoActions(chain, DelayTime::create(0.25f)), call(name));
    n->runAction(Sequence::create(
        {chain, Repeat::create(Sequence::create({call("r"), DelayTime::create(0.125f)}), 3)}));
    dir().step(0.125f);
    EXPECT_EQ(log, "a;");
    // The clock stands at 0.375 s, past b at 0.25 but short of c at 0.5.
    dir().step(0.375f);
    EXPECT_EQ(log, "a;b;");
    // Crosses all the remaining borders at once, through every level of nesting, and then the
    // three repeats.
    dir().step(100);
    EXPECT_EQ(log, "a;b;c;d;e;r;r;r;");
    steps(2, 1);
    EXPECT_EQ(log, "a;b;c;d;e;r;r;r;");
}

// Stopping must drop the rest of an action and not finish it: a call-back that is still due may
// not run.
TEST_F(ActionsTest, StoppingNeverFiresPendingCallbacks) {
    struct Case {
        const char* name;
        std::function<void(Node*, Action*)> stop;
    } cases[] = {
        {"stopAllActions", [](Node* n, Action*) { n->stopAllActions(); }},
        {"stopAction", [](Node* n, Action* a) { n->stopAction(a); }},
        {"stopActionByTag", [](Node* n, Action*) { n->stopActionByTag(7); }},
        {"removed with cleanup", [](Node* n, Action*) { n->removeFromParent(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        VisNode* n = node();
        // Removal takes the node from its parent, its owner; this reference keeps it valid for the
        // look-ups and frames that follow.
        RefPtr<Node> keep(n);
        Action* a = Sequence::create({DelayTime::create(0.5f), call("late"), DelayTime::create(0.5f)});
        a->setTag(7);
        n->runAction(a);
        EXPECT_EQ(n->getActionByTag(7), a);
        // Leaves the sequence at 0.125 s, under way but well before the call at 0.5 s.
        steps(2, 0.125f);
        c.stop(n, a);
        EXPECT_EQ(n->getActionByTag(7), nullptr);
        // Another full second, enough to reach the call if anything of the sequence were still
        // running.
        steps(8, 0.125f);
        EXPECT_EQ(log, "");
        n->removeFromParent();
    }
}

TEST_F(ActionsTest, CallbackStoppingItsOwnCompositeEndsIt) {
    // The call-back stops every action of its node: the rest of the composite never runs.
    struct Case {
        const char* name;
        // Gets the stopping call and one that must never run. Repeat has no place for the second;
        // there the proof is that "stop" appears once and not three times.
        std::function<Action*(CallFunc*, CallFunc*)> make;
    } cases[] = {
        {"Sequence",
         [](CallFunc* stop, CallFunc* after) {
             return Sequence::create({stop, after});
         }},
        {"Spawn",
         [](CallFunc* stop, CallFunc* after) {
             return Spawn::create({stop, after});
         }},
        {"Repeat", [](CallFunc* stop, CallFunc*) { return Repeat::create(stop, 3); }},
        {"RepeatForever",
         [](CallFunc* stop, CallFunc* after) {
             // The delay gives a round some length; without it each round would take no time at
             // all.
             return RepeatForever::create(Sequence::create({stop, DelayTime::create(0.125f), after}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        VisNode* n = node();
        CallFunc* stop = CallFunc::create([this, n] {
            log += "stop;";
            // Stops the composite from inside its own step, so it has to notice this before it
            // goes on to its next child or round.
            n->stopAllActions();
        });
        n->runAction(c.make(stop, call("after")));
        dir().step(0.125f);
        // Gives anything that survived the stop three seconds to show itself in the log.
        steps(3, 1);
        EXPECT_EQ(log, "stop;");
        n->removeFromParent();
    }
}

TEST_F(ActionsTest, LoopingByReentry) {
    // play() stops every action of the node and runs a new round ending in a call of play().
    // Each round lasts 0.25 s; at 0.125 s a frame that is one round per two frames, the same
    // as a RepeatForever of the same round.
    VisNode* looped = node();
    VisNode* repeated = node();
    std::string rlog;
    std::function<void()> play = [&] {
        log += "p" + std::to_string(dir().getTotalFrames()) + ";";
        // The sequence whose call-back is running is among the actions stopped here, so it must
        // outlive its own stop until the call returns.
        looped->stopAllActions();
        looped->runAction(Sequence::create({DelayTime::create(0.25f), CallFunc::create([&] { play(); })}));
    };
    // Called directly and not from an action, which is why this log has a "p1" that the other one
    // lacks.
    play();
    repeated->runAction(RepeatForever::create(Sequence::create(
        {DelayTime::create(0.25f),
         CallFunc::create([&] { rlog += "p" + std::to_string(dir().getTotalFrames()) + ";"; })})));
    // The first frame of a round shows t = 0, so a round needs that frame and two more. Rounds
    // still end only two frames apart, because the next one takes its first step in the very frame
    // that started it.
    steps(7, 0.125f);
    EXPECT_EQ(log, "p1;p3;p5;p7;");
    EXPECT_EQ(rlog, "p3;p5;p7;");
    // Each round replaced the one before, so they do not pile up.
    EXPECT_EQ(looped->numberOfRunningActions(), 1u);

    // The call-back may also remove its node: no crash, no second call, the node is freed.
    bool gone = false;
    auto* doomed = LogNode::make(nullptr, "doomed");
    doomed->watchDestruction(&gone);
    scene->addChild(doomed);
    doomed->runAction(Sequence::create({DelayTime::create(0.125f), CallFunc::create([&] {
                                            log += "remove;";
                                            doomed->removeFromParent();
                                        }),
                                        call("never")}));
    // Clears the rounds logged so far. The looping node goes on writing during the next frames, so
    // the checks search for entries instead of comparing the whole log.
    log.clear();
    steps(3, 0.125f);
    EXPECT_TRUE(gone);
    EXPECT_EQ(log.find("never"), std::string::npos);
    // First and last occurrence are the same, so there is at most one. That would also hold with
    // none at all, hence the check that follows.
    EXPECT_EQ(log.find("remove;"), log.rfind("remove;"));
    EXPECT_NE(log.find("remove;"), std::string::npos);
}

TEST_F(ActionsTest, SequenceRerunFromItsOwnCallback) {
    // The call-back runs the very sequence it belongs to again: a fresh round, no stale steps.
    VisNode* n = node();
    // Declared first and filled afterwards, because the call-back captures it by reference and
    // reads it only when it fires, by which time the sequence is there.
    RefPtr<Action> seq;
    seq = Sequence::create({DelayTime::create(0.25f), CallFunc::create([&] {
                                log += "p" + std::to_string(dir().getTotalFrames()) + ";";
                                // Starts the sequence over while it is being stepped. The old
                                // round must not carry on to "tail", and the new one ends at the
                                // same call, so "tail" never appears.
                                n->runAction(seq.get());
                            }),
                            call("tail")});
    n->runAction(seq.get());
    steps(7, 0.125f);
    EXPECT_EQ(log, "p3;p5;p7;");
    EXPECT_EQ(n->numberOfRunningActions(), 1u);
    // Takes the sequence out of the manager first, so that dropping the last reference afterwards
    // can free it.
    n->stopAllActions();
    seq.reset(); // the call-back holds a reference to its own sequence through seq
}

TEST_F(ActionsTest, RepeatForeverCatchesUp) {
    // One long frame runs as many rounds as fit in it, each call-back once per round.
    VisNode* n = node(Vec2(0, 0));
    n->runAction(RepeatForever::create(Sequence::create({MoveBy::create(0.25f, Vec2(1, 0)), call("r")})));
    dir().step(0.125f);
    // One second holds 1 / 0.25 = 4 rounds, each moving by 1.
    dir().step(1);
    EXPECT_EQ(log, "r;r;r;r;");
    EXPECT_FLOAT_EQ(n->getPositionX(), 4);
    // Half a round more: x gains 0.5 and no call is due. The rounds join without losing or gaining
    // time.
    dir().step(0.125f);
    EXPECT_EQ(log, "r;r;r;r;");
    EXPECT_FLOAT_EQ(n->getPositionX(), 4.5f);
}

TEST_F(ActionsTest, StoppedActionCanRunAgain) {
    VisNode* n = node();
    RefPtr<Action> seq = Sequence::create({DelayTime::create(0.25f), call("x")});
    n->runAction(seq.get());
    steps(2, 0.125f);
    n->stopAllActions();
    // Starts again from nothing: these two frames show 0 and 0.125 s. Had the earlier 0.125 s been
    // kept, "x" would already fire here.
    n->runAction(seq.get());
    steps(2, 0.125f);
    EXPECT_EQ(log, "");
    dir().step(0.125f);
    EXPECT_EQ(log, "x;");

    // Running an action that runs already restarts it: it is stepped once a frame, not twice.
    Action* move = n->runAction(MoveBy::create(1, Vec2(100, 0)));
    steps(2, 0.25f);
    // The first run got to a quarter, x = 10 + 25 = 35. The restart moves on from there, and its
    // three frames show 0, 0.25 and 0.5, adding 50. Stepped twice a frame, it would get further.
    n->runAction(move);
    EXPECT_EQ(n->numberOfRunningActions(), 1u);
    steps(3, 0.25f);
    EXPECT_FLOAT_EQ(n->getPositionX(), 10 + 25 + 50);
}

TEST_F(ActionsTest, ActionsWaitForTheirNodeToEnter) {
    auto* n = createNode<VisNode>();
    n->setPosition(0, 0);
    // The node is in no scene yet, so the action is held and does not move on, however many frames
    // pass.
    n->runAction(MoveBy::create(1, Vec2(100, 0)));
    steps(4, 0.25f);
    EXPECT_EQ(n->getPositionX(), 0);
    scene->addChild(n);
    // The waiting frames do not count: the action begins with t = 0 now and stands at 0.5 after
    // three frames.
    steps(3, 0.25f);
    EXPECT_EQ(n->getPositionX(), 50);
}

TEST_F(ActionsTest, PausedNodeKeepsNewActionsPaused) {
    VisNode* n = node(Vec2(0, 0));
    // Paused before it has any action, so the state must belong to the node and be applied to
    // actions added later.
    n->pauseSchedulerAndActions();
    n->runAction(MoveBy::create(1, Vec2(100, 0)));
    steps(4, 0.25f);
    EXPECT_EQ(n->getPositionX(), 0);
    n->resumeSchedulerAndActions();
    // As with a late entry, the first frame after resuming shows t = 0 and the third 0.5.
    steps(3, 0.25f);
    EXPECT_EQ(n->getPositionX(), 50);
}

TEST_F(ActionsTest, ChildrenFollowTheSequenceClock) {
    // Alone, the custom action steps itself at double speed; inside a sequence it is driven by
    // update(t) and follows the sequence's clock.
    VisNode* alone = node(Vec2(0, 0));
    VisNode* inside = node(Vec2(0, 0));
    alone->runAction(DoubleMove::make(1, Vec2(100, 0)));
    inside->runAction(Sequence::create({DoubleMove::make(1, Vec2(100, 0)), DelayTime::create(1)}));
    steps(3, 0.25f);
    // The frames count as 0, 0.5 and 0.5 s, so the move is complete after half a second of real
    // time. The sequence is 2 s long; at 0.5 s its child stands at t = 0.5.
    EXPECT_EQ(alone->getPositionX(), 100);
    EXPECT_EQ(inside->getPositionX(), 50);
}

} // namespace

// Many nodes and actions, stopped in a scattered order between frames and during one: what is
// left keeps running, each node keeps its own actions, and tag look-ups, counts and pausing
// still find the right actions after the manager closes the gaps.
TEST_F(ActionsTest, BookkeepingSurvivesScatteredStops) {
    std::vector<VisNode*> nodes;
    for (int i = 0; i < 40; ++i)
        nodes.push_back(node(Vec2(0, 0)));
    // Tag 0 moves x by 8, tag 1 scales to 3, tag 2 turns by 90 degrees; each over 1 s.
    auto run = [](Node* n) {
        // runAction() returns the action it was given, so the tag can be set in the same
        // statement.
        n->runAction(MoveBy::create(1, Vec2(8, 0)))->setTag(0);
        n->runAction(ScaleTo::create(1, 3))->setTag(1);
        n->runAction(RotateBy::create(1, 90))->setTag(2);
    };
    for (VisNode* n : nodes)
        run(n);
    // Every third node from 0 loses all its actions and every third from 1 only its scaling, so
    // the gaps lie scattered through the manager's lists. The remaining third is left whole, apart
    // from nodes 5 and 8.
    for (int i = 0; i < 40; i += 3)
        nodes[size_t(i)]->stopAllActions();
    for (int i = 1; i < 40; i += 3)
        nodes[size_t(i)]->stopActionByTag(1);
    // One node's move is stopped from inside a frame, by another node's call-back.
    nodes[2]->runAction(Sequence::create(
        {DelayTime::create(0.25f), CallFunc::create([&] { nodes[5]->stopActionByTag(0); })}));
    // Paused before the first frame, so none of its three actions has begun; it is expected to
    // look just like the stopped nodes.
    nodes[8]->pauseSchedulerAndActions();
    steps(6, 0.25f); // 1 s after the first step
    for (int i = 0; i < 40; ++i) {
        Node* n = nodes[size_t(i)];
        // Nodes that never changed: the fully stopped ones, and node 8, which still has its
        // actions but is paused.
        bool all = i % 3 == 0 || i == 8;
        float x = all ? 0 : 8, scale = all || i % 3 == 1 ? 1 : 3, rot = all ? 0 : 90;
        // The call-back fires in the second frame, at 0.25 s, after the move has had its step in
        // that frame: 8 × 0.25 = 2. Node 5's scaling and turning are not touched and run to the
        // end.
        if (i == 5) x = 2; // its move ran a quarter of the way before the stop
        EXPECT_FLOAT_EQ(n->getPositionX(), x) << "node " << i;
        EXPECT_FLOAT_EQ(n->getScale(), scale) << "node " << i;
        EXPECT_FLOAT_EQ(n->getRotation(), rot) << "node " << i;
    }
    EXPECT_EQ(nodes[1]->numberOfRunningActions(), 0u);
    // Nothing finishes while paused, so all three are still held, and their tags must find them
    // although entries around them are gone.
    EXPECT_EQ(nodes[8]->numberOfRunningActions(), 3u);
    ASSERT_NE(nodes[8]->getActionByTag(2), nullptr);
    EXPECT_EQ(nodes[8]->getActionByTag(2)->getTag(), 2);
    EXPECT_EQ(nodes[4]->getActionByTag(1), nullptr);
    nodes[8]->resumeSchedulerAndActions();
    // Five frames show t = 0 to 1 in quarters, so the held actions run in full from their
    // beginning.
    steps(5, 0.25f);
    EXPECT_FLOAT_EQ(nodes[8]->getPositionX(), 8);
    EXPECT_FLOAT_EQ(nodes[8]->getRotation(), 90);
    // Everything finished and the manager is empty: a new action runs from a clean slate.
    run(nodes[0]);
    EXPECT_EQ(nodes[0]->numberOfRunningActions(), 3u);
    steps(5, 0.25f);
    // Node 0 was stopped before its first frame and stood at 0, so exactly one complete move gives
    // 8.
    EXPECT_FLOAT_EQ(nodes[0]->getPositionX(), 8);
}
