#include "gui/Scene.h"
#include "gui/Background.h"
#include "data/AtlasMng.h"
#include "data/XmlDB.h"
#include "files/FileUtils.h"
#include "gui/GuiFactory.h"
#include "gui/GuiXml.h"
#include "gui/ScreenAdapt.h"
#include "scene/Director.h"
#include <algorithm>
#include <cmath>

// --- atlases ----------------------------------------------------------------------------

std::string atlasPathOf(XmlNode atlas) {
    std::string name = xml_txt_str(atlas);
    if (!name.empty() && name.find('/') == std::string::npos) {
        name = "Images/" + name;
        xml_set_txt(atlas, name.c_str());
    }
    return name;
}

void loadSceneAtlas(const std::string& file) {
    if (!file.empty()) AtlasMng::getInstance().addSpriteFramesWithFile(file);
}

void clearSceneAtlasCache() {
    AtlasMng::getInstance().clearCache();
}

eng::Sprite* createScreenBackdrop(float scale, eng::Vec2 parentPos) {
    eng::Sprite* s = eng::Sprite::create("Images/healthBar.png");
    if (!s || scale <= 0) return s;
    eng::Size win = eng::Director::instance().getWinSize();
    eng::Size tex = s->getContentSize();
    float w = std::min(tex.width, std::ceil(win.width / scale) + 2);
    float h = std::min(tex.height, std::ceil(win.height / scale) + 2);
    s->setTextureRect(eng::Rect(0, 0, w, h));
    s->setPosition(eng::Vec2(win.width / 2, win.height / 2) - parentPos);
    s->setScale(scale);
    return s;
}

XmlNode menuLayout(const char* name) {
    return xml_child(XmlDB::getInstance()->getDoc(XmlDBGameMenu), name);
}

// --- Scene ---------------------------------------------------------------------------------

namespace {

eng::Sprite* findStrip(eng::Node* n, int depth = 0) {
    if (!n || depth > 32) return nullptr;
    for (eng::Node* c : n->getChildren()) {
        if (c->getTag() == Scene::kStripTag)
            if (auto* s = dynamic_cast<eng::Sprite*>(c)) return s;
        if (eng::Sprite* s = findStrip(c, depth + 1)) return s;
    }
    return nullptr;
}

} // namespace

Scene::~Scene() {
    resources_.clear();
    // Replaced before it finished loading: the pointer comes back all the same.
    if (loader_ && eng::Director::exists()) eng::Director::instance().setCursorVisible(true);
    loader_.reset();
    stopAllActions();
    unscheduleAllSelectors();
    // A node being destroyed has no parent any more: the parent held a reference. Only a
    // screen that was on the stage drains the pool: a screen dropped by a failed init is
    // deleted inside its factory, whose callers may still hold objects fresh from the pool.
    if (entered_) eng::ReleasePool::instance().drain();
}

void Scene::onEnter() {
    entered_ = true;
    eng::Layer::onEnter();
}

void Scene::addResource(eng::Ref* object) {
    if (object) resources_.push_back(object);
}

void Scene::buildBackground(XmlNode root) {
    // The screen's colour over everything the screen shows, however wide: the layout's own
    // pictures cover only the 1024 points it is drawn for.
    if (XmlNode backdrop = xml_child(root, "Backdrop"))
        if (eng::Sprite* back = createScreenBackdrop(100, getPosition())) {
            eng::Color4B c = xml_txt_color4b(xml_child(backdrop, "Color"), eng::Color4B(0, 0, 0, 255));
            back->setColor(eng::Color3B(c.r, c.g, c.b));
            back->setOpacity(c.a);
            addChild(back, kBackdropZ);
        }
    loadBkg(xml_child(root, "Images"), "Img", this);
    loadLabels(xml_child(root, "Labels"), "Label", this);
    pendingAtlas_ = xml_child(xml_child(root, "Assets"), "Atlas");
}

bool Scene::init() {
    clearSceneAtlasCache();
    eng::FileUtils::instance().purgeCachedEntries();
    if (!eng::Layer::init()) return false;
    setPosition(getGlobalDeltaPosition());
    resources_.clear();
    XmlNode loaderElem = menuLayout("Loader");
    loaded_ = false;
    step_ = 0;

    eng::Director& d = eng::Director::instance();
    loader_ = eng::Node::create();
    // The backdrop: the white image blown up and painted black covers any screen.
    if (eng::Sprite* back = createScreenBackdrop(100, getPosition())) {
        back->setColor(eng::Color3B(0, 0, 0));
        loader_->addChild(back);
    }
    addChild(loader_.get(), kLoaderZ);
    d.setCursorVisible(false);

    Factory(xml_child(loaderElem, "children"), loader_.get(), this);
    strip_ = findStrip(loader_.get());
    if (strip_ && strip_->getTexture()) strip_->getTexture()->setRepeat(true);
    barSpeed_ = xml_txt_float(xml_child(loaderElem, "speed"), kDefaultBarSpeed);

    root_ = xmlRoot();
    buildBackground(root_);
    schedule(ENG_SCHEDULE(Scene::loadAssets), 1.0f / 30);
    return true;
}

bool Scene::initSimple() {
    eng::FileUtils::instance().purgeCachedEntries();
    if (!eng::Layer::init()) return false;
    setPosition(getGlobalDeltaPosition());
    resources_.clear();
    root_ = xmlRoot();
    buildBackground(root_);
    for (; pendingAtlas_; pendingAtlas_ = xml_next(pendingAtlas_))
        loadSceneAtlas(atlasPathOf(pendingAtlas_));
    Factory(xml_child(root_, "children"), this, this);
    return true;
}

void Scene::loadAssets(float dt) {
    if (pendingAtlas_) {
        loadSceneAtlas(atlasPathOf(pendingAtlas_));
        pendingAtlas_ = xml_next(pendingAtlas_);
    } else {
        unschedule(ENG_SCHEDULE(Scene::loadAssets));
        Factory(xml_child(root_, "children"), this, this);
        schedule(ENG_SCHEDULE(Scene::onLoading), 1.0f / 60);
    }
    updateBar(dt);
}

void Scene::onLoading(float dt) {
    if (!loaded_) {
        loadingStep(step_);
        ++step_;
        updateBar(dt);
        return;
    }
    unschedule(ENG_SCHEDULE(Scene::onLoading));
    onLoadFinish();
    if (loader_) {
        removeChild(loader_.get());
        loader_.reset();
        strip_ = nullptr;
    }
    step_ = 0;
    eng::Director::instance().setCursorVisible(true);
}

void Scene::updateBar(float dt) {
    if (!strip_) return;
    eng::Rect r = strip_->getTextureRect();
    r.origin.x -= barSpeed_ * dt;
    // The texture repeats, so whole widths make no difference; keeping the origin within one
    // width keeps it precise however long the loading takes.
    eng::Texture2D* t = strip_->getTexture();
    float w = t ? t->getContentSize().width : 0;
    if (w > 0 && std::isfinite(r.origin.x)) r.origin.x = std::fmod(r.origin.x, w);
    strip_->setTextureRect(r);
}
