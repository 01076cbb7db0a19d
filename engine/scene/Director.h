#pragma once
// The director: design resolution, the frame loop, the running scene, input entry points.
#include "actions/Action.h"
#include "core/Ref.h"
#include "core/Types.h"
#include "input/Touch.h"
#include "scene/Scheduler.h"
#include <functional>
#include <map>
#include <memory>

namespace eng {

class Backend;
class Scene;

class Director {
public:
    static Director& instance();
    static bool exists();
    // Tears everything down (running scene, timers, actions, handlers, pool) and starts
    // afresh; tests call it between cases.
    static void reset();
    ~Director();

    // --- screen ------------------------------------------------------------
    // Fixed-height policy: the design height always fills the frame and the visible width
    // follows the frame's aspect ratio.
    void setDesignResolutionSize(float w, float h);
    void setFrameSize(Size pixels);
    Size getFrameSize() const { return frame_; }
    // The design resolution in force: (frame width scaled to the design height, design height).
    Size getDesignResolutionSize() const { return winSize_; }
    Size getWinSize() const { return winSize_; }
    Size getVisibleSize() const { return winSize_; }
    Vec2 getVisibleOrigin() const { return {}; }
    Size getWinSizeInPixels() const { return frame_; }
    float getContentScaleFactor() const { return 1.0f; }
    // View pixels (top-left origin) to design points (bottom-left origin), and back.
    Vec2 convertToGL(Vec2 view) const;
    Vec2 convertToUI(Vec2 gl) const;

    // --- frame loop ----------------------------------------------------------
    void setAnimationInterval(double s) { interval_ = s; }
    double getAnimationInterval() const { return interval_; }
    // The scene starts (or replaces the running one) at the beginning of the next frame.
    void runWithScene(Scene* s);
    void replaceScene(Scene* s);
    Scene* getRunningScene() const { return running_.get(); }
    Scene* getNextScene() const { return next_.get(); }
    // No frames, timers or actions while paused.
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    // Ends the loop at the next frame; the running scene leaves and is released.
    void end() { endRequested_ = true; }
    bool hasEnded() const { return ended_; }
    // One frame of dt seconds: scene switch, timers, actions, drawing, release pool.
    void step(float dt);
    unsigned long getTotalFrames() const { return frames_; }
    // Runs frames on the backend's clock until end(), the window closes, or a limit is hit
    // (0 = no limit). Returns the frames run.
    unsigned long mainLoop(Backend& b, double maxSeconds = 0, unsigned long maxFrames = 0);

    void setBackend(Backend* b);
    Backend* getBackend() const { return backend_; }
    // Whether frames are drawn at all: without a backend (headless) nothing is ever shown, so
    // work that only chooses what to show can be left out.
    bool drawsFrames() const { return backend_ != nullptr; }
    void setCursorVisible(bool v);

    Scheduler& getScheduler() { return *scheduler_; }
    ActionManager& getActionManager() { return *actions_; }
    TouchDispatcher& getTouchDispatcher() { return touch_; }
    KeypadDispatcher& getKeypadDispatcher() { return keypad_; }

    // --- input and platform entry points -------------------------------------
    void handleTouches(TouchPhase phase, const std::vector<std::pair<int, Vec2>>& viewPoints);
    void handleTouch(TouchPhase phase, int id, Vec2 view) { handleTouches(phase, {{id, view}}); }
    void handleBackKey();
    void handleMenuKey();
    void handleEnterBackground();
    void handleEnterForeground();

    // Back key, channel two: the view's own callback (a function and its target). The game
    // reads and replaces it; as on Android, the engine never calls it.
    struct ViewBackCallback {
        Ref* target = nullptr;
        std::function<void()> fn;
    };
    const ViewBackCallback& getViewBackCallback() const { return viewBack_; }
    void setViewBackCallback(const ViewBackCallback& cb) { viewBack_ = cb; }

private:
    Director();
    void applyNextScene();
    void purgeScene();

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actions_;
    TouchDispatcher touch_;
    KeypadDispatcher keypad_;
    Backend* backend_ = nullptr;
    RefPtr<Scene> running_, next_;
    Size design_{1024, 768};
    Size frame_{1024, 768};
    Size winSize_{1024, 768};
    double interval_ = 1.0 / 30;
    bool paused_ = false, endRequested_ = false, ended_ = false;
    unsigned long frames_ = 0;
    std::map<int, Touch*> touches_;
    ViewBackCallback viewBack_;
};

// The application object: the platform calls these three at launch and when the app goes to
// the background and comes back.
class Application {
public:
    Application();
    virtual ~Application();
    static Application* getInstance();
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
};

} // namespace eng
