#pragma once
// A running scene to put nodes into: run it and take one empty frame, so that it has entered
// and the actions and schedules of what joins it run.
#include "scene/Director.h"
#include "scene/Layer.h"

inline eng::Scene* startScene() {
    eng::Scene* s = eng::Scene::create();
    eng::Director::instance().runWithScene(s);
    eng::Director::instance().step(0);
    return s;
}
