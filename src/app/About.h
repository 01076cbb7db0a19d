#pragma once
// The about screen: its layout, and a back button that (like the back key) returns to the main
// menu once the screen has loaded.
#include "gui/Scene.h"

class About : public Scene {
public:
    static constexpr int kMenuZ = 16;
    static constexpr int kMenuPriority = 1;

    ~About() override;
    XmlNode xmlRoot() override { return menuLayout("About"); }
    // The single step: the back button in a modal menu, the back key on both channels.
    void loadingStep(int step) override;

    void cbBack(eng::Ref* sender);
    void keyBackClicked() override;
};
