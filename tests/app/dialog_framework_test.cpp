// Dialogs: building from the layout, the back key handed over on both channels and given back
// in order, the registry's slots, the wait dialog on events 34 and 35, the exit confirmation.
#include "AppTestSupport.h"
#include "gui/DlgMng.h"
#include "gui/ExitConfirm.h"
#include "gui/WaitDlg.h"
#include "audio/AudioEngine.h"
#include "audio/NullAudioBackend.h"
#include "data/XmlDB.h"
#include "files/FileUtils.h"
#include "gui/GuiCallbacks.h"
#include "render/SpriteFrameCache.h"
#include <cstring>

namespace {

const std::string kAssets = std::string(BH_ASSETS_DIR) + "/";

// A screen that writes its back key into the log.
class Screen : public eng::Layer {
public:
    explicit Screen(std::string* log) : log_(log) {}
    void keyBackClicked() override { *log_ += "screen back;"; }

private:
    std::string* log_;
};

// A dialog built from whatever node the test hands in. It only borrows the node: DialogTest owns
// the document, and the next parse or TearDown frees it, so an older dialog must not read its
// layout after that.
class TestDialog : public Dialog {
public:
    explicit TestDialog(XmlNode layout) : layout_(layout) {}
    XmlNode xmlRoot() override { return layout_; }

private:
    XmlNode layout_;
};

// Puts a running screen under the dialogs and gathers two kinds of entries in one string, so their
// order can be compared: chosen log lines, and the back keys that reach the screen.
class DialogTest : public AppFrameTest {
protected:
    void SetUp() override {
        AppFrameTest::SetUp();
        savedPaths_ = eng::FileUtils::instance().getSearchPaths();
        eng::FileUtils::instance().setSearchPaths({kAssets});
        XmlDB::getInstance()->clear();
        eng::AudioEngine::instance().setBackendFactory(nullptr);
        // This sink replaces the one AppFrameTest installed, so log lines go to log and no longer
        // to steps. Only lines that start with one of the four prefixes are kept; the base
        // TearDown puts the earlier sink back.
        eng::setLogSink([this](const std::string& l) {
            for (const char* p : {"setKeypadEnabled", "INIT", "WaitDlg", "ExitConfirm"})
                if (l.rfind(p, 0) == 0) log += l + ";";
        });
        // A running screen for the dialogs to live in; its back key is on, as screens have it.
        eng::Scene* scene = eng::Scene::create();
        screen = new Screen(&log);
        screen->init();
        screen->setKeypadEnabled(true);
        scene->addChild(screen);
        // The scene holds the screen from here on, so the raw member pointer stays usable only
        // until the director is reset.
        screen->release();
        eng::Director::instance().runWithScene(scene);
        // A scene handed to runWithScene starts running at the next frame, so one step is needed
        // before the tests begin.
        eng::Director::instance().step(0.125f);
    }
    void TearDown() override {
        // The registry is shared by the whole process and retains its dialogs, so it lets go of
        // them before the document and the director's scene disappear.
        DlgMng::getInstance().clear();
        if (doc_) xml_free(doc_);
        eng::Director::reset();
        eng::AudioEngine::instance().end();
        eng::FileUtils::instance().setSearchPaths(savedPaths_);
        XmlDB::getInstance()->clear();
        AppFrameTest::TearDown();
    }
    // Frees the document of the previous call first: nodes taken from it are invalid afterwards. A
    // null doc_ means nothing has been parsed yet.
    XmlNode parse(const char* text) {
        if (doc_) xml_free(doc_);
        doc_ = xml_parse_buffer(text, std::strlen(text));
        return doc_;
    }
    // The caller gets an autoreleased dialog. Unless a parent, a registry slot or a retain holds
    // it, the next director step destroys it.
    TestDialog* dialog(XmlNode layout) {
        auto* d = new TestDialog(layout);
        EXPECT_TRUE(d->init());
        d->autorelease();
        return d;
    }
    eng::NullAudioBackend* audio() {
        return dynamic_cast<eng::NullAudioBackend*>(&eng::AudioEngine::instance().backend());
    }
    // Installs a view callback that logs, as a screen would have one.
    void screenViewCallback() {
        eng::Director::instance().setViewBackCallback({screen, [this] { log += "screen view back;"; }});
    }
    // Plays the part of the platform calling the view's callback. It runs a copy, because the
    // callback may hide a dialog and so replace the director's entry while it is still executing.
    void viewBack() {
        auto cb = eng::Director::instance().getViewBackCallback();
        if (cb.fn) cb.fn();
    }

    Screen* screen = nullptr;
    std::string log;
    XmlNode doc_ = nullptr;
    std::vector<std::string> savedPaths_;
};

// The file names carry no folder, so the test can see the build add "Images/" and "Sounds/". The
// last number of FadeColor is the backdrop's opacity.
const char* kDialog = R"(<Dlg>
  <Assets><Atlas>buttons.plist</Atlas></Assets>
  <FadeColor>10 20 30 128</FadeColor>
  <Images><Img tag="3"><File>star_on.png</File></Img></Images>
  <Labels><Label tag="4"><Font size="12">DejaVuSans</Font><Text>hi</Text></Label></Labels>
  <Sfx><Show>dlg_show.ogg</Show><Hide>dlg_hide.ogg</Hide></Sfx>
  <children><node tag="7" pos="1 1"/></children>
</Dlg>)";

} // namespace

TEST_F(DialogTest, BuildsFromItsLayoutHiddenWithBackdropAndSounds) {
    TestDialog* d = dialog(parse(kDialog));
    EXPECT_FALSE(d->isVisible());
    ASSERT_NE(d->getBackdrop(), nullptr);
    EXPECT_EQ(d->getBackdrop()->getZOrder(), Dialog::kBackdropZ);
    EXPECT_FLOAT_EQ(d->getBackdrop()->getScale(), 200);
    EXPECT_EQ(d->getBackdrop()->getColor(), eng::Color3B(10, 20, 30));
    EXPECT_EQ(d->getBackdrop()->getOpacity(), 128);
    EXPECT_NE(d->getChildByTag(3), nullptr);
    EXPECT_NE(d->getChildByTag(4), nullptr);
    EXPECT_NE(d->getChildByTag(7), nullptr);
    EXPECT_TRUE(eng::SpriteFrameCache::instance().spriteFrameByName("btn_normal.png"));
    // The atlas name with its folder is written back into the layout itself, so a second build
    // from the same node would meet the longer name.
    EXPECT_EQ(xml_txt_str(xml_child(xml_child(doc_, "Assets"), "Atlas")), "Images/buttons.plist");
    EXPECT_EQ(d->getShowSound(), "Sounds/dlg_show.ogg");
    EXPECT_EQ(d->getHideSound(), "Sounds/dlg_hide.ogg");
    // Building touches no keypad. The screen's own setKeypadEnabled in SetUp left no line either,
    // so the keypad lines in later tests come from the dialogs.
    EXPECT_EQ(log, "INIT FActory;");

    screen->addChild(d);
    // Drops the calls made so far, so that the positions found below belong to this show and hide.
    audio()->clearCalls();
    d->show();
    d->hide();
    std::string calls = audio()->callLog();
    size_t show = calls.find("Sounds/dlg_show.ogg once");
    size_t hide = calls.find("Sounds/dlg_hide.ogg once");
    ASSERT_NE(show, std::string::npos) << calls;
    ASSERT_NE(hide, std::string::npos) << calls;
    EXPECT_LT(show, hide);
}

TEST_F(DialogTest, NoBackdropWithoutFadeAlphaAndAMissingLayoutBuildsEmpty) {
    // Two ways to get no backdrop: a colour whose fourth number is 0, and no FadeColor at all.
    const char* layouts[] = {"<Dlg><FadeColor>255 0 0 0</FadeColor></Dlg>", "<Dlg/>"};
    for (const char* l : layouts) {
        SCOPED_TRACE(l);
        TestDialog* d = dialog(parse(l));
        EXPECT_EQ(d->getBackdrop(), nullptr);
        EXPECT_EQ(d->getChildrenCount(), 0u);
    }
    TestDialog* none = dialog(nullptr);
    EXPECT_EQ(none->getChildrenCount(), 0u);
    EXPECT_TRUE(none->getShowSound().empty());
    screen->addChild(none);
    none->show(); // no sound, no crash
    EXPECT_TRUE(none->isVisible());
}

// Follows both back-key channels through two nested dialogs: the keypad flags, which decide which
// layers the engine's key reaches, and the single view callback, which passes from the screen to A
// to B and back the same way.
TEST_F(DialogTest, StackedDialogsTakeTheBackKeyAndGiveItBackInOrder) {
    screenViewCallback();
    parse("<Dlg/>");
    TestDialog* a = dialog(doc_);
    TestDialog* b = dialog(doc_);
    screen->addChild(a);
    screen->addChild(b);
    log.clear();
    eng::Director& d = eng::Director::instance();
    // Writes one snapshot: the layers whose keypad is on, then the owner of the view callback.
    // "[AB view B]" means both dialogs have the keypad, the screen does not, and B would get the
    // view's callback.
    auto state = [&] {
        log += std::string("[") + (screen->isKeypadEnabled() ? "S" : "") + (a->isKeypadEnabled() ? "A" : "") +
               (b->isKeypadEnabled() ? "B" : "") + " view " +
               (d.getViewBackCallback().target == screen ? "S"
                : d.getViewBackCallback().target == a    ? "A"
                : d.getViewBackCallback().target == b    ? "B"
                                                         : "-") +
               "];";
    };
    state();
    a->show();
    state();
    d.handleBackKey(); // the engine delivers the key to enabled layers only: the dialogs ignore it
    b->show();
    state();
    d.handleBackKey();
    // Where the platform calls the view's callback, the key hides the top dialog only.
    viewBack();
    state();
    EXPECT_FALSE(b->isVisible());
    EXPECT_TRUE(a->isVisible());
    d.handleBackKey(); // B's hide gave the screen its key back
    a->hide();
    state();
    viewBack();
    // The two keys sent while a dialog covers the screen add nothing. B's hide already turns the
    // screen's keypad on although A is still open, hence "[SA view A]" and then "screen back;".
    // Hiding writes no keypad line.
    EXPECT_EQ(log, "[S view S];"
                   "setKeypadEnabled 1;[A view A];"
                   "setKeypadEnabled 1;[AB view B];"
                   "[SA view A];"
                   "screen back;"
                   "[S view S];"
                   "screen view back;");
}

TEST_F(DialogTest, ReverseHidesRepeatedShowsAndEarlyHidesEndWithTheScreensCallback) {
    parse("<Dlg/>");
    struct Case {
        const char* name;
        // One letter is one call, and a space matches none of them. "aaxb y" shows A twice, hides
        // it once, then shows and hides B. The second show must not record A as its own
        // predecessor, or that single hide would leave A's callback installed.
        const char* ops; // a/b: show A/B, x/y: hide A/B
    } cases[] = {{"reverse", "abyx"}, {"shown twice", "aaxb y"}, {"hide before show", "xab yx"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Installed anew for each case, so that a case does not depend on what the one before left
        // behind.
        screenViewCallback();
        TestDialog* a = dialog(doc_);
        TestDialog* b = dialog(doc_);
        screen->addChild(a);
        screen->addChild(b);
        for (const char* o = c.ops; *o; ++o) {
            if (*o == 'a') a->show();
            if (*o == 'b') b->show();
            if (*o == 'x') a->hide();
            if (*o == 'y') b->hide();
        }
        EXPECT_EQ(eng::Director::instance().getViewBackCallback().target, screen);
        a->removeFromParent();
        b->removeFromParent();
    }
}

TEST_F(DialogTest, ADialogWithoutParentLeavesKeypadsAloneAndOneDestroyedWhileShownRestoresTheCallback) {
    screenViewCallback();
    TestDialog* d = dialog(parse("<Dlg/>"));
    d->retain();
    log.clear();
    d->show();
    // With no parent there is no screen to take the keypad from, so the dialog leaves its own off
    // and logs 0. It takes the view callback all the same.
    EXPECT_EQ(log, "setKeypadEnabled 0;");
    EXPECT_FALSE(d->isKeypadEnabled());
    EXPECT_TRUE(screen->isKeypadEnabled());
    EXPECT_EQ(eng::Director::instance().getViewBackCallback().target, d);
    // Gives back the test's own reference; the pool's is the last one, so the dialog is destroyed
    // inside the next step while still shown. Its callback must not outlive it.
    d->release();
    eng::Director::instance().step(0.125f); // the pool lets it go
    EXPECT_EQ(eng::Director::instance().getViewBackCallback().target, screen);
}

TEST_F(DialogTest, RegistrySlotsRetainShowHideAndIgnoreEmptyOrUnknownSlots) {
    DlgMng& m = DlgMng::getInstance();
    parse("<Dlg/>");
    TestDialog* first = dialog(doc_);
    TestDialog* second = dialog(doc_);
    screen->addChild(first);
    screen->addChild(second);
    m.setDlg(first, DlgVictory);
    EXPECT_EQ(first->refCount(), 3u); // the pool, the screen, the slot
    m.setDlg(second, DlgVictory);
    // Replacing a slot's dialog releases the old one: 3 falls to 2, the pool and the screen.
    EXPECT_EQ(first->refCount(), 2u);
    EXPECT_EQ(m.getDialog(DlgVictory), second);
    EXPECT_FALSE(m.isShow(DlgVictory));
    m.show(DlgVictory);
    EXPECT_TRUE(m.isShow(DlgVictory));
    m.hide(DlgVictory);
    EXPECT_FALSE(m.isShow(DlgVictory));

    // Negative and very large ids go through the same calls as empty slots: nothing is shown or
    // hidden, and the answers are null and false.
    for (int id : {-1, int(DlgHud), 7, 10, int(DlgCount), 1000}) {
        SCOPED_TRACE(id);
        m.show(id);
        m.hide(id);
        EXPECT_EQ(m.getDialog(id), nullptr);
        EXPECT_FALSE(m.isShow(id));
    }
    m.setDlg(first, 99); // ignored
    // A null dialog empties the slot.
    m.setDlg(nullptr, DlgVictory);
    EXPECT_EQ(m.getDialog(DlgVictory), nullptr);
    m.showUpgradeMenu(nullptr); // nothing in slot 6
    m.hudRebuildValue();
}

TEST_F(DialogTest, WaitDialogShowsOnEvent34HidesOn35AndStopsBoth) {
    WaitDlg* w = WaitDlg::create();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->getContent(), nullptr);
    EXPECT_EQ(w->getContent()->getTag(), WaitDlg::kContentTag);
    EXPECT_NE(w->getBackdrop(), nullptr); // the layout's fade colour
    std::string heard;
    auto* before = listenTo(&heard, {EventShowWaitDialog}); // registered first: still hears it
    screen->addChild(w);
    auto* after = listenTo(&heard, {EventShowWaitDialog, EventHideWaitDialog, EventItemBought});
    (void)before;
    (void)after;
    // Entering the screen registers the dialog for its two events. It was created before the first
    // recorder but added after it, which places it between the two in the bus's order.
    EXPECT_EQ(EventMng::getInstance().registrationCount(w), 2u);

    for (int id : {EventShowWaitDialog, EventItemBought, EventHideWaitDialog}) {
        Event e = CreateEvent(id);
        SendEvent(&e);
        heard += std::string(w->isVisible() ? "shown" : "hidden") +
                 (w->getContent()->isVisible() ? "+" : "-") + ";";
    }
    // "show wait dialog" appears once, from the recorder ahead of the dialog; the later one hears
    // neither event 34 nor 35, because the dialog stops them. The purchase event passes through
    // and leaves the dialog shown.
    EXPECT_EQ(heard, "show wait dialog;shown+;item bought;shown+;hidden-;");

    w->removeFromParent();
    EXPECT_EQ(EventMng::getInstance().registrationCount(w), 0u);
    EXPECT_EQ(log, "WaitDlg::init;INIT FActory;setKeypadEnabled 1;WaitDlg::onExit;");
}

TEST_F(DialogTest, ExitConfirmNoHidesAndLeavesYesEndsTheGame) {
    eng::Director& d = eng::Director::instance();
    ExitConfirm* no = ExitConfirm::create();
    ASSERT_NE(no, nullptr);
    ASSERT_NE(no->getContent(), nullptr);
    screen->addChild(no, 32);
    no->show();
    EXPECT_TRUE(no->getContent()->isVisible());
    // A tap on its "No" button (at 624, 330): the dialog goes from inside the button's own
    // handler.
    eng::Vec2 view = d.convertToUI(eng::Vec2(624, 330));
    // Pressing alone does nothing. The button acts on release, and the dialog has left its parent
    // by the time handleTouch returns.
    d.handleTouch(eng::TouchPhase::Began, 1, view);
    EXPECT_EQ(no->getParent(), screen);
    d.handleTouch(eng::TouchPhase::Ended, 1, view);
    EXPECT_EQ(no->getParent(), nullptr);
    EXPECT_FALSE(no->getContent()->isVisible());
    EXPECT_TRUE(screen->isKeypadEnabled());
    // A frame after the tap lets the pool drop what was released inside the handler, and shows
    // that "No" does not end the game.
    d.step(0.125f);
    EXPECT_FALSE(d.hasEnded());

    ExitConfirm* yes = ExitConfirm::create();
    screen->addChild(yes, 32);
    yes->show();
    // Asks for the backend so that one exists; otherwise the hasBackend check after the "Yes"
    // handler would pass without proving that the handler shut audio down.
    eng::AudioEngine::instance().backend();
    // Through the name the layout gives its button.
    eng::MenuHandler cbYes = GuiCallbacks::resolve(yes, "cbYes:");
    ASSERT_TRUE(cbYes);
    cbYes(yes);
    EXPECT_FALSE(eng::AudioEngine::instance().hasBackend());
    d.step(0.125f);
    EXPECT_TRUE(d.hasEnded());
    EXPECT_EQ(log.find("ExitConfirm::init;"), 0u);
}
