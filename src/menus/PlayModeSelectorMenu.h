#pragma once
// The play-mode question of the main menu: resume the saved battle (enabled only when one
// exists), a new campaign, or survival. Its buttons run the main menu's own actions.
#include "gui/Dialog.h"

class PlayModeSelectorMenu : public Dialog {
public:
    static constexpr int kContentTag = 1;
    static constexpr int kResumeTag = 2;

    static PlayModeSelectorMenu* create();
    bool init() override;
    XmlNode xmlRoot() override;
    void show() override;
    void hide() override;
    void keyBackClicked() override;

    void onResume(eng::Ref* sender);
    void onCampaign(eng::Ref* sender);
    void onSurvival(eng::Ref* sender);
    void cbBack(eng::Ref* sender);

    eng::Node* getContent() const { return content_; }

private:
    eng::Node* content_ = nullptr;
};
