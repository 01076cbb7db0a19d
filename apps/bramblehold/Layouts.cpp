/*
 * Shows single layout elements of the gameMenu document without playing through the game to reach
 * them. A table pairs each element name with a function that puts it on screen, either one of the
 * scene manager's own or a small one written here. showLayout looks a name up, checks that the
 * document has the element, and runs the function or answers with a reason. The document must
 * therefore be available before showLayout is called.
 */
#include "Layouts.h"
#include "gui/ExitConfirm.h"
#include "gui/Scene.h"
#include "gui/SceneMng.h"
#include "gui/WaitDlg.h"
#include "data/XmlDB.h"
#include "gui/LayoutPreview.h"
#include "gui/MsgView.h"
#include "gui/ScreenAdapt.h"
#include "scene/Layer.h"

namespace {

// A step-loading screen that never finishes: its loader overlay stays up.
class LoaderOnly : public Scene {
public:
    // Does nothing, so no step ever moves the loading on.
    void loadingStep(int) override {}
};

// Until autorelease is called the layer belongs to this function, so a failed init has to delete
// it by hand; no scene is run then.
void showLoader() {
    eng::Scene* s = eng::Scene::create();
    auto* l = new LoaderOnly();
    if (!l->init()) {
        delete l;
        return;
    }
    l->autorelease();
    s->addChild(l);
    SceneMng::runScene(s);
}

// An empty screen placed as the game's screens are, for what the game puts on one.
eng::Layer* emptyScreen(eng::Scene*& scene) {
    scene = eng::Scene::create();
    eng::Layer* l = eng::Layer::create();
    l->setPosition(getGlobalDeltaPosition());
    scene->addChild(l);
    return l;
}

// A dialog over an empty screen, shown as the game shows it.
template <class D> void showDialog() {
    // The dialog is added to the screen before show is called. If create gives null, the empty
    // screen still runs.
    eng::Scene* s = nullptr;
    eng::Layer* screen = emptyScreen(s);
    if (D* d = D::create()) {
        screen->addChild(d);
        d->show();
    }
    SceneMng::runScene(s);
}

// Two messages are pushed so that the second shows how the first makes room.
void showMsgView() {
    eng::Scene* s = nullptr;
    eng::Layer* screen = emptyScreen(s);
    if (MsgView* v = MsgView::create()) {
        screen->addChild(v);
        v->pushMsg(MsgData::create("A notice slides in here", ""));
        v->pushMsg(MsgData::create("and the one before moves down", ""));
    }
    SceneMng::runScene(s);
}

void showWidgetTest() {
    // A null scene leaves the current one running.
    if (eng::Scene* s = layoutPreviewScene("WidgetTest")) SceneMng::runScene(s);
}

// Names must equal the document's element names exactly, case included, as showLayout compares
// both with them.
const std::vector<StandaloneLayout> kLayouts = {
    {"About", "the about screen", SceneMng::goAbout},
    {"Splash", "the splash screen", SceneMng::goSplash},
    {"Loader", "every screen that loads step by step", showLoader},
    {"LevelLoader", "the level loader", SceneMng::goLoaderLevel},
    {"Wait", "the wait dialog", showDialog<WaitDlg>},
    {"ExitConfirm", "the leave-the-game dialog", showDialog<ExitConfirm>},
    {"MsgView", "the message view, with two notices", showMsgView},
    {"WidgetTest", "the layout preview", showWidgetTest},
};

std::string names() {
    std::string out;
    for (const StandaloneLayout& l : kLayouts)
        out += (out.empty() ? "" : ", ") + std::string(l.name);
    return out;
}

} // namespace

const std::vector<StandaloneLayout>& standaloneLayouts() {
    return kLayouts;
}

// A listed name is still refused when the document lacks the element. An element that exists but
// is not listed gets a different message from one that does not exist.
std::string showLayout(const std::string& name) {
    XmlNode doc = XmlDB::getInstance()->getDoc(XmlDBGameMenu);
    if (!doc) return "the gameMenu document is missing";
    for (const StandaloneLayout& l : kLayouts)
        if (name == l.name) {
            if (!xml_child(doc, l.name)) return "gameMenu has no element " + name;
            l.show();
            return "";
        }
    if (xml_child(doc, name.c_str()))
        return "element " + name + " of gameMenu is not a standalone layout (its screen builds it with " +
               "more than the layout: start that screen with --screen); standalone layouts: " + names();
    return "gameMenu has no element " + name + "; standalone layouts: " + names();
}
