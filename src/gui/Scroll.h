#pragma once
// Item strips: equally spaced items on an inner container that moves along one axis, and
// always comes to rest with one item in the active position (position -i * span).
#include "core/Ref.h"
#include "gui/ScrollCfg.h"
#include "input/Touch.h"
#include "scene/Node.h"
#include <cstdint>
#include <functional>

// The screen that owns a strip; told when the current item changes.
class ScrollDelegate {
public:
    virtual ~ScrollDelegate() = default;
    virtual void onSetlectedItem(int index) = 0;
    // After a fling or drag has come to rest (the help pages read the page here).
    virtual void onScrollEndMove() {}
};

class Scroll : public eng::Node {
public:
    static constexpr float kEpsilon = 1.1920929e-7f;
    // The distance a touch keeps from the top and bottom of the visible area.
    static constexpr float kTouchBand = 15;

    // A default configuration when cfg is null.
    static Scroll* create(NewScrollCfg* cfg = nullptr);
    explicit Scroll(NewScrollCfg* cfg = nullptr);

    // --- hooks -------------------------------------------------------------------------
    virtual float itemScale() const { return cfg_->itemScale; }
    virtual eng::Vec2 itemRndOffset() const { return {}; }
    virtual float itemRndRotation() const { return 0; }
    virtual float itemBorder() const { return cfg_->itemBorder; }
    // Jumps to item i at once.
    virtual void selectedItem(int i);
    // Glides to item i over "MovedTime" per item distance.
    virtual void moveToItem(int i);
    virtual bool horizontal() const { return cfg_->horizontal; }

    // --- items -------------------------------------------------------------------------
    void addItem(eng::Node* item);
    void addItem(eng::Node* item, int z, int tag);
    eng::Node* getItemByTag(int tag) const;
    const std::vector<eng::Node*>& getItems() const;
    int count() const;
    // Stops every action and removes every item.
    void reset();
    eng::Node* getContainer() const { return container_; }

    // --- positions ---------------------------------------------------------------------
    void setScrollPos(float p);
    float scroll() const;
    float spanLength() const;
    eng::Vec2 itemOffset() const;
    float activeItemPos() const { return 0; }
    float maxPos() const { return activeItemPos(); }
    float minPos() const { return activeItemPos() - maxLen(); }
    float maxLen() const;
    float posFromItem(int i) const { return -float(i) * spanLength(); }
    float clampPos(float p) const;
    int posToIdx(float p) const;
    int toItem() const { return posToIdx(scroll()); }
    float toStartPos() const;

    void setDelegate(ScrollDelegate* d) { delegate_ = d; }
    ScrollDelegate* getDelegate() const { return delegate_; }
    NewScrollCfg* getCfg() const { return cfg_.get(); }

    // True when y, in the coordinates of the strip's parent, lies inside the visible area
    // and at least kTouchBand points away from its top and bottom.
    bool inTouchBand(float y) const;

protected:
    eng::RefPtr<NewScrollCfg> cfg_;
    eng::Node* container_ = nullptr; // a child
    ScrollDelegate* delegate_ = nullptr;
};

// A strip that follows the owner's touches: drags move it, a lifted finger glides or flings it
// to an item.
class ScrollEx : public Scroll {
public:
    // Microseconds of a steady clock; tests put their own in (null restores the real one).
    using Clock = std::function<int64_t()>;
    static void setClock(Clock c);
    static int64_t now();

    static ScrollEx* create(NewScrollCfg* cfg = nullptr);
    // Takes position and content size from the configuration.
    explicit ScrollEx(NewScrollCfg* cfg = nullptr);

    void selectedItem(int i) override;
    void moveToItem(int i) override;
    // Glides to the nearest item: how a fling ends.
    virtual void endMove();
    virtual eng::Vec2 getDist() const { return dist_; }
    int getCurrentItem() const { return current_; }
    bool isTracking() const { return tracking_; }

    // The owner's touch sets; the first touch of each set is the one followed.
    void TouchesBegan(const eng::TouchSet& touches);
    void TouchesMoved(const eng::TouchSet& touches);
    void TouchesEnded(const eng::TouchSet& touches);

protected:
    // Sets the current item and tells the delegate when it changed.
    void setCurrent(int i);
    // y of the touch in the parent's coordinates.
    float touchY(const eng::Touch* t) const;

    int current_ = 0;
    eng::Vec2 dist_;
    int64_t touchStart_ = 0, touchLast_ = 0;
    bool tracking_ = false;
};
