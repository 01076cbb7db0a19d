#pragma once
// The achievements list: one entry per achievement with its medal (or the locked medal while it
// is not earned), name, description, points and, until it is earned, its progress. It scrolls
// by dragging or with the slider; the back button and the back key return to the main menu.
#include "base/Event.h"
#include "gui/GuiXml.h"
#include "gui/Scene.h"
#include "gui/Scroll.h"
#include "progress/Achieve.h"

class UIMenu;
class Slider;

class AchieveScroller : public ScrollEx, public EventObject {
public:
    // Children of one entry.
    enum Tag {
        kPlaceholderTag = 1,
        kIconTag = 2,
        kProgressTag = 3,
        kPointsTag = 4,
        kTextTag = 0,
        kPlateTag = 5
    };
    static constexpr float kItemBorder = 4;

    static AchieveScroller* create(NewScrollCfg* cfg);
    explicit AchieveScroller(NewScrollCfg* cfg);
    ~AchieveScroller() override;

    bool horizontal() const override { return false; }
    float itemScale() const override { return 1; }
    float itemBorder() const override { return kItemBorder; }
    eng::Vec2 itemRndOffset() const override { return {}; }
    float itemRndRotation() const override { return 0; }

    // The number of entries the list will hold: one per achievement.
    int itemCount() const { return int(list_.size()); }
    // Builds entry i; nothing past the last achievement.
    void nextItem(int i);
    // Every entry from its achievement: earned or not, progress.
    void update();
    // Every entry's name and description in the language now in use.
    void updateTexts();
    // The look of the description, points and name is not needed once every entry is built.
    void freeLabels();

    // The entry of an achievement (by its tag), or none.
    eng::Node* entryOf(const Achieve* a) const;
    const eng::RefArray<Achieve>& achieves() const { return list_; }

    void onEnter() override;
    void onExit() override;
    bool processEvent(Event* e) override;
    // Draws only inside its visible band.
    void visit(eng::Renderer& r, const eng::Affine& parentWorld) override;

private:
    void createAchieve();

    eng::RefArray<Achieve> list_;
    _LabelDef progress_, desc_, points_, name_;
    bool labelsFreed_ = false;
    eng::Vec2 next_;
};

class AchieveScr : public Scene {
public:
    static constexpr int kMenuZ = 16;
    static constexpr int kListZ = 1;
    static constexpr int kSliderTag = 7;

    ~AchieveScr() override;
    bool init() override;
    XmlNode xmlRoot() override { return menuLayout("Achieve"); }
    void loadingStep(int step) override;
    void onLoadFinish() override;
    void onExit() override;
    void keyBackClicked() override { callbackBack(nullptr); }

    void touchesBegan(const eng::TouchSet& ts) override;
    void touchesMoved(const eng::TouchSet& ts) override;
    void touchesEnded(const eng::TouchSet& ts) override;

    void callbackBack(eng::Ref* sender);
    void cbPull(eng::Ref* sender);

    AchieveScroller* list() const { return list_.get(); }
    int built() const { return built_; }
    UIMenu* backMenu() const { return menu_; }
    Slider* slider() const;

    // The slider follows the list, also while it glides after a finger let go.
    void followList(float dt);

private:
    void syncSlider();

    eng::RefPtr<AchieveScroller> list_; // held from its creation, a child from loading step 2
    UIMenu* menu_ = nullptr;
    int built_ = 0;
};
