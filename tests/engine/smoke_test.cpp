/*
 * Runs a scene by hand in ticks of 0.125 seconds until its node's move ends.
 */
#include <gtest/gtest.h>
#include "actions/Actions.h"
#include "scene/Director.h"
#include "scene/Layer.h"

using namespace eng;

TEST(EngineSmoke, SceneRunsActionToCompletion) {
    Director::reset();
    Director& d = Director::instance();
    Scene* s = Scene::create();
    Node* n = Node::create();
    s->addChild(n);
    n->runAction(MoveTo::create(0.5f, Vec2(100, 0)));
    d.runWithScene(s);
    // Six ticks make 0.75 seconds, more than the action's 0.5.
    for (int i = 0; i < 6; ++i) d.step(0.125f);
    EXPECT_FLOAT_EQ(n->getPositionX(), 100);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
    Director::reset();
}
