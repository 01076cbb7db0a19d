/*
 * Runs the engine on SDL2, drawing to a window or to a surface in memory through one SdlRenderer.
 * Both open calls first close what was open, then start the SDL subsystems, create the renderer
 * and choose the clock: real for a window, stepped offscreen. For a frame, beginFrame sets the
 * view and clears, and endFrame keeps a copy if asked and presents. pollEvents passes queued
 * events to handleEvent, which turns mouse, fingers, keys and window changes into calls on the
 * Director. The flags for button, pinch and background carry over between events and keep those
 * calls paired.
 */
#include "backend/sdl/SdlBackend.h"
#include "core/Log.h"
#include "scene/Director.h"
#include <algorithm>
#include <cstring>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace eng {

namespace {
// At this limit a frame takes 16384 * 16384 * 4 bytes, 1 GiB, which still fits a 32-bit int.
constexpr int kMaxSide = 16384;
constexpr int kFirstFingerId = 2; // 0 and 1 are the mouse and its mirror
constexpr size_t kMaxFingers = 10;
} // namespace

SdlBackend::SdlBackend() {
    origin_ = SDL_GetPerformanceCounter();
}

SdlBackend::~SdlBackend() {
    close();
}

// Works on a half-opened backend too, since the failure paths of both open calls end here. The
// renderer goes before the surface or window it draws to. error_ is left alone because those paths
// store the reason before closing.
void SdlBackend::close() {
    wrapper_.reset(); // its textures go before the renderer
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    renderer_ = nullptr;
    surface_ = nullptr;
    window_ = nullptr;
    // SDL counts the users of each subsystem, so only the flags that initSdl took are given back.
    if (sdlFlags_) SDL_QuitSubSystem(sdlFlags_);
    sdlFlags_ = 0;
    mouseDown_ = pinching_ = ctrl_ = background_ = false;
    fingers_.clear();
}

bool SdlBackend::initSdl(Uint32 flags) {
    if (SDL_InitSubSystem(flags) != 0) {
        error_ = SDL_GetError();
        return false;
    }
    // Set only on success, so close never gives back a subsystem that was not started.
    sdlFlags_ = flags;
    return true;
}

bool SdlBackend::openWindow(int w, int h, const std::string& title) {
    // Comes before the size check, so even a refused size leaves the backend closed.
    close();
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
        error_ = "bad window size";
        return false;
    }
    if (!initSdl(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER)) return false;
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_) {
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        // Falls back to whatever driver SDL can offer when there is no accelerated one.
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    }
    if (!renderer_) {
        error_ = SDL_GetError();
        close();
        return false;
    }
    wrapper_.reset(new SdlRenderer(renderer_));
    stepped_ = false;
    return true;
}

bool SdlBackend::openOffscreen(int w, int h) {
    close();
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
        error_ = "bad surface size";
        return false;
    }
    // No video subsystem: a software renderer on a surface needs no display.
    if (!initSdl(SDL_INIT_EVENTS | SDL_INIT_TIMER)) return false;
    // RGBA32 means the bytes R, G, B, A in memory on any byte order, so readPixels can copy rows
    // without converting them.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        error_ = SDL_GetError();
        close();
        return false;
    }
    wrapper_.reset(new SdlRenderer(renderer_));
    stepped_ = true;
    clock_ = 0;
    return true;
}

// Time runs on without a jump in both directions. Going to the real clock at 12.5 s with a counter
// of 10,000,000 ticks a second, origin_ is put 125,000,000 ticks in the past, so now() goes on
// from 12.5.
void SdlBackend::setSteppedClock(bool on) {
    if (on == stepped_) return;
    if (on)
        clock_ = now();
    else
        origin_ = SDL_GetPerformanceCounter() - Uint64(clock_ * double(SDL_GetPerformanceFrequency()));
    stepped_ = on;
}

double SdlBackend::now() {
    if (stepped_) return clock_;
    return double(SDL_GetPerformanceCounter() - origin_) / double(SDL_GetPerformanceFrequency());
}

void SdlBackend::sleepUntil(double t) {
    if (stepped_) {
        // A time already past leaves the clock where it is, so stepped time does not run backwards
        // here.
        clock_ = std::max(clock_, t);
        return;
    }
    // Sleep most of the way, then yield through the last couple of milliseconds: SDL_Delay
    // alone overshoots often enough to drop below 30 frames a second.
    for (;;) {
        // Measured again on each pass, so a short or long delay corrects itself. With 10 ms left,
        // SDL_Delay gets 8.5 cut to 8, and the last 2 ms or so go by in yields.
        double left = t - now();
        if (left <= 0) return;
        if (left > 0.5) left = 0.5; // a clock jump must not hang the loop
        if (left > 0.002)
            SDL_Delay(Uint32((left - 0.0015) * 1000));
        else
            SDL_Delay(0);
    }
}

Size SdlBackend::frameSize() const {
    int w = 0, h = 0;
    // Asks for the renderer's output, not the window size, because a high-DPI window has more
    // pixels than window units. With nothing open the size is 0 x 0.
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return Size(float(w), float(h));
}

Renderer& SdlBackend::renderer() {
    if (wrapper_) return *wrapper_;
    return closed_;
}

void SdlBackend::beginFrame() {
    if (!wrapper_) return;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    float designHeight = Director::exists() ? Director::instance().getWinSize().height : 768.0f;
    // Set again for every frame, so a resized window or a changed design height takes effect at
    // the next one.
    wrapper_->setView(w, h, designHeight);
    wrapper_->beginFrame(clear_);
}

void SdlBackend::endFrame() {
    if (!renderer_) return;
    // Read before the present, after which the back buffer's content is no longer defined.
    // Offscreen needs no copy, as the surface keeps the frame.
    if (capture_ && !surface_) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        lastFrame_.resize(size_t(w) * size_t(h) * 4);
        if (w > 0 && h > 0 &&
            SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, lastFrame_.data(), w * 4) == 0) {
            lastW_ = w;
            lastH_ = h;
        } else {
            // A failed read clears the size, so readPixels returns false instead of handing out an
            // older frame.
            lastW_ = lastH_ = 0;
        }
    }
    SDL_RenderPresent(renderer_);
}

void SdlBackend::setCursorVisible(bool v) {
    // Offscreen mode starts no video subsystem, so there is no cursor to change.
    if (window_) SDL_ShowCursor(v ? SDL_ENABLE : SDL_DISABLE);
}

bool SdlBackend::readPixels(std::vector<uint8_t>& rgba, int& w, int& h) {
    if (surface_) {
        // SDL batches draw commands; without the flush the surface could still lack the latest
        // ones.
        SDL_RenderFlush(renderer_);
        w = surface_->w;
        h = surface_->h;
        rgba.resize(size_t(w) * size_t(h) * 4);
        if (SDL_MUSTLOCK(surface_)) SDL_LockSurface(surface_);
        // Copied row by row because a surface row may be padded: pitch can exceed w * 4, while the
        // result is tightly packed.
        for (int y = 0; y < h; ++y)
            std::memcpy(&rgba[size_t(y) * size_t(w) * 4],
                        static_cast<const uint8_t*>(surface_->pixels) + size_t(y) * size_t(surface_->pitch),
                        size_t(w) * 4);
        if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
        return true;
    }
    if (lastW_ <= 0 || lastH_ <= 0) return false;
    rgba = lastFrame_;
    w = lastW_;
    h = lastH_;
    return true;
}

bool SdlBackend::writePng(const std::string& path, const uint8_t* rgba, int w, int h) {
    if (!rgba || w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return false;
    return stbi_write_png(path.c_str(), w, h, 4, rgba, w * 4) != 0;
}

bool SdlBackend::saveScreenshot(const std::string& path) {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    if (!readPixels(px, w, h)) return false;
    return writePng(path, px.data(), w, h);
}

// --- input -----------------------------------------------------------------

Vec2 SdlBackend::toPixels(int x, int y) const {
    // Window events come in window units; the director wants drawing-surface pixels.
    if (window_) {
        int ww = 0, wh = 0, pw = 0, ph = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        SDL_GetRendererOutputSize(renderer_, &pw, &ph);
        // With an 800 x 600 window and a 1600 x 1200 output, the point (100, 50) becomes (200,
        // 100). A window of zero size skips the division and keeps the raw values.
        if (ww > 0 && wh > 0) return {float(x) * float(pw) / float(ww), float(y) * float(ph) / float(wh)};
    }
    return {float(x), float(y)};
}

// Point reflection through the frame's centre: in an 800 x 600 frame, (100, 50) gives (700, 550).
Vec2 SdlBackend::mirror(Vec2 p) const {
    Size s = frameSize();
    return {s.width - p.x, s.height - p.y};
}

// Both touches go in a single call, so the director gets the pair together and not one finger
// ahead of the other.
void SdlBackend::mouseTouches(Director& d, TouchPhase phase, Vec2 p, bool withMirror) {
    if (withMirror)
        d.handleTouches(phase, {{0, p}, {1, mirror(p)}});
    else
        d.handleTouches(phase, {{0, p}});
}

// Maps SDL's finger ids to small touch ids, taking the lowest free one. With fingers on 2 and 3,
// lifting the first frees 2 for the next finger while the other keeps 3. Returns -1 for an unknown
// finger when create is false, and for an eleventh finger.
int SdlBackend::fingerSlot(SDL_FingerID f, bool create) {
    auto it = fingers_.find(f);
    if (it != fingers_.end()) return it->second;
    if (!create || fingers_.size() >= kMaxFingers) return -1;
    auto used = [&](int c) {
        for (auto& kv : fingers_)
            if (kv.second == c) return true;
        return false;
    };
    int id = kFirstFingerId;
    while (used(id))
        ++id;
    fingers_[f] = id;
    return id;
}

// A desktop game ends only by closing its window: the game gets the same chance to save as
// when it goes to the background, once.
void SdlBackend::appEnds(Director& d) {
    if (background_) return;
    // Closing the last window can bring both a close event and SDL_QUIT; the flag lets only the
    // first one through. It also covers a window closed while minimised.
    background_ = true;
    d.handleEnterBackground();
}

bool SdlBackend::handleEvent(const SDL_Event& e, Director& d) {
    switch (e.type) {
    case SDL_QUIT:
        appEnds(d);
        return false;

    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || mouseDown_) break;
        mouseDown_ = true;
        mouse_ = toPixels(e.button.x, e.button.y);
        // The modifier state adds a Ctrl press whose key event did not arrive here, such as one
        // made before the window had focus. Offscreen, only the events passed in count.
        pinching_ = ctrl_ || (window_ && (SDL_GetModState() & KMOD_CTRL));
        mouseTouches(d, TouchPhase::Began, mouse_, pinching_);
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
        mouse_ = toPixels(e.motion.x, e.motion.y);
        mouseTouches(d, TouchPhase::Moved, mouse_, pinching_);
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
        mouse_ = toPixels(e.button.x, e.button.y);
        // Sent before the flags are cleared, because pinching_ decides whether touch 1 has to end
        // as well.
        mouseTouches(d, TouchPhase::Ended, mouse_, pinching_);
        mouseDown_ = pinching_ = false;
        break;

    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Only a finger going down may take a slot, so moves and lifts of an untracked finger are
        // dropped.
        int id = fingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
        if (id < 0) break;
        Size s = frameSize();
        // SDL gives finger positions as fractions of the window: 0.25 across a 1600-pixel frame is
        // 400. The clamp keeps values outside 0..1 on the frame.
        Vec2 p(std::clamp(e.tfinger.x, 0.0f, 1.0f) * s.width, std::clamp(e.tfinger.y, 0.0f, 1.0f) * s.height);
        TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                           : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                    : TouchPhase::Moved;
        if (e.type == SDL_FINGERUP) fingers_.erase(e.tfinger.fingerId);
        d.handleTouch(phase, id, p);
        break;
    }

    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        SDL_Keycode k = e.key.keysym.sym;
        bool down = e.type == SDL_KEYDOWN;
        if (k == SDLK_LCTRL || k == SDLK_RCTRL) {
            // Recorded even with no button down, so the next press starts as a pinch. While Ctrl
            // is held, repeated key events leave down equal to pinching_ and start no second
            // touch.
            ctrl_ = down;
            // Pressing or letting go of Ctrl mid-drag adds or lifts the mirrored finger.
            if (mouseDown_ && down != pinching_) {
                pinching_ = down;
                d.handleTouch(down ? TouchPhase::Began : TouchPhase::Ended, 1, mirror(mouse_));
            }
            break;
        }
        // Auto-repeat is dropped, so holding Escape counts as one back key press.
        if (!down || e.key.repeat) break;
        if (k == SDLK_ESCAPE || k == SDLK_BACKSPACE || k == SDLK_AC_BACK)
            d.handleBackKey();
        else if (k == SDLK_MENU || k == SDLK_APPLICATION)
            d.handleMenuKey();
        break;
    }

    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // Asks the renderer instead of using the event's numbers, which are in window units
            // and not pixels.
            d.setFrameSize(frameSize());
            break;
        // Not HIDDEN and SHOWN: some window systems send that pair while a window is made.
        case SDL_WINDOWEVENT_MINIMIZED:
            if (!background_) {
                background_ = true;
                d.handleEnterBackground();
            }
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            // A minimised window may come back maximised, so both events count as a return.
            // Maximising a window that was in view changes nothing, because background_ is false.
            if (background_) {
                background_ = false;
                d.handleEnterForeground();
            }
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // A drag that loses the window would otherwise never end.
            if (mouseDown_) {
                // pinching_ is passed along so the mirrored touch is cancelled too. Once
                // mouseDown_ is cleared, a late button release is ignored and the touch does not
                // end twice.
                mouseTouches(d, TouchPhase::Cancelled, mouse_, pinching_);
                mouseDown_ = pinching_ = false;
            }
            break;
        case SDL_WINDOWEVENT_CLOSE:
            appEnds(d);
            return false;
        default:
            break;
        }
        break;

    case SDL_RENDER_DEVICE_RESET:
        if (onDeviceReset_) onDeviceReset_();
        break;
    case SDL_APP_DIDENTERBACKGROUND:
        if (!background_) {
            background_ = true;
            d.handleEnterBackground();
        }
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        if (background_) {
            background_ = false;
            d.handleEnterForeground();
        }
        break;
    default:
        break;
    }
    return true;
}

bool SdlBackend::pollEvents(Director& d) {
    // With nothing open there are no events to read, and true keeps this from looking like a quit.
    if (!sdlFlags_) return true;
    SDL_Event e;
    bool keepGoing = true;
    // Drain the queue even after a quit so no stale events reach the next run.
    while (SDL_PollEvent(&e))
        if (!handleEvent(e, d)) keepGoing = false;
    return keepGoing;
}

} // namespace eng
