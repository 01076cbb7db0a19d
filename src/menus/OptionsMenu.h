#pragma once
// The main menu's options: the volume dialog and the language.
#include "gui/Dialog.h"

class OptionsMenu : public Dialog {
public:
    static constexpr int kContentTag = 1;
    static constexpr int kLanguageTag = 5;
    static constexpr int kSoundZ = 32;

    static OptionsMenu* create();
    bool init() override;
    XmlNode xmlRoot() override;
    void show() override;
    void hide() override;
    void keyBackClicked() override { hide(); }

    void cbBack(eng::Ref* sender);
    void onSound(eng::Ref* sender);
    // The next offered language; every screen built afterwards shows its texts.
    void onLanguage(eng::Ref* sender);

    eng::Node* getContent() const { return content_; }

private:
    void showLanguage();
    eng::Node* content_ = nullptr;
};
