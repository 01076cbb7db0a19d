#pragma once
// The desktop backend on SDL2: a resizable window, or an offscreen memory surface that needs
// no display (tests, screenshots).
//
// Input: the left mouse button is touch 0. Holding Ctrl adds touch 1, the mirror of the
// mouse around the window centre, for pinching. Fingers (touch screens) are touches 2 and
// up (SDL's multigesture events only restate them and are not used); the mouse events SDL
// makes up from fingers are ignored. Escape, Backspace and the Android back key are the back
// key; Menu is the menu key. Minimising the window sends the game to the background and
// restoring it brings it back.
#include "backend/Backend.h"
#include "backend/NullBackend.h"
#include "backend/sdl/SdlRenderer.h"
#include "input/Touch.h"
#include <SDL.h>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class SdlBackend : public Backend {
public:
    SdlBackend();
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // A resizable window of w x h pixels; false (see error()) when SDL cannot open one.
    bool openWindow(int w, int h, const std::string& title = "Bramblehold");
    // No window: frames are drawn into a w x h memory surface. Works with no display.
    bool openOffscreen(int w, int h);
    bool isOpen() const { return renderer_ != nullptr; }
    bool isOffscreen() const { return surface_ != nullptr; }
    const std::string& error() const { return error_; }

    // A stepped clock only moves in sleepUntil, so frames cost no real time (the default
    // offscreen); the real clock is SDL's performance counter (the default in a window).
    void setSteppedClock(bool on);
    bool isSteppedClock() const { return stepped_; }

    const char* name() const override { return surface_ ? "sdl-offscreen" : "sdl"; }
    double now() override;
    void sleepUntil(double t) override;
    bool pollEvents(Director& d) override;
    Size frameSize() const override;
    Renderer& renderer() override;
    void beginFrame() override;
    void endFrame() override;
    void setCursorVisible(bool v) override;

    // One event, as pollEvents feeds it; false for a quit request.
    bool handleEvent(const SDL_Event& e, Director& d);

    // The last frame's pixels, RGBA8888 rows top to bottom. Offscreen the surface keeps the
    // frame; in a window only frames drawn after setCaptureFrames(true) are kept.
    bool readPixels(std::vector<uint8_t>& rgba, int& w, int& h);
    void setCaptureFrames(bool on) { capture_ = on; }
    // Writes the last frame as a PNG file.
    bool saveScreenshot(const std::string& path);
    static bool writePng(const std::string& path, const uint8_t* rgba, int w, int h);

    void setClearColor(Color4B c) { clear_ = c; }
    // Called when the drawing device was lost and every texture must be created again.
    void setDeviceResetHandler(std::function<void()> fn) { onDeviceReset_ = std::move(fn); }
    SdlRenderer* sdlRenderer() const { return wrapper_.get(); }
    SDL_Window* window() const { return window_; }

private:
    void appEnds(Director& d);
    void close();
    bool initSdl(Uint32 flags);
    Vec2 toPixels(int x, int y) const;
    Vec2 mirror(Vec2 p) const;
    void mouseTouches(Director& d, TouchPhase phase, Vec2 p, bool withMirror);
    int fingerSlot(SDL_FingerID f, bool create);

    Uint32 sdlFlags_ = 0;
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlRenderer> wrapper_;
    NullRenderer closed_; // drawn to while nothing is open
    std::string error_;
    bool stepped_ = false;
    double clock_ = 0;
    Uint64 origin_ = 0;
    bool capture_ = false;
    std::vector<uint8_t> lastFrame_;
    int lastW_ = 0, lastH_ = 0;
    Color4B clear_{0, 0, 0, 255};
    std::function<void()> onDeviceReset_;

    bool mouseDown_ = false, pinching_ = false, ctrl_ = false, background_ = false;
    Vec2 mouse_;
    std::map<SDL_FingerID, int> fingers_;
};

} // namespace eng
