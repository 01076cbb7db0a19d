#pragma once
// The small interface between the engine and a platform: clock, events, frame, renderer.
#include "core/Types.h"
#include <string>

namespace eng {

class Director;
class Renderer;
class AudioEngine;

class Backend {
public:
    virtual ~Backend() = default;
    virtual const char* name() const = 0;
    // Seconds on a monotonic clock.
    virtual double now() = 0;
    // Waits until the given time (a deterministic backend just moves its clock).
    virtual void sleepUntil(double t) = 0;
    // Feeds input and window events to the director; false when the user asked to quit.
    virtual bool pollEvents(Director& d) = 0;
    // The drawing surface in pixels.
    virtual Size frameSize() const = 0;
    virtual Renderer& renderer() = 0;
    virtual void beginFrame() {}
    virtual void endFrame() {}
    virtual void setCursorVisible(bool v) { (void)v; }
};

} // namespace eng
