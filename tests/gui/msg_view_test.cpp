// The message view: boards arriving one after another from events 107 and 20, the shifts of
// the boards already shown, the board's fade and removal, and messages from XML.
#include "MsgTestSupport.h"
#include "gui/MsgBoard.h"
#include "gui/MsgData.h"
#include "gui/MsgView.h"
#include "text/LabelTTF.h"

using eng::Vec2;

namespace {

// Stands in for an achievement; it travels as the event's sender, whereas message events carry
// their MsgData as the payload.
class FakeAchieve : public eng::Ref, public AchieveMsgSource {
public:
    FakeAchieve(std::string name, std::string icon) : name_(std::move(name)), icon_(std::move(icon)) {}
    std::string msgName() const override { return name_; }
    std::string msgIcon() const override { return icon_; }

private:
    std::string name_, icon_;
};

// A board covers the 400 points from Start to Finish in 0.5 s, four frames of 1/8 s. The 10 s
// delay keeps fading out of the arrival tests, the longest of which runs 16 frames, or 2 s.
const char* kView = "<MsgView><Offset>52</Offset><Start>1000 600</Start><Finish>600 600</Finish>"
                    "<Time>0.5</Time><Sfx>msg.ogg</Sfx>"
                    "<Board><Delay>10</Delay><FadeTime>1</FadeTime><Icon pos='-100 0'/>"
                    "<Bkg><File>progress_bkg.png</File></Bkg>"
                    "<Desc pos='10 0'><Font size='16'>DejaVuSans</Font><Text align='left'/></Desc>"
                    "</Board></MsgView>";

std::string textOf(eng::Node* board) {
    auto* l = board ? dynamic_cast<eng::LabelTTF*>(board->getChildByTag(MsgBoard::kTextTag)) : nullptr;
    return l ? l->getString() : "<none>";
}

void earn(FakeAchieve* a) {
    Event e = CreateEvent(EventAchievementEarned, a);
    SendEvent(&e);
}

// Counts the entries that begin with "play ", so other calls in the backend's log, such as loading
// a sound, do not add to it.
int plays() {
    int n = 0;
    for (const std::string& c : MsgTest::backend().calls())
        n += c.compare(0, 5, "play ") == 0;
    return n;
}

} // namespace

TEST_F(MsgTest, ThreeAchievementsAtOnceArriveOneAfterAnother) {
    eng::Scene* scene = startScene();
    MsgView* view = MsgView::create(parse(kView));
    scene->addChild(view);
    EXPECT_EQ("Achievement unlocked: %s", view->achieveFormat());

    eng::RefPtr<FakeAchieve> a(eng::autoreleased(new FakeAchieve("First blood", "Images/star_on.png")));
    eng::RefPtr<FakeAchieve> b(eng::autoreleased(new FakeAchieve("Builder", "")));
    eng::RefPtr<FakeAchieve> c(eng::autoreleased(new FakeAchieve("", "")));
    earn(a.get());
    earn(b.get());
    earn(c.get());
    // The first board goes up as soon as its event is sent, while the other two wait. The single
    // sound shows that it belongs to a board appearing, not to a message being queued.
    EXPECT_EQ(1u, view->getChildrenCount());
    EXPECT_EQ(2u, view->queued());
    EXPECT_EQ(1, plays());

    // Frame by frame (1/8 s): when a board is added and when the view is free again. A move
    // started outside a frame shows its start on the first one, so each arrival takes 5.
    std::string log;
    size_t boards = 1;
    // The first arrival ends on frame 5 and the next board is added in that same frame. Its move
    // then needs four more frames, so the later events fall on frames 9 and 13.
    for (int f = 1; f <= 16; ++f) {
        // Read before the step, so that "free" is logged only on the frame where the view stops
        // being busy.
        bool wasBusy = view->isBusy();
        dir().step(0.125f);
        if (view->getChildrenCount() != boards) {
            boards = view->getChildrenCount();
            log += "f" + std::to_string(f) + ":" + std::to_string(boards) + ";";
        }
        if (wasBusy && !view->isBusy()) log += "f" + std::to_string(f) + ":free;";
    }
    EXPECT_EQ("f5:2;f9:3;f13:free;", log);
    EXPECT_EQ(3, plays());

    const auto& kids = view->getChildren();
    ASSERT_EQ(3u, kids.size());
    // Each later arrival pushes the boards already shown down by the offset of 52. The first board
    // has seen two arrivals, hence 104; the second has seen one.
    EXPECT_EQ(Vec2(600, 600 - 104), kids[0]->getPosition()); // the oldest goes lowest
    EXPECT_EQ(Vec2(600, 600 - 52), kids[1]->getPosition());
    EXPECT_EQ(Vec2(600, 600), kids[2]->getPosition());
    EXPECT_EQ("Achievement unlocked: First blood", textOf(kids[0]));
    EXPECT_EQ("Achievement unlocked: Builder", textOf(kids[1]));
    EXPECT_EQ("", textOf(kids[2])); // no name: the name alone
    EXPECT_NE(nullptr, kids[0]->getChildByTag(MsgBoard::kIconTag));
    EXPECT_EQ(nullptr, kids[1]->getChildByTag(MsgBoard::kIconTag)); // empty icon name
    EXPECT_NE(nullptr, kids[1]->getChildByTag(MsgBoard::kBkgTag));
}

// showMsg puts its board up even while another is still arriving, so a shift can be overtaken by
// the next one. The new shift must aim at the final place, 600 - 2 * 52 = 496, not at 52 below
// wherever the board happens to be.
TEST_F(MsgTest, AShowDuringAShiftReplacesIt) {
    eng::Scene* scene = startScene();
    MsgView* view = MsgView::create(parse(kView));
    scene->addChild(view);
    view->showMsg(MsgData::create("one", ""));
    for (int f = 0; f < 5; ++f)
        dir().step(0.125f);
    view->showMsg(MsgData::create("two", "")); // one starts its shift to 548
    dir().step(0.125f);
    dir().step(0.125f);
    // A height strictly between 600 and 548 proves that the first shift is still under way when
    // the third message comes.
    float mid = view->getChildren()[0]->getPositionY();
    EXPECT_LT(mid, 600.f);
    EXPECT_GT(mid, 548.f);
    view->showMsg(MsgData::create("three", ""));                     // replaces it: now to 496
    // A third running action would be the old shift, still pulling the board towards 548.
    EXPECT_EQ(2u, view->getChildren()[0]->numberOfRunningActions()); // one shift and its fade
    for (int f = 0; f < 5; ++f)
        dir().step(0.125f);
    EXPECT_EQ(Vec2(600, 496), view->getChildren()[0]->getPosition());
    EXPECT_EQ(Vec2(600, 548), view->getChildren()[1]->getPosition());
}

TEST_F(MsgTest, WaveMessagesFromEvent20AndFromXml) {
    eng::Scene* scene = startScene();
    MsgView* view = MsgView::create(parse(kView));
    scene->addChild(view);

    // With alias='true' the text is a string key, so "achievements" comes out as the string stored
    // under it; without the attribute the text is used as written.
    eng::RefPtr<MsgData> keyed(
        MsgData::create(parse("<Message><Text alias='true'>achievements</Text></Message>")));
    EXPECT_EQ("Achievements", keyed->txt());
    EXPECT_EQ("", keyed->icon());
    eng::RefPtr<MsgData> plain(
        MsgData::create(parse("<Message><Text>Flyers ahead</Text><Icon>x.png</Icon></Message>")));
    EXPECT_EQ("Flyers ahead", plain->txt());
    EXPECT_EQ("x.png", plain->icon());
    // A message with no Text element gets a fixed placeholder instead of an empty string.
    EXPECT_EQ("+++ :) +++", MsgData::create(parse("<Message/>"))->txt());

    Event e = CreateEvent(EventShowMessage, nullptr, keyed.get());
    SendEvent(&e);
    Event f = CreateEvent(EventShowMessage, nullptr, plain.get());
    SendEvent(&f);
    EXPECT_EQ("Achievements", textOf(view->getChildren()[0]));
    // The first message is still arriving, so the second waits, just as achievements do.
    EXPECT_EQ(1u, view->queued());
    EXPECT_EQ(nullptr, view->getChildren()[0]->getChildByTag(MsgBoard::kIconTag));

    // Off the screen it hears nothing.
    view->removeFromParent();
    EXPECT_EQ(0u, EventMng::getInstance().registrationCount(view));
}

// The board sits in a plain node here, which shows that it times its fade and leaves its parent
// without help from a MsgView.
TEST_F(MsgTest, ABoardWaitsFadesWithItsPartsAndRemovesItself) {
    eng::Scene* scene = startScene();
    XmlNode board = parse("<Board><Delay>0.5</Delay><FadeTime>0.25</FadeTime>"
                          "<Bkg><File>progress_bkg.png</File></Bkg>"
                          "<Desc><Font size='16'>DejaVuSans</Font><Text/></Desc></Board>");
    MsgBoard* b = MsgBoard::newFromAchieve(MsgData::create("hi", "Images/star_on.png"), board);
    // Building the board writes the full image path back into the caller's XML node, so the layout
    // passed in is changed.
    EXPECT_EQ("Images/progress_bkg.png", xml_txt_str(xml_child(xml_child(board, "Bkg"), "File")));
    eng::Node* host = eng::Node::create();
    scene->addChild(host);
    host->addChild(b);
    // Holds the board past its own removal, so that b stays valid to the end of the test.
    eng::RefPtr<MsgBoard> keep(b);
    // Elapsed board time after frame k is (k - 1) / 8: fading from 0.5, gone at 0.75.
    for (int f = 1; f <= 5; ++f)
        dir().step(0.125f);
    // After frame 5 exactly 0.5 s of delay has passed, so the fade has not yet taken anything off.
    EXPECT_EQ(255, b->getOpacity());
    // Frame 6 stands at 0.625 s, halfway through the 0.25 s fade: opacity is near 127, and the
    // bounds leave room for rounding.
    dir().step(0.125f);
    EXPECT_GT(b->getOpacity(), 100);
    EXPECT_LT(b->getOpacity(), 155);
    for (int tag : {MsgBoard::kIconTag, MsgBoard::kBkgTag, MsgBoard::kTextTag}) {
        auto* part = dynamic_cast<eng::RGBAProtocol*>(b->getChildByTag(tag));
        ASSERT_NE(nullptr, part) << tag;
        // The parts must carry the board's own opacity, or the icon, background and text would
        // stay solid while the board fades.
        EXPECT_EQ(b->getOpacity(), part->getOpacity()) << tag;
    }
    EXPECT_EQ(1u, host->getChildrenCount());
    dir().step(0.125f);
    EXPECT_EQ(0u, host->getChildrenCount());
}

// With no argument the view and the board take their layout from the game's own data, so a change
// to that layout has to be matched by the numbers here.
TEST_F(MsgTest, TheShippedLayout) {
    MsgView* view = MsgView::create();
    EXPECT_EQ(96.f, view->offset());
    EXPECT_EQ(Vec2(272, 335), view->finishPoint());
    EXPECT_EQ("Sounds/msg.ogg", view->sfx());
    // The sound is already loaded once the view exists, before any board is shown. The backend is
    // asked by full path, while sfx() gives the relative one.
    EXPECT_TRUE(backend().isLoaded(eng::FileUtils::instance().fullPathForFilename("Sounds/msg.ogg")));
    MsgBoard* b = MsgBoard::newFromAchieve(MsgData::create("Welcome", ""));
    EXPECT_EQ(2.f, b->delay());
    EXPECT_EQ("Welcome", textOf(b));
    EXPECT_NE(nullptr, b->getChildByTag(MsgBoard::kBkgTag));
}

// Only the finish moves down, by the height above 1000; the start keeps the configured 600. Frame
// and design size are set alike so that points and pixels agree.
TEST_F(MsgTest, OnAWindowHigherThan1000TheFinishIsLowered) {
    dir().setFrameSize(eng::Size(1600, 1200));
    dir().setDesignResolutionSize(1600, 1200);
    MsgView* view = MsgView::create(parse(kView));
    EXPECT_EQ(Vec2(600, 400), view->finishPoint()); // 600 - (1200 - 1000)
    EXPECT_EQ(Vec2(1000, 600), view->startPoint());
}
