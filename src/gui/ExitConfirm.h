#pragma once
// "Leave the game?" from the main menu: yes shuts sound and the director down, no hides the
// dialog, which then takes itself out of the screen (it is built anew each time).
#include "gui/Dialog.h"

class ExitConfirm : public Dialog {
public:
    static constexpr int kContentTag = 1;

    static ExitConfirm* create();
    bool init() override;
    XmlNode xmlRoot() override;

    void show() override;
    void hide() override;

    void cbYes(eng::Ref* sender);
    void cbNo(eng::Ref* sender);

    eng::Node* getContent() const { return content_; }

private:
    eng::Node* content_ = nullptr; // a child
};
