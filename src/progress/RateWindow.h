#pragma once
// The in-game rating dialog the end-of-level dialog opens. Low stars: never asked again; high
// stars: a good review recorded and the game's store page opened. Both flags are set without
// saving and reach the file with the user data's next save.
#include "gui/Dialog.h"
#include <ctime>
#include <string>

class RateWindow : public Dialog {
public:
    static constexpr int kContentTag = 3;
    static constexpr int kLabelTag = 14;
    static constexpr int kZOrder = 102;

    static RateWindow* create();
    bool init() override;
    void onExit() override;
    XmlNode xmlRoot() override;
    void keyBackClicked() override { hide(); }

    void show() override;
    void hide() override;

    void cbBack(eng::Ref* sender);
    void cbBadStar(eng::Ref* sender);
    void cbGoodStar(eng::Ref* sender);

    eng::Node* getContent() const { return content_; }

    // The game's page in the application store.
    static std::string storeUrl();
    // Whether the end-of-level dialog opens the rating dialog after the level at that index:
    // never once rated; otherwise after the first and third levels, or when it was last opened
    // in another month or more than a day before today (local dates, missing keys as 0).
    static bool isDue(int levelIndex, const std::tm& today);
    // Stores today as the day the dialog was last opened.
    static void markOpened(const std::tm& today);

private:
    eng::Node* content_ = nullptr; // a child
};
