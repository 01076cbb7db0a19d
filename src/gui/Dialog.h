#pragma once
// A pop-up layer inside a screen, built from its element of the "gameMenu" layouts and hidden
// until shown. While shown it holds the back key: its parent's back key is switched off and the
// view's back-key callback is its own cbEsc; hiding gives both back. The layer's own back-key
// handler does nothing (dialogs that act on the key override it), and the engine, as on the
// phones, never calls the view's callback.
#include "core/Ref.h"
#include "data/Resource.h"
#include "data/Xml.h"
#include "render/Sprite.h"
#include "scene/Director.h"
#include "scene/Layer.h"
#include <string>

class Dialog : public eng::Layer, public ResourceProtocol {
public:
    static constexpr int kBackdropZ = 0;

    ~Dialog() override;
    // Assets, the FadeColor backdrop, background, labels, sounds, then the widgets; hidden.
    // False when the layer cannot be initialised; a missing layout element builds it empty.
    bool init() override;

    virtual XmlNode xmlRoot() { return nullptr; }
    virtual void show();
    virtual void hide();
    // Every "Atlas" child of the element, in order.
    virtual void loadAssets(XmlNode elem);
    void addResource(eng::Ref* object) override;

    // The view's back-key callback while shown.
    void cbEsc(eng::Ref* sender);
    void keyBackClicked() override {}

    bool isShown() const { return isVisible(); }
    eng::Sprite* getBackdrop() const { return backdrop_; }
    const std::string& getShowSound() const { return showSound_; }
    const std::string& getHideSound() const { return hideSound_; }
    const eng::RefArray<eng::Ref>& getResources() const { return resources_; }

protected:
    eng::RefArray<eng::Ref> resources_;
    std::string showSound_, hideSound_;
    eng::Sprite* backdrop_ = nullptr;
    // The view's callback as it was when this dialog was shown.
    eng::Director::ViewBackCallback savedBack_;
    bool backSaved_ = false;
};
