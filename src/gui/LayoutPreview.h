#pragma once
// One layout element on a scene of its own, for looking at layouts outside their screens.
#include "data/Xml.h"
#include "scene/Layer.h"
#include <string>

// Builds the element through the layout factory into a layer placed at the global delta.
// The element's "atlases" attribute names sprite-frame atlases to load first (space
// separated); its widget children that are not layout kinds ("ProgressBar", "Star",
// "AnimationSprite", "Sprite", "ObjectState" with "direction", each at "pos") are added too.
eng::Layer* buildLayoutPreview(XmlNode elem, eng::Ref* target = nullptr);
// The same for element `name` of the "gameMenu" document; null when it is missing.
eng::Scene* layoutPreviewScene(const std::string& name);
