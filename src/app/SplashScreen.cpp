/*
 * Plays the opening logos one after another. init() reads the timings and makes a hidden sprite
 * for each image found; onEnter() starts the chain with next(). show() runs an action sequence
 * whose last step calls next() again, until next_ passes count_ and the main menu opens. A touch
 * replaces the running sequence with a shorter one that also ends in next().
 */
#include "app/SplashScreen.h"
#include "actions/Actions.h"
#include "base/CALog.h"
#include "gui/SceneMng.h"
#include "files/FileUtils.h"
#include "scene/Director.h"
#include <algorithm>
#include <cstdio>

SplashScreen* SplashScreen::create() {
    return eng::createNode<SplashScreen>();
}

bool SplashScreen::init() {
    if (!initSimple()) return false;
    setTouchEnabled(true);
    XmlNode c = xml_child(root_, "cfg");
    // Each setting passes its current value as the fallback, so an absent element keeps the
    // default from Cfg.
    cfg_.delay = xml_txt_float(xml_child(c, "delay"), cfg_.delay);
    cfg_.fadeIn = xml_txt_float(xml_child(c, "fadeIn"), cfg_.fadeIn);
    cfg_.fadeOut = xml_txt_float(xml_child(c, "fadeOut"), cfg_.fadeOut);
    cfg_.firstSkip = xml_txt_bool(xml_child(c, "firstSkip"), cfg_.firstSkip);
    cfg_.canSkip = xml_txt_bool(xml_child(c, "canSkip"), cfg_.canSkip);
    cfg_.position = xml_txt_point(xml_child(c, "position"), cfg_.position);
    // A layout asking for 100 gets 64; zero or less makes no logos, and next() goes straight to
    // the menu.
    cfg_.maxSplashCount =
        std::min(xml_txt_int(xml_child(c, "maxSplashCount"), cfg_.maxSplashCount), kMaxLogos);

    const char* format = eng::Director::instance().getFrameSize().width > 480 ? "%ssplash_logo_%d-hd.png"
                                                                              : "%ssplash_logo_%d.png";
    for (int i = 1; i <= cfg_.maxSplashCount; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, format, "Splash/", i);
        if (!eng::FileUtils::instance().isFileExist(name)) continue;
        eng::Sprite* s = eng::Sprite::create(name);
        if (!s) continue;
        s->setPosition(cfg_.position);
        s->setScale(1);
        s->setVisible(false);
        s->setOpacity(0);
        eng::Node* holder = eng::Node::create();
        holder->addChild(s, 0, kLogoTag);
        // Tagged by the count of logos made, not by i: with files 1 and 3 only, the tags are 1 and
        // 2, so next() meets no gap.
        addChild(holder, 0, ++count_);
    }
    next_ = 1;
    return true;
}

eng::Sprite* SplashScreen::logo(int n) const {
    eng::Node* holder = n >= 1 ? getChildByTag(n) : nullptr;
    return holder ? dynamic_cast<eng::Sprite*>(holder->getChildByTag(kLogoTag)) : nullptr;
}

void SplashScreen::next() {
    // Stays 0 if the menu comes next, so touches no longer find a logo to skip.
    current_ = 0;
    // With two logos, next_ runs 1, 2, 3, and the third call leaves for the menu.
    if (count_ < next_) {
        SceneMng::goMainMenu();
        return;
    }
    show(next_);
    ++next_;
}

void SplashScreen::show(int n) {
    CALog("SplashScreen::show %d", n);
    eng::Sprite* s = logo(n);
    if (!s) return;
    current_ = n;
    s->runAction(
        eng::Sequence::create({eng::Show::create(), eng::FadeIn::create(cfg_.fadeIn),
                               eng::DelayTime::create(cfg_.delay), eng::FadeOut::create(cfg_.fadeOut),
                               eng::Hide::create(), eng::CallFunc::create(this, &SplashScreen::next)}));
}

void SplashScreen::onEnter() {
    Scene::onEnter();
    next();
}

void SplashScreen::onExit() {
    CALog("SplashScreen::onExit");
    Scene::onExit();
}

void SplashScreen::touchesEnded(const eng::TouchSet& touches) {
    (void)touches;
    int shown = current_;
    // The first logo can be skipped only if both canSkip and firstSkip are set; later ones need
    // canSkip alone.
    if (!cfg_.canSkip || shown < 1 || (shown < 2 && !cfg_.firstSkip)) return;
    eng::Sprite* s = logo(shown);
    if (!s) return;
    // Without this the old sequence would also reach its call to next() and advance a second time.
    s->stopAllActions();
    // Fades in proportion to what is still visible: with fadeOut 0.5, opacity 255 takes 0.5 s and
    // opacity 51 takes 0.1 s.
    float t = cfg_.fadeOut * float(s->getOpacity()) / 255.0f;
    s->runAction(eng::Sequence::create(
        {eng::FadeTo::create(t, 0), eng::Hide::create(), eng::CallFunc::create(this, &SplashScreen::next)}));
}
