#pragma once
// A menu: a layer of items that takes one touch at a time. It accepts a touch only when the
// touch begins on an item, swallows what it accepts, and leaves itself and its items where
// they were put.
#include "scene/Layer.h"
#include "ui/MenuItem.h"
#include <initializer_list>
#include <vector>

namespace eng {

class Menu : public Layer {
public:
    // Ahead of ordinary handlers unless told otherwise.
    static constexpr int kDefaultPriority = -128;

    static Menu* create();
    static Menu* create(std::initializer_list<MenuItem*> items);
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    bool init() override;

    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    bool isTracking() const { return tracking_; }
    MenuItem* getSelectedItem() const { return selected_; }

    // The first enabled, visible child item (in drawing order) whose rectangle (0, 0, its
    // content size) holds the touch in the item's own coordinates.
    virtual MenuItem* itemForTouch(Touch* touch);

    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;

    // Leaving the dispatcher ends a touch in progress (it would never come back).
    void unregisterFromTouchDispatcher() override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren(bool cleanup = true) override;
    void onExit() override;

protected:
    // Visible itself and through all its parents.
    bool isShown() const;
    void select(MenuItem* item);

    bool enabled_ = true;
    bool tracking_ = false;
    MenuItem* selected_ = nullptr;
};

} // namespace eng
