#pragma once
// The base of every full-screen screen: a layer built from its element of the "gameMenu"
// layouts; its "Backdrop" element ("Color") paints the whole visible screen behind it. Stepwise loading
// (init) shows the loader overlay, loads one atlas per 1/30 s tick, builds the widgets, then runs the
// screen's own loadingStep once per frame until it sets loaded_; all-at-once loading (initSimple) builds
// everything inside the call.
#include "core/Ref.h"
#include "data/Resource.h"
#include "data/Xml.h"
#include "render/Sprite.h"
#include "scene/Layer.h"
#include <string>

// Atlases for screens and dialogs, through the atlas manager.
// A name without '/' gets "Images/" in front, and the element's text is replaced by it.
std::string atlasPathOf(XmlNode atlas);
void loadSceneAtlas(const std::string& file);
// Forgets the atlases loaded so far and drops every sprite frame and texture nothing holds.
void clearSceneAtlasCache();

// The white filler image "Images/healthBar.png" at `scale`, centred on the screen for a parent
// placed at `parentPos`: a backdrop over the whole screen. Only as much of the image as covers
// the screen is drawn (the image is uniformly white, so it looks the same): a software
// renderer fills every pixel of a huge quad, on screen or not.
eng::Sprite* createScreenBackdrop(float scale, eng::Vec2 parentPos);

// The element of that name in the "gameMenu" document; absent when either is missing.
XmlNode menuLayout(const char* name);

class Scene : public eng::Layer, public ResourceProtocol {
public:
    static constexpr int kLoaderZ = 255;
    static constexpr int kBackdropZ = -100;
    static constexpr int kStripTag = 100;
    static constexpr float kDefaultBarSpeed = 40;

    ~Scene() override;

    // Stepwise loading behind the overlay; false when the layer cannot be initialised.
    bool init() override;
    // Everything at once, no overlay.
    bool initSimple();

    // Keeps an object alive for the screen's lifetime.
    void addResource(eng::Ref* object) override;
    // The screen's layout element; none for the base.
    virtual XmlNode xmlRoot() { return nullptr; }
    // Once, on the tick after loaded_ became true.
    virtual void onLoadFinish() {}
    // Once per frame while loading, with 0, 1, 2, ...; sets loaded_ when the screen is built.
    virtual void loadingStep(int step) { (void)step; }

    // The two ticks of stepwise loading.
    void loadAssets(float dt);
    void onLoading(float dt);
    // Scrolls the loader strip by the bar speed (its texture repeats; it shows activity only).
    void updateBar(float dt);

    bool isLoaded() const { return loaded_; }
    eng::Node* getLoader() const { return loader_.get(); }
    eng::Sprite* getStrip() const { return strip_; }
    float getBarSpeed() const { return barSpeed_; }
    const eng::RefArray<eng::Ref>& getResources() const { return resources_; }

    void onEnter() override;

protected:
    // Background, labels and the first atlas of the layout element (shared by both ways).
    void buildBackground(XmlNode root);

    eng::RefArray<eng::Ref> resources_;
    eng::RefPtr<eng::Node> loader_;
    eng::Sprite* strip_ = nullptr; // inside loader_
    float barSpeed_ = kDefaultBarSpeed;
    XmlNode root_ = nullptr;
    XmlNode pendingAtlas_ = nullptr;
    bool loaded_ = false;
    int step_ = 0;
    bool entered_ = false;
};
