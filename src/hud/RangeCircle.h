#pragma once
// The world's one range circle as the build menu, the upgrade menu and the abilities share it.
// Every show is counted, so a timer started for one show can tell whether the circle still
// shows that or has been taken over since.
#include "core/Types.h"

class GameObj;

namespace rangecircle {
// Colour 0 good, 1 bad.
void show(int colour, float radius);
// Around the tower with its range.
void showFor(int colour, GameObj* tower);
void hide();
void moveTo(const eng::Vec2& worldPoint);
float radius();
bool visible();
// How many shows so far.
unsigned shows();
} // namespace rangecircle
