/*
 * Builds the back button of the about screen and sends both a tap on it and the back key to the
 * main menu. loadingStep() sets loaded_ last, and both handlers do nothing until then.
 */
#include "app/About.h"
#include "gui/SceneMng.h"
#include "gui/GuiFactory.h"
#include "gui/UIMenu.h"
#include "scene/Director.h"

About::~About() {
    // The view keeps a plain pointer; leave none behind.
    if (!eng::Director::exists()) return;
    eng::Director& d = eng::Director::instance();
    // Cleared only while it still belongs to this screen, since another screen may have set its
    // own callback in the meantime.
    if (d.getViewBackCallback().target == this) d.setViewBackCallback({});
}

void About::loadingStep(int step) {
    (void)step;
    UIScaleLabelButton* back =
        GUIFactory::ScaleLabelButton(xml_child(root_, "Back"), this, [this](eng::Ref* s) { cbBack(s); });
    ModalMenu* menu = ModalMenu::create();
    // Without a button in the layout the menu is still added.
    if (menu) {
        if (back) {
            back->setScale(1);
            menu->addChild(back);
        }
        menu->setTouchPriority(kMenuPriority);
        menu->setPosition(eng::Vec2(0, 0));
        addChild(menu, kMenuZ);
    }
    setKeypadEnabled(true);
    eng::Director::instance().setViewBackCallback({this, [this] { keyBackClicked(); }});
    loaded_ = true;
}

void About::cbBack(eng::Ref* sender) {
    (void)sender;
    if (loaded_) SceneMng::goMainMenu();
}

void About::keyBackClicked() {
    if (loaded_) SceneMng::goMainMenu();
}
