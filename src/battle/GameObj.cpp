/*
 * Gives battle objects their shared behaviour: marks, age, collision shape and saved form. An
 * object listed in an enemy grid reports each move, shape change and its own destruction to that
 * grid, so lookups stay in step with the node. Deletion is only marked here, and the collision
 * polygon is brought to the node's position when a hit test needs it, not on each move.
 */
#include "battle/GameObj.h"
#include "battle/EnemyGrid.h"
#include "data/XmlValues.h"

GameObj* GameObj::create() {
    return eng::createNode<GameObj>();
}

// Leaves the grid first, or the grid would keep a pointer to a destroyed object.
GameObj::~GameObj() {
    if (grid_) grid_->remove(this);
}

void GameObj::setPosition(const eng::Vec2& p) {
    // The node moves before the grid is told, so the grid finds the new position when it asks for
    // it.
    eng::Node::setPosition(p);
    if (grid_) grid_->moved(this);
}

void GameObj::setPolygon(CollisionPolygon* p) {
    polygon_ = p;
    if (grid_) grid_->reshaped(this);
}

GameObj* GameObj::newFromXml(XmlNode elem) {
    GameObj* o = create();
    if (o) o->initWithXml(elem);
    return o;
}

void GameObj::resetMarks() {
    active_ = false;
    dead_ = false;
    needDel_ = false;
    elapsed_ = 0;
    // A negative radius means none is set; isCollision() then answers false for any point.
    radius_ = -1;
}

bool GameObj::initWithXml(XmlNode elem) {
    resetMarks();
    createPolygonFromXml(elem);
    setScale(xml_txt_float(xml_child(elem, "Scale"), 1.f));
    return true;
}

void GameObj::kill() {
    del();
}

void GameObj::setDamage(float amount) {
    (void)amount;
}

// Frees nothing: the object stays in memory and in the world until the clean-up. The deletion mark
// alone makes isActive() false, even while active_ is still set.
void GameObj::del() {
    dead_ = true;
    needDel_ = true;
    setVisible(false);
}

void GameObj::update(float dt) {
    elapsed_ += dt;
}

void GameObj::transformPolygon() {
    if (!polygon_) return;
    polygon_->setPos(getPosition());
    polygon_->setAngle(getRotation());
}

bool GameObj::isCollision(const eng::Vec2& point) const {
    return radius_ >= 0 && point.distance(getPosition()) <= radius_;
}

// A box of 40 by 20 gives the corners (-20,-10), (-20,10), (20,10) and (20,-10), listed in order
// around the outline.
void GameObj::createPolygonFromBBox() {
    eng::Size s = boundingBox().size;
    float w = s.width / 2, h = s.height / 2;
    CollisionPolygon* p = CollisionPolygon::create(4);
    p->addPoint({-w, -h});
    p->addPoint({-w, h});
    p->addPoint({w, h});
    p->addPoint({w, -h});
    setPolygon(p);
}

void GameObj::createPolygonFromXml(XmlNode elem) {
    XmlNode poly = xml_child(elem, "Polygon");
    if (!poly) return;
    std::string text = xml_txt_str(xml_child(poly, "Points"));
    std::vector<std::string> parts = tokenize(text.c_str(), ",").value_or(std::vector<std::string>{});
    // Points beyond the polygon's capacity are dropped; text that cannot be split gives a polygon
    // without points.
    int n = int(parts.size()) < CollisionPolygon::kMaxCapacity ? int(parts.size())
                                                               : CollisionPolygon::kMaxCapacity;
    CollisionPolygon* p = CollisionPolygon::create(n);
    for (int i = 0; i < n; ++i)
        p->addPoint(string2point(parts[size_t(i)].c_str(), eng::Vec2()));
    setPolygon(p);
}

bool GameObj::hitCheckBody(GameObj* a, GameObj* b) {
    if (!a || !b || !a->polygon_ || !b->polygon_) return false;
    // Shapes whose enclosing circles lie apart cannot touch: most pairs of a crowded battle
    // end here, before any point is placed.
    float reach = a->polygon_->reach() + b->polygon_->reach();
    // Reaches of 30 and 20 give 50 plus a margin of 0.015. The distance is compared squared, which
    // saves a square root per pair.
    reach += 0.01f + reach * 1e-4f; // touching shapes stay in, whatever the rounding
    eng::Vec2 d = a->getPosition() - b->getPosition();
    if (d.x * d.x + d.y * d.y > reach * reach) return false;
    // Both shapes must be placed now, since setPosition() leaves the polygon where it last was.
    a->transformPolygon();
    b->transformPolygon();
    return a->polygon_->isPointInside(b->polygon_.get());
}

namespace {
XmlNode addChildText(XmlNode parent, const char* name) {
    return xml_add_child(parent, name);
}
} // namespace

// Scale, radius and polygon are not part of the saved form, and deserialize() does not read the
// type back.
bool GameObj::serialize(XmlNode elem) {
    if (!elem) return false;
    xml_set_attr_int(elem, "type", objType());
    xml_set_txt_point(addChildText(elem, "position"), getPosition());
    xml_set_txt_float(addChildText(elem, "rotation"), getRotation());
    xml_set_txt_float(addChildText(elem, "z"), vertexZ_);
    xml_set_txt_int(addChildText(elem, "zOrder"), getZOrder());
    xml_set_txt_float(addChildText(elem, "elapsedTime"), elapsed_);
    xml_set_txt_bool(addChildText(elem, "isDead"), dead_);
    xml_set_txt_bool(addChildText(elem, "isNeedDel"), needDel_);
    xml_set_txt_bool(addChildText(elem, "isActive"), active_);
    return true;
}

bool GameObj::deserialize(XmlNode elem) {
    if (!elem) return false;
    // Goes through the virtual setter, so an enemy already in the grid is filed under its restored
    // place.
    setPosition(xml_txt_point(xml_child(elem, "position"), eng::Vec2()));
    setRotation(xml_txt_float(xml_child(elem, "rotation"), 0.f));
    vertexZ_ = xml_txt_float(xml_child(elem, "z"), 0.f);
    setZOrder(xml_txt_int(xml_child(elem, "zOrder"), 0));
    elapsed_ = xml_txt_float(xml_child(elem, "elapsedTime"), 0.f);
    // Missing marks read as a dead object, so a broken element never comes back to life.
    dead_ = xml_txt_bool(xml_child(elem, "isDead"), true);
    needDel_ = xml_txt_bool(xml_child(elem, "isNeedDel"), true);
    active_ = xml_txt_bool(xml_child(elem, "isActive"), false);
    return true;
}
