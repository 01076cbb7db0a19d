#pragma once
// Projectiles by name from the bullets document.
#include "data/Xml.h"
#include <string>

class BaseBullet;

// The atlas of the tower and projectile pictures, loaded once (both factories call it).
void loadTowerArt();

namespace BulletFactory {
// The named definition, built as the kind its "type" names and marked active (autoreleased).
// An unknown name or type is logged and gives nothing.
BaseBullet* newBullet(const std::string& name);
// The same from a definition element.
BaseBullet* newBulletFromXml(XmlNode def);
// A saved projectile: made by its "name" attribute and restored from the element.
BaseBullet* restoreBullet(XmlNode obj);
} // namespace BulletFactory
