#pragma once
// The help screen: picture pages on a scrolling strip, a page counter and a back button that
// returns to the screen the player came from (a battle comes back from its save).
#include "gui/Scene.h"
#include "gui/Scroll.h"

class UIMenu;

// The strip of pictures named by the "Page" children of the layout's "Pages".
class HelpScroller : public ScrollEx {
public:
    static HelpScroller* create(NewScrollCfg* cfg, XmlNode pages);
    explicit HelpScroller(NewScrollCfg* cfg) : ScrollEx(cfg) {}

private:
    void createPages(XmlNode pages);
};

class HelpDialog : public Scene, public ScrollDelegate {
public:
    static constexpr int kMenuZ = 16, kMenuPriority = 1, kCounterTag = 5;

    ~HelpDialog() override;
    XmlNode xmlRoot() override { return menuLayout("HelpDlg"); }
    void loadingStep(int step) override;
    void onEnter() override;
    void keyBackClicked() override { callbackBack(nullptr); }

    void touchesBegan(const eng::TouchSet& ts) override;
    void touchesMoved(const eng::TouchSet& ts) override;
    void touchesEnded(const eng::TouchSet& ts) override;

    void callbackBack(eng::Ref* sender);
    void setSelectedPage(int i);
    void onSetlectedItem(int i) override;
    void onScrollEndMove() override;
    void showNumPagesInfo();

    HelpScroller* scroller() const { return scroller_; }
    int currentPage() const { return current_; }
    eng::Node* backButton() const { return back_; }

private:
    UIMenu* menu_ = nullptr;
    eng::Node* back_ = nullptr;
    HelpScroller* scroller_ = nullptr;
    int current_ = 0;
};
