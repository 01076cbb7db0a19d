#pragma once
// The opening logos: each fades in, stays, fades out, and the next follows; after the last the
// game goes to the main menu. Logos are "Splash/splash_logo_N.png" (N = 1 ... maxSplashCount,
// the "-hd" variant on screens wider than 480 pixels); missing numbers are skipped.
#include "gui/Scene.h"

class SplashScreen : public Scene {
public:
    struct Cfg {
        float delay = 3;
        float fadeIn = 0.5f;
        float fadeOut = 0.5f;
        bool firstSkip = false;
        bool canSkip = true;
        eng::Vec2 position{512, 384};
        int maxSplashCount = 4;
    };
    // Upper bound on maxSplashCount, whatever the layout says.
    static constexpr int kMaxLogos = 64;
    static constexpr int kLogoTag = 1;

    static SplashScreen* create();
    bool init() override;
    XmlNode xmlRoot() override { return menuLayout("Splash"); }

    // Shows the next logo, or goes to the main menu after the last.
    void next();
    void show(int n);

    void onEnter() override;
    void onExit() override;
    void touchesEnded(const eng::TouchSet& touches) override;

    const Cfg& cfg() const { return cfg_; }
    int logoCount() const { return count_; }
    int nextLogo() const { return next_; }
    // The logo on screen (0 between logos and after the last).
    int currentLogo() const { return current_; }
    // The logo sprite of holder n (1 ... logoCount), or null.
    eng::Sprite* logo(int n) const;

private:
    Cfg cfg_;
    int count_ = 0;
    int next_ = 1;
    int current_ = 0;
};
