/*
 * Runs the frame loop and owns what it drives: timers, actions, input dispatchers and the running
 * scene. mainLoop lets the backend poll events, then calls step, which runs work from other
 * threads, switches scene, updates, draws and empties the release pool. runWithScene and end only
 * leave a request for a later step, so a callback can ask for either without its scene being torn
 * down beneath it. Touches live in a map by id from Began until they end or are cancelled.
 */
#include "scene/Director.h"
#include "core/MainThread.h"
#include "backend/Backend.h"
#include "backend/Renderer.h"
#include "scene/Layer.h"

namespace eng {

namespace {
std::unique_ptr<Director>& slot() {
    static std::unique_ptr<Director> d;
    return d;
}
// Kept apart from the pointer so that exists() still answers correctly during teardown and at
// exit, when the pointer may already be gone.
bool g_alive = false;
Application* g_app = nullptr;
} // namespace

Director& Director::instance() {
    auto& d = slot();
    if (!d) {
        d.reset(new Director());
        g_alive = true;
    }
    return *d;
}

bool Director::exists() {
    return g_alive;
}

void Director::reset() {
    if (!slot()) {
        // No director yet, but objects may wait in the pool all the same.
        ReleasePool::instance().drain();
        return;
    }
    Director& d = *slot();
    // The scene leaves first, while the timers, actions and dispatchers its nodes may call still
    // exist. The pool is drained again after these are cleared, to free what they let go.
    d.purgeScene();
    d.next_.reset();
    ReleasePool::instance().drain();
    d.actions_->removeAllActions();
    d.scheduler_->unscheduleAll();
    d.touch_.removeAll();
    d.keypad_.removeAll();
    ReleasePool::instance().drain();
    // Cleared before the director is destroyed, so destructors that ask exists() stay away from
    // it.
    g_alive = false;
    slot().reset();
}

Director::Director() : scheduler_(new Scheduler()), actions_(new ActionManager()) {}

Director::~Director() {
    // Destroyed at exit without a reset: nodes that die later must not reach back in here.
    g_alive = false;
    for (auto& kv : touches_)
        kv.second->release();
    touches_.clear();
}

void Director::setDesignResolutionSize(float w, float h) {
    design_ = Size(w, h);
    setFrameSize(frame_);
}

void Director::setFrameSize(Size px) {
    if (px.width <= 0 || px.height <= 0) return;
    frame_ = px;
    // Only the design height sets the scale. A 1920 x 1080 frame with design height 768 gives
    // 1.40625, and so a window about 1365.33 points wide and 768 high.
    float scale = px.height / design_.height;
    winSize_ = Size(px.width / scale, design_.height);
}

// Scales and flips y: with a frame 1080 high and a window of 768, view y 270 becomes 768 - 192 =
// 576.
Vec2 Director::convertToGL(Vec2 view) const {
    float scale = frame_.height / winSize_.height;
    return {view.x / scale, winSize_.height - view.y / scale};
}

Vec2 Director::convertToUI(Vec2 gl) const {
    float scale = frame_.height / winSize_.height;
    return {gl.x * scale, (winSize_.height - gl.y) * scale};
}

void Director::runWithScene(Scene* s) {
    if (!s) return;
    next_ = s;
}

void Director::replaceScene(Scene* s) {
    runWithScene(s);
}

void Director::purgeScene() {
    if (!running_) return;
    // The local reference keeps the scene alive through onExit and cleanup.
    RefPtr<Scene> old = std::move(running_);
    if (old->isRunning()) old->onExit();
    old->cleanup();
}

void Director::applyNextScene() {
    if (!next_) return;
    // Taken before any scene code runs, so a scene asked for in onExit or onEnter waits for the
    // next frame and does not disturb this switch.
    RefPtr<Scene> incoming = std::move(next_);
    purgeScene();
    running_ = incoming;
    running_->onEnter();
}

void Director::pause() {
    paused_ = true;
}
void Director::resume() {
    paused_ = false;
}

void Director::setBackend(Backend* b) {
    backend_ = b;
    if (b) setFrameSize(b->frameSize());
}

void Director::setCursorVisible(bool v) {
    if (backend_) backend_->setCursorVisible(v);
}

void Director::step(float dt) {
    if (ended_) return;
    // Work handed over by other threads (the host's calls) runs before anything of the frame,
    // and also while paused: a save the host waits for must not wait for the foreground.
    MainThread::instance().drain();
    // Tested before the pause, so a paused director can still end.
    if (endRequested_) {
        purgeScene();
        next_.reset();
        ReleasePool::instance().drain();
        ended_ = true;
        return;
    }
    if (paused_) {
        ReleasePool::instance().drain();
        return;
    }
    applyNextScene();
    scheduler_->update(dt);
    actions_->update(dt);
    if (backend_) {
        backend_->beginFrame();
        if (running_) running_->visit(backend_->renderer(), Affine::identity());
        backend_->endFrame();
    }
    ReleasePool::instance().drain();
    ++frames_;
}

unsigned long Director::mainLoop(Backend& b, double maxSeconds, unsigned long maxFrames) {
    setBackend(&b);
    unsigned long run = 0;
    double start = b.now(), last = start;
    while (!ended_) {
        if (!b.pollEvents(*this)) break;
        double now = b.now();
        if (maxSeconds > 0 && now - start >= maxSeconds - 1e-9) break;
        float dt = float(now - last);
        last = now;
        // The first frame has no earlier one to measure from, so it gets the nominal interval.
        step(run == 0 ? float(interval_) : dt);
        ++run;
        if (maxFrames && run >= maxFrames) break;
        // Counted from the start of the frame, so time spent in step shortens the sleep.
        b.sleepUntil(now + interval_);
    }
    return run;
}

void Director::handleTouches(TouchPhase phase, const std::vector<std::pair<int, Vec2>>& pts) {
    TouchSet set;
    for (auto& [id, p] : pts) {
        auto it = touches_.find(id);
        Touch* t = nullptr;
        if (phase == TouchPhase::Began) {
            if (it != touches_.end()) {
                // The platform lost this touch's end: cancel it, so no handler keeps a claim on it.
                Touch* stale = it->second;
                touches_.erase(it);
                touch_.dispatch(TouchPhase::Cancelled, {stale});
                stale->release();
            }
            t = new Touch(id, p);
            touches_[id] = t;
        } else {
            // A move or end for an id that never began is dropped.
            if (it == touches_.end()) continue;
            t = it->second;
            t->moveTo(p);
        }
        set.push_back(t);
    }
    // Handlers may call back into the director and end a touch, so each one is held for the length
    // of the dispatch.
    for (Touch* t : set)
        t->retain();
    touch_.dispatch(phase, set);
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        for (Touch* t : set) {
            // Looked up again because a handler may have changed the map. The release here gives
            // up the map's reference; the loop below gives up the one taken for the dispatch.
            auto it = touches_.find(t->getId());
            if (it != touches_.end() && it->second == t) {
                touches_.erase(it);
                t->release();
            }
        }
    }
    for (Touch* t : set)
        t->release();
}

void Director::handleBackKey() {
    keypad_.dispatchBack();
}
void Director::handleMenuKey() {
    keypad_.dispatchMenu();
}

void Director::handleEnterBackground() {
    if (g_app) g_app->applicationDidEnterBackground();
}

void Director::handleEnterForeground() {
    if (g_app) g_app->applicationWillEnterForeground();
}

Application::Application() {
    g_app = this;
}
Application::~Application() {
    // An older application that dies late must not clear a newer one.
    if (g_app == this) g_app = nullptr;
}
Application* Application::getInstance() {
    return g_app;
}

} // namespace eng
