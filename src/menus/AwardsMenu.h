#pragma once
// The awards dialog the main menu opens over itself: how many achievements are earned and the
// points they bring, and the way to the achievements list.
#include "base/Event.h"
#include "gui/Dialog.h"

class AwardsMenu : public Dialog, public EventObject {
public:
    static constexpr int kContentTag = 1;
    static constexpr int kSummaryTag = 2;

    static AwardsMenu* create();
    bool init() override;
    XmlNode xmlRoot() override;
    // Also brings the summary up to date: achievements may have been earned since it was built.
    void show() override;
    void hide() override;
    void keyBackClicked() override { hide(); }
    void onEnter() override;
    void onExit() override;
    // A language change rewrites the summary of an open dialog.
    bool processEvent(Event* e) override;

    void cbBack(eng::Ref* sender);
    void onAchieves(eng::Ref* sender);

    eng::Node* getContent() const { return content_; }
    // The summary text: earned, total and the points of the earned ones.
    static std::string summary();

private:
    void showSummary();
    eng::Node* content_ = nullptr;
};
