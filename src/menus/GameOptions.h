#pragma once
// The volume dialog (also the battle's options dialog): sliders for music (tag 1) and effects
// (tag 2) that act at once; the settings are stored when it hides.
#include "gui/Dialog.h"

class Slider;

class GameOptions : public Dialog {
public:
    static constexpr int kContentTag = 1;
    static constexpr int kMusicTag = 1;
    static constexpr int kSfxTag = 2;

    static GameOptions* create();
    bool init() override;
    XmlNode xmlRoot() override;
    void show() override;
    void hide() override;
    // As the apply button: in a battle the pause menu comes back, which holds the pause.
    void keyBackClicked() override { cbAplay(this); }

    void cbSfx(eng::Ref* sender);
    void cbMusic(eng::Ref* sender);
    void cbAplay(eng::Ref* sender);

    eng::Node* getContent() const { return content_; }
    Slider* slider(int tag) const;

private:
    eng::Node* content_ = nullptr;
};
