#pragma once
// Menu items: a plain item (subclass it to draw your own), image items, a text item and a
// toggle. Items are anchored at their centre; a menu hits them in their content rectangle.
#include "scene/Node.h"
#include "text/LabelTTF.h"
#include <functional>
#include <vector>

namespace eng {

// A handler receives the activated item as its only argument.
using MenuHandler = std::function<void(Ref* sender)>;

class MenuItem : public NodeRGBA {
public:
    static MenuItem* create();
    // The target is not retained: the handler is expected to act on it.
    static MenuItem* create(Ref* target, MenuHandler handler);
    MenuItem();

    void setTarget(Ref* target, MenuHandler handler);
    Ref* getTarget() const { return target_; }

    // Calls the handler when enabled.
    virtual void activate();
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    virtual void setEnabled(bool on) { enabled_ = on; }
    virtual bool isEnabled() const { return enabled_; }
    virtual bool isSelected() const { return selected_; }
    // The content rectangle in the parent's coordinates.
    Rect rect() const { return boundingBox(); }

protected:
    Ref* target_ = nullptr;
    MenuHandler handler_;
    bool enabled_ = true, selected_ = false;
};

// Shows one of three image nodes (each may be missing): the selected image while selected,
// the disabled image while disabled, else the normal one. The images become children; each
// state needs its own node. The content size is the normal image's.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, Ref* target,
                                  MenuHandler handler);

    void setNormalImage(Node* n);
    void setSelectedImage(Node* n);
    void setDisabledImage(Node* n);
    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selectedImg_; }
    Node* getDisabledImage() const { return disabled_; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool on) override;
    // Passed on to the images that have colour and opacity.
    void setColor(const Color3B& c) override;
    void setOpacity(uint8_t o) override;

protected:
    void replaceImage(Node*& slot, Node* n);
    void updateImages();
    Node* normal_ = nullptr;
    Node* selectedImg_ = nullptr;
    Node* disabled_ = nullptr;
};

// An item whose face is a label (its anchor becomes the bottom-left corner).
class MenuItemLabel : public MenuItem {
public:
    static MenuItemLabel* create(LabelTTF* label, Ref* target = nullptr, MenuHandler handler = nullptr);

    void setLabel(LabelTTF* label);
    LabelTTF* getLabel() const { return label_; }
    // Sets the label's text; the item takes the label's new size.
    void setString(const std::string& text);
    // The label's colour while disabled (grey unless set).
    void setDisabledColor(const Color3B& c);
    const Color3B& getDisabledColor() const { return disabledColor_; }

    void setEnabled(bool on) override;
    void setColor(const Color3B& c) override;
    void setOpacity(uint8_t o) override;

protected:
    void fitToLabel();
    LabelTTF* label_ = nullptr;
    Color3B disabledColor_{126, 126, 126};
};

// One of several sub-items is shown; activation moves to the next one (wrapping), then calls
// the toggle's handler. Sub-item handlers are not called.
class MenuItemToggle : public MenuItem {
public:
    static MenuItemToggle* createWithTarget(Ref* target, MenuHandler handler,
                                            const std::vector<MenuItem*>& items);

    void addSubItem(MenuItem* item);
    const RefArray<MenuItem>& getSubItems() const { return items_; }
    void setSelectedIndex(unsigned i);
    unsigned getSelectedIndex() const { return index_; }
    MenuItem* selectedItem() const { return items_.at(index_); }

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool on) override;
    void setColor(const Color3B& c) override;
    void setOpacity(uint8_t o) override;

protected:
    RefArray<MenuItem> items_;
    unsigned index_ = 0;
    MenuItem* shown_ = nullptr;
};

} // namespace eng
