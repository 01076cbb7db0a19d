/*
 * Fills a dialog with a one-line tally of achievements and keeps that line current while the
 * dialog is on screen. The tally is worked out anew from AchieveMng on each show and again when
 * the language changes. Listening for that change lasts from onEnter to onExit. The layout's
 * buttons end either in hide or in a switch to the achievements scene.
 */
#include "menus/AwardsMenu.h"
#include "base/CALog.h"
#include "base/EventMng.h"
#include "data/StringsFormat.h"
#include "gui/GuiCallbacks.h"
#include "gui/GuiText.h"
#include "gui/Scene.h"
#include "gui/SceneMng.h"
#include "menus/MenuLayout.h"
#include "progress/AchieveMng.h"
#include "text/LabelTTF.h"

GUI_CALLBACK(AwardsMenu, "cbBack:", cbBack)
GUI_CALLBACK(AwardsMenu, "onAchieves:", onAchieves)

AwardsMenu* AwardsMenu::create() {
    return eng::createNode<AwardsMenu>();
}

XmlNode AwardsMenu::xmlRoot() {
    return menuLayout("AwardsMenu");
}

bool AwardsMenu::init() {
    CALog("AwardsMenu::init");
    if (!Dialog::init()) return false;
    content_ = getChildByTag(kContentTag);
    centerButtonLabels(content_);
    return true;
}

std::string AwardsMenu::summary() {
    // With three achievements, two of them performed and worth 10 and 20 points, the text is given
    // 2, 3 and 30.
    int earned = 0, points = 0;
    const auto& list = AchieveMng::getInstance()->getAchieves();
    for (Achieve* a : list)
        if (a && a->isPerformed()) {
            ++earned;
            points += a->point();
        }
    return formatText(guiAliasText("awards_summary"), earned, int(list.size()), points);
}

void AwardsMenu::showSummary() {
    if (auto* label = content_ ? dynamic_cast<eng::LabelTTF*>(content_->getChildByTag(kSummaryTag)) : nullptr)
        label->setString(summary());
}

void AwardsMenu::show() {
    showSummary();
    setVisible(true);
    Dialog::show();
    // Taken over on each show, so that the view's back action closes this dialog.
    eng::Director::instance().setViewBackCallback({this, [this] { cbBack(nullptr); }});
}

void AwardsMenu::onEnter() {
    Dialog::onEnter();
    AddEventListener(EventLanguageChanged, this);
}

void AwardsMenu::onExit() {
    RemoveAllEventListener(this);
    Dialog::onExit();
}

bool AwardsMenu::processEvent(Event* e) {
    // A hidden dialog can skip the update, since show rebuilds the text anyway.
    if (e && e->id == EventLanguageChanged && isShown()) showSummary();
    return false;
}

void AwardsMenu::hide() {
    setVisible(false);
    Dialog::hide();
}

void AwardsMenu::cbBack(eng::Ref* sender) {
    (void)sender;
    hide();
}

void AwardsMenu::onAchieves(eng::Ref* sender) {
    (void)sender;
    SceneMng::goAchieve();
}
