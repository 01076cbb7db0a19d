/*
 * Checks the GUI widgets by building them in code or from small XML layouts, driving them with
 * frames, touches or direct calls, and reading back their state. The fixture opens a scene and
 * writes one plain image, from which the tests cut sprites of the sizes they need. Animated
 * widgets are added to that scene so that stepping the director advances their actions. Audio
 * backend, font rasterizer and sprite frames are shared by the whole process, so a test that
 * replaces the backend or the rasterizer, or adds a frame under an image's name, puts things back
 * at its end.
 */
#include "GuiTest.h"
#include "audio/AudioEngine.h"
#include "audio/NullAudioBackend.h"
#include "data/FS.h"
#include "support/RecordingRenderer.h"
#include "gui/Buttons.h"
#include "gui/GuiFactory.h"
#include "gui/GuiXml.h"
#include "gui/Label.h"
#include "gui/UIMenu.h"
#include "gui/Widgets.h"
#include "text/FontRasterizer.h"

using namespace eng;

namespace {

class Widgets : public GuiTest {
protected:
    // The base set-up comes first because the scene and the image writer used here belong to it.
    void SetUp() override {
        GuiTest::SetUp();
        scene_ = startScene();
        writePng("Images/solid.png", 64, 16);
    }
    // The sprite takes its size from the rectangle, not from the 64 by 16 image, so callers may
    // ask for 200 by 10 and get a widget part of that size.
    eng::Sprite* solid(float w = 64, float h = 16) {
        return eng::Sprite::create("Images/solid.png", Rect(0, 0, w, h));
    }
    Scene* scene_ = nullptr;
};

TEST_F(Widgets, PressScaleGrowsShrinksAndKeepsTheRestingScale) {
    UIScaleButton* b = UIScaleButton::itemWithNormalSprite(solid(), solid(), nullptr, nullptr, nullptr);
    ASSERT_NE(dynamic_cast<UIScaleLabelButton*>(b), nullptr); // a label button without a face
    EXPECT_EQ(b->scaleFactor(), 1.2f);
    EXPECT_EQ(b->scaleTime(), 0.1f);
    // Growing by 0.5 over 0.25 s puts a 0.125 s step exactly halfway, at 1.25.
    b->setScaleFactor(1.5f);
    b->setScaleTime(0.25f);
    scene_->addChild(b);
    // Each row is an event or a time step and the scale after it. The second press comes while the
    // button is still shrinking at 1.25: it grows from there over the full 0.25 s, so half the
    // time gives 1.375. Activating in mid-press drops the scale to 1 at once, and the next step
    // shows that no action is left to change it.
    struct Step {
        const char* event;
        float scale;
    } steps[] = {
        {"press", 1},     {"0.125", 1.25f},  {"0.125", 1.5f}, {"release", 1.5f}, {"0.125", 1.25f},
        {"press", 1.25f}, {"0.125", 1.375f}, {"0.125", 1.5f}, {"release", 1.5f}, {"0.25", 1},
        {"press", 1},     {"0.125", 1.25f},  {"activate", 1}, {"0.125", 1},
    };
    for (auto& s : steps) {
        std::string e = s.event;
        if (e == "press")
            b->selected();
        else if (e == "release")
            b->unselected();
        else if (e == "activate")
            b->activate();
        else {
            step(0); // the first tick of a new action uses no time
            step(std::stof(e));
        }
        EXPECT_FLOAT_EQ(b->getScale(), s.scale) << "after " << e;
        // The resting scale must stay 1 even when a press starts at 1.25; taking the current scale
        // as the resting one would make the button creep larger with each quick press.
        EXPECT_EQ(b->getOriginalScale(), 1) << "after " << e;
    }
    EXPECT_EQ(b->numberOfRunningActions(), 0u);

    b->unselected();
    // Removes the shrink that unselected may have started, so the lookup by tag below can only
    // find an action begun by pressing the disabled button.
    b->stopAllActions();
    b->setEnabled(false);
    b->selected();
    EXPECT_FALSE(b->isSelected());
    EXPECT_EQ(b->getActionByTag(kPressScaleActionTag), nullptr);
}

TEST_F(Widgets, LabelFaceFollowsTheButtonState) {
    UIScaleLabelButton* b =
        UIScaleLabelButton::itemWithNormalSprite(solid(), nullptr, nullptr, nullptr, nullptr);
    Label* l = Label::create("Go", "DejaVuSans", 12);
    // Offset and selected colour are set before there is a label, so setLabel has to apply the
    // stored offset, and a later press the stored colour.
    b->setLabelOffset(Vec2(5, 6));
    b->setSelectedColor(Color4B(255, 255, 0, 200));
    b->setLabel(l);
    EXPECT_EQ(l->getParent(), b);
    EXPECT_EQ(l->getZOrder(), 10);
    EXPECT_EQ(l->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(l->getPosition(), Vec2(5, 6));
    // Reads the label anew on each call, giving red, green, blue and opacity as one string to
    // compare.
    auto face = [&] {
        return std::to_string(l->getColor().r) + "," + std::to_string(l->getColor().g) + "," +
               std::to_string(l->getColor().b) + "," + std::to_string(l->getOpacity());
    };
    EXPECT_EQ(face(), "255,255,255,255");
    b->selected();
    EXPECT_EQ(face(), "255,255,0,200");
    b->unselected();
    b->stopAllActions();
    b->setEnabled(false);
    // The disabled state has its own dark colour and full opacity; enabling the button again
    // brings back the normal face.
    EXPECT_EQ(face(), "64,64,64,255");
    b->setEnabled(true);
    EXPECT_EQ(face(), "255,255,255,255");
    Label* other = Label::create("Stop", "DejaVuSans", 12);
    b->setLabel(other);
    // Setting another label detaches the former one, and setString then reaches the new label
    // only.
    EXPECT_EQ(l->getParent(), nullptr);
    b->setString("Halt");
    EXPECT_EQ(other->getString(), "Halt");
}

TEST_F(Widgets, ClickSoundOnlyWhenEnabled) {
    // The factory has to be in place before backend() is called below: the static_cast there is
    // valid only because this factory makes a NullAudioBackend.
    AudioEngine::instance().setBackendFactory([] { return std::make_unique<NullAudioBackend>(); });
    ::mkdir((dir_ + "Sounds").c_str(), 0755);
    std::string cp = "cp '" BH_FIXTURES_DIR "/audio/tone.ogg' '" + dir_ + "Sounds/click.ogg'";
    ASSERT_EQ(std::system(cp.c_str()), 0);
    auto& rec = static_cast<NullAudioBackend&>(AudioEngine::instance().backend());
    std::string calls;
    Button* b =
        Button::itemWithNormalSprite(solid(), nullptr, nullptr, nullptr, [&](Ref*) { calls += "handler;"; });
    b->setSfx("click.ogg");
    // Button adds the Sounds/ folder to the name, while the toggle further down keeps the name
    // exactly as given.
    EXPECT_EQ(b->sfx(), "Sounds/click.ogg");
    b->activate();
    b->setEnabled(false);
    // A disabled button runs neither its handler nor its sound, so both counts stay at one.
    b->activate();
    EXPECT_EQ(calls, "handler;");
    size_t plays = 0;
    // Requiring both the "play " prefix and the file name leaves out the call that merely loads
    // the sound.
    for (const std::string& c : rec.calls())
        plays += c.rfind("play ", 0) == 0 && c.find("Sounds/click.ogg") != std::string::npos;
    EXPECT_EQ(plays, 1u) << rec.callLog();
    EXPECT_TRUE(rec.isLoaded(dir_ + "Sounds/click.ogg") || rec.isLoaded("Sounds/click.ogg")) << rec.callLog();
    ButtonToggle* t = UIScaleToggleButton::createWithTarget(
        nullptr, [&](Ref*) { calls += "toggle;"; },
        {MenuItemSprite::create(solid(), solid()), MenuItemSprite::create(solid(), solid())});
    t->setSfx("x.ogg");
    EXPECT_EQ(t->sfx(), "x.ogg"); // kept as given
    t->activate();
    EXPECT_EQ(static_cast<MenuItemToggle*>(t)->getSelectedIndex(), 1u);
    EXPECT_EQ(calls, "handler;toggle;");
    // Takes the recording factory away again, so that later tests do not inherit it.
    AudioEngine::instance().setBackendFactory(nullptr);
}

TEST_F(Widgets, SliderFollowsTouches) {
    std::vector<float> values;
    Slider* s = Slider::create(
        nullptr, [&](Ref* sender) { values.push_back(static_cast<Slider*>(sender)->getValue()); });
    s->setBkg(solid(200, 10));
    s->setNormalThumb(solid(20, 30));
    s->setBorderLeft(10);
    s->setBorderRight(10);
    EXPECT_EQ(s->getContentSize(), Size(200, 30));
    // The thumb's travel is the track less both borders and the thumb's own width: 200 - 10 - 10 -
    // 20 = 160.
    EXPECT_EQ(s->length(), 160);
    UIMenu* menu = UIMenu::create();
    s->setPosition(400, 300); // spans x 300..500, y 285..315
    menu->addChild(s);
    scene_->addChild(menu);
    auto touch = [](TouchPhase ph, float x, float y) {
        // Touches count y downwards from the top of the 768-point window, while the test's
        // coordinates count it upwards.
        Director::instance().handleTouch(ph, 1, Vec2(x, 768 - y));
    };
    // The value follows the thumb's centre, which runs from local x 20 to 180, and the thumb
    // position is its left edge. At x 340 the local x is 40, so the value is (40 - 20) / 160 =
    // 0.125 and the left edge is 10 + 0.125 * 160 = 30.
    struct Case {
        TouchPhase phase;
        float x;
        float value, thumb;
    } cases[] = {
        {TouchPhase::Began, 400, 0.5f, 90},                                     // local x 100
        {TouchPhase::Moved, 400, 0.5f, 90},                                     // the same value: no call
        {TouchPhase::Moved, 340, 0.125f, 30}, {TouchPhase::Moved, 305, 0, 10},  // before the travel: clamped
        {TouchPhase::Moved, 495, 1, 170},     {TouchPhase::Moved, 600, 1, 170}, // off the slider: not fed
        {TouchPhase::Ended, 600, 1, 170},
    };
    for (auto& c : cases) {
        touch(c.phase, c.x, 300);
        EXPECT_FLOAT_EQ(s->getValue(), c.value) << c.x;
        EXPECT_FLOAT_EQ(s->getThumbPosition(), c.thumb) << c.x;
    }
    // Seven touches give four calls, because the callback runs only when the value changes.
    std::vector<float> expected = {0.5f, 0.125f, 0, 1};
    EXPECT_EQ(values, expected);
    s->setValue(7);
    EXPECT_EQ(s->getValue(), 1);
}

TEST_F(Widgets, SliderFromLayoutAndItsThumbs) {
    XmlNode e = parse("<Slider size='240 40' border='5' offsetY='3' horizontal='false'><Bkg>solid.png</Bkg>"
                      "<Thumb><Normal rect='0 0 20 20'/><Disabled rect='0 0 10 10'/></Thumb></Slider>");
    Slider* s = SliderFromXml(e, nullptr, nullptr);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(xml_txt_str(xml_child(e, "Bkg")), "Images/solid.png");
    EXPECT_FALSE(s->isHorizontal());
    EXPECT_EQ(s->getContentSize(), Size(240, 40));
    // A vertical slider measures its travel along the height: 40, less the thumb's 20 and twice
    // the border of 5, leaves 10.
    EXPECT_EQ(s->length(), 40 - 20 - 10);
    EXPECT_EQ(s->getOffsetY(), 3);
    EXPECT_EQ(s->currentThumb(), s->getNormalThumb());
    s->setEnabled(false);
    EXPECT_EQ(s->currentThumb(), s->getDisabledThumb());
    // A layout without a normal thumb gives no slider at all, so callers have to expect null.
    EXPECT_EQ(SliderFromXml(parse("<Slider><Bkg>solid.png</Bkg></Slider>"), nullptr, nullptr), nullptr);

    // A sprite frame of the same name changes nothing: the track is the file in Images/.
    Texture2D* t = TextureCache::instance().addImage("Images/solid.png");
    ASSERT_NE(t, nullptr);
    // The frame is 8 by 8 and shares the file's name, so a lookup that preferred frames would
    // leave the track's name without its folder.
    SpriteFrameCache::instance().addSpriteFrame(SpriteFrame::create(t, Rect(0, 0, 8, 8)), "solid.png");
    XmlNode framed = parse("<Slider><Bkg>solid.png</Bkg><Thumb><Normal rect='0 0 20 20'/></Thumb></Slider>");
    ASSERT_NE(SliderFromXml(framed, nullptr, nullptr), nullptr);
    EXPECT_EQ(xml_txt_str(xml_child(framed, "Bkg")), "Images/solid.png");
    SpriteFrameCache::instance().removeSpriteFrameByName("solid.png");
}

TEST_F(Widgets, ProgressBarGeometry) {
    // The bar's attribute is spelled horisontal and the slider's horizontal; layouts must use each
    // as it stands. Without a color attribute the background is red and the bar green.
    ProgressBar* h = ProgressBar::create(parse("<B><Bkg rect='0 0 200 20'/><Bar rect='0 0 200 20'/></B>"));
    ProgressBar* v =
        ProgressBar::create(parse("<B horisontal='false'><Bar rect='0 0 10 80' color='1 2 3'/></B>"));
    ASSERT_TRUE(h && v);
    EXPECT_EQ(h->getBkg()->getColor(), Color3B(255, 0, 0));
    EXPECT_EQ(h->getBar()->getColor(), Color3B(0, 255, 0));
    EXPECT_EQ(v->getBar()->getColor(), Color3B(1, 2, 3));
    EXPECT_EQ(v->getBkg(), nullptr);
    // The bar is cut to the percentage and moved so that its starting edge stays put. At 25
    // percent the 200-wide bar is 50 wide with its centre at (50 - 200) / 2 = -75; the 80-high one
    // is 20 high at -30, its lower edge still at -40.
    struct Case {
        double min, max, val;
        double percent;
        float hWidth, hX, vHeight, vY;
    } cases[] = {
        {0, 200, 50, 25, 50, -75, 20, -30},     {0, 200, 500, 100, 200, 0, 80, 0}, // clamped to the maximum
        {100, 200, 150, 50, 100, -50, 40, -20}, {0, 200, -5, 0, 0, -100, 0, -40},
        {0, 0, 0, 0, 0, -100, 0, -40}, // an empty range
    };
    for (auto& c : cases) {
        // The value is set last, once the row's range is in place, so clamping never depends on
        // the range left by the row before.
        for (ProgressBar* b : {h, v}) {
            b->setMinVal(c.min);
            b->setMaxVal(c.max);
            b->setVal(c.val);
        }
        EXPECT_DOUBLE_EQ(h->getValInPercent(), c.percent) << c.val;
        EXPECT_FLOAT_EQ(h->getBar()->getTextureRect().size.width, c.hWidth) << c.val;
        EXPECT_EQ(h->getBar()->getTextureRect().size.height, 20);
        EXPECT_FLOAT_EQ(h->getBar()->getPositionX(), c.hX) << c.val;
        EXPECT_FLOAT_EQ(v->getBar()->getTextureRect().size.height, c.vHeight) << c.val;
        EXPECT_FLOAT_EQ(v->getBar()->getPositionY(), c.vY) << c.val;
    }
    h->setOpacity(9);
    EXPECT_EQ(h->getBkg()->getOpacity(), 9);
    EXPECT_EQ(h->getBar()->getOpacity(), 9);
}

TEST_F(Widgets, StarShowsOneImage) {
    writePng("Images/on.png", 8, 8);
    XmlNode e = parse("<Star><Off><File>solid.png</File></Off><On><File>on.png</File></On></Star>");
    Star* s = Star::create(e);
    ASSERT_TRUE(s && s->getOn() && s->getOff());
    EXPECT_EQ(xml_txt_str(xml_child(xml_child(e, "On"), "File")), "Images/on.png");
    EXPECT_EQ(s->getOn()->getContentSize(), Size(8, 8));
    // Joins both flags, so two visible images would read "onoff" and none would read as an empty
    // string; either fails the checks.
    auto state = [&] {
        return std::string(s->getOn()->isVisible() ? "on" : "") + (s->getOff()->isVisible() ? "off" : "");
    };
    EXPECT_EQ(state(), "off");
    s->on();
    EXPECT_EQ(state(), "on");
    s->off();
    EXPECT_EQ(state(), "off");
}

TEST_F(Widgets, MarkPlaysTheAllowAnimationOnceThenHides) {
    // A "game" document of our own in the package folder, scrambled as the packer writes it.
    std::string doc = "<game><Mark><AllowAnimation frames='allow_' delay='0.25'/></Mark></game>";
    // The document is xored in place only when the package suffix is .dat; with another suffix it
    // is written as plain text.
    if (std::string(FS::suffix()) == ".dat") FS::xorData(&doc[0], doc.size());
    ::mkdir((dir_ + "Xml").c_str(), 0755);
    FILE* f = std::fopen((dir_ + "Xml/game" + FS::suffix()).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(doc.data(), 1, doc.size(), f);
    std::fclose(f);
    // Documents already read are dropped, so that Mark reads the "game" file just written and not
    // an earlier copy.
    XmlDB::getInstance()->clear();
    Texture2D* t = TextureCache::instance().addImage("Images/solid.png");
    // The names become allow_00.png and allow_01.png, matching the layout's prefix. The frames lie
    // at x 0 and 8, so dividing the origin by 8 below gives the frame's index.
    for (int i = 0; i < 2; ++i)
        SpriteFrameCache::instance().addSpriteFrame(SpriteFrame::create(t, Rect(float(i) * 8, 0, 8, 8)),
                                                    "allow_0" + std::to_string(i) + ".png");
    Mark* m = Mark::create();
    ASSERT_NE(m, nullptr);
    ASSERT_NE(m->getAllowAnimation(), nullptr);
    EXPECT_EQ(m->getAllowAnimation()->frameCount(), 2u);
    EXPECT_FALSE(m->isVisible());
    scene_->addChild(m);
    m->playAllow(Vec2(30, 40));
    EXPECT_TRUE(m->isVisible());
    EXPECT_EQ(m->getPosition(), Vec2(30, 40));
    std::string seen;
    // The first step only starts the action, so the five steps stand at 0, 0.125, 0.25, 0.375 and
    // 0.5 s. With 0.25 s a frame that shows 0, 0, 1, 1 and then the hidden mark.
    for (int i = 0; i < 5; ++i) {
        step(0.125f);
        seen += m->isVisible() ? char('0' + int(m->getTextureRect().origin.x / 8)) : '-';
    }
    EXPECT_EQ(seen, "0011-");
}

// The null metric's sizes with real pixels, so that labels draw.
struct PixelRasterizer : NullFontMetric {
    TextBitmap rasterize(const TextRequest& req) override {
        TextBitmap b = NullFontMetric::rasterize(req);
        // Four bytes of 255 per pixel make every glyph solid white at the size the null metric
        // chose.
        b.rgba.assign(size_t(b.width) * size_t(b.height) * 4, 255);
        return b;
    }
};

TEST_F(Widgets, LabelShadowDrawsFirstInBlack) {
    PixelRasterizer raster;
    // The rasterizer is a local object, so the former one is kept to be put back before this one
    // goes out of scope.
    FontRasterizer* previous = setFontRasterizer(&raster);
    // The shadow has half the label's opacity, rounded down but at least 8: 255 gives 127 and 18
    // gives 9, while 10 would give 5 and is raised to 8.
    struct Case {
        uint8_t opacity, shadowAlpha;
    } cases[] = {{10, 8}, {255, 127}, {16, 8}, {18, 9}};
    for (auto& c : cases) {
        RecordingRenderer r;
        Label* l = Label::create("Hi", "DejaVuSans", 10);
        l->setColor(Color3B(200, 100, 50));
        l->setOpacity(c.opacity);
        l->setShadowOffset(Vec2(2, -2));
        l->draw(r, Affine::identity());
        // The assertion stops the test before the two draws are indexed; the shadow has to come
        // first so that the face covers it.
        ASSERT_EQ(r.draws.size(), 2u);
        const Vertex& shadow = r.draws[0].vertices[0];
        const Vertex& face = r.draws[1].vertices[0];
        EXPECT_EQ(shadow.color, Color4B(0, 0, 0, c.shadowAlpha)) << int(c.opacity);
        EXPECT_EQ(face.color, Color4B(200, 100, 50, c.opacity));
        EXPECT_EQ(shadow.pos - face.pos, Vec2(2, -2));
        EXPECT_EQ(l->getColor(), Color3B(200, 100, 50)); // restored
        // With no offset there is no shadow, so after clearing the recorder only the face is
        // drawn.
        l->setShadowOffset(Vec2());
        r.clearDraws();
        l->draw(r, Affine::identity());
        EXPECT_EQ(r.draws.size(), 1u);
    }
    setFontRasterizer(previous);
}

TEST_F(Widgets, ModalMenuTakesTouchesOffItsItems) {
    std::string log;
    UIMenu* plain = UIMenu::create();
    ModalMenu* modal = ModalMenu::create();
    EXPECT_EQ(plain->getTouchPriority(), UIMenu::kUIMenuPriority);
    MenuItem* item =
        Button::itemWithNormalSprite(solid(), nullptr, nullptr, nullptr, [&](Ref*) { log += "item;"; });
    item->setPosition(100, 100);
    modal->addChild(item);
    scene_->addChild(plain);
    scene_->addChild(modal);
    auto* t = new Touch(1, Vec2(900, 768 - 700)); // far from the item
    EXPECT_FALSE(plain->touchBegan(t));
    // The modal menu claims a touch that hits none of its items, which keeps it from whatever lies
    // beneath; the plain menu turns the same touch down.
    EXPECT_TRUE(modal->touchBegan(t));
    modal->touchEnded(t);
    t->moveTo(Vec2(100, 768 - 100));
    EXPECT_TRUE(modal->touchBegan(t));
    modal->touchEnded(t);
    // A single entry shows that the claimed touch away from the item activated nothing, and only
    // the one on the item did.
    EXPECT_EQ(log, "item;");
    modal->setVisible(false);
    // A hidden modal menu must let touches through, or it would block the screen unseen.
    EXPECT_FALSE(modal->touchBegan(t));
    t->release();
}

} // namespace
