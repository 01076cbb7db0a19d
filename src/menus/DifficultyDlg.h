#pragma once
// The difficulty choice before a level starts, shared by the survival select and the campaign
// map: the button's tag less one is the difficulty; the choice starts the level loader.
#include "gui/Dialog.h"

class DifficultyDlg : public Dialog {
public:
    static constexpr int kContentTag = 16;

    static DifficultyDlg* create();
    bool init() override;
    XmlNode xmlRoot() override;
    void keyBackClicked() override { hide(); }

    void show() override;
    void hide() override;

    void cbBack(eng::Ref* sender);
    void cbDifficulty(eng::Ref* sender);

    eng::Node* getContent() const { return content_; }

private:
    eng::Node* content_ = nullptr; // a child
};
