/*
 * Adjusts finished menu layouts by walking the node tree. The shared walker eachNode also enters
 * container pages that are not shown, and eachLabelButton narrows it to buttons that have a label.
 * coverScreen works on a single picture without a walk.
 */
#include "menus/MenuLayout.h"
#include "gui/Buttons.h"
#include "scene/Layer.h"
#include "gui/UIMenu.h"
#include "scene/Director.h"
#include "text/LabelTTF.h"
#include <algorithm>

namespace {

// Calls f on each node before its descendants, but not on the starting node itself.
template <class F> void eachNode(eng::Node* node, F&& f) {
    if (!node) return;
    // A page container holds only its shown page as a child; look at every page.
    if (auto* pages = dynamic_cast<eng::LayerMultiplex*>(node)) {
        // A page whose parent is this node is left to the child loop below, so no page is visited
        // twice: with four pages and one shown, three are handled here.
        for (unsigned i = 0; i < pages->getPageCount(); ++i)
            if (pages->getPage(i)->getParent() != node) {
                f(pages->getPage(i));
                eachNode(pages->getPage(i), f);
            }
    }
    for (eng::Node* c : node->getChildren()) {
        f(c);
        eachNode(c, f);
    }
}

template <class F> void eachLabelButton(eng::Node* node, F&& f) {
    eachNode(node, [&](eng::Node* n) {
        if (auto* b = dynamic_cast<UIScaleLabelButton*>(n))
            if (b->getLabel()) f(b, b->getLabel());
    });
}

} // namespace

void centerButtonLabels(eng::Node* root) {
    eachLabelButton(root, [](UIScaleLabelButton* b, eng::LabelTTF* l) {
        eng::Size box = b->getContentSize();
        eng::Size text = l->getContentSize();
        // A 100 by 40 button with a 60 by 20 text gets the offset (20, 10). A text 120 wide gets
        // -10 and sticks out equally on both sides.
        b->setLabelOffset(eng::Vec2((box.width - text.width) / 2, (box.height - text.height) / 2));
    });
}

std::vector<std::string> labelsWiderThanButtons(eng::Node* root, float margin) {
    std::vector<std::string> out;
    eachLabelButton(root, [&](UIScaleLabelButton* b, eng::LabelTTF* l) {
        // With a width of 100 and a margin of 5, a label of exactly 90 still fits; anything wider
        // is listed.
        if (l->getContentSize().width > b->getContentSize().width - 2 * margin) out.push_back(l->getString());
    });
    return out;
}

void setMenusTouchPriority(eng::Node* root, int priority) {
    eachNode(root, [&](eng::Node* n) {
        if (auto* m = dynamic_cast<UIMenu*>(n)) m->setTouchPriority(priority);
    });
}

void coverScreen(eng::Node* picture) {
    if (!picture) return;
    eng::Size win = eng::Director::instance().getWinSize();
    eng::Size size = picture->getContentSize();
    if (size.width <= 0 || size.height <= 0) return;
    // The larger ratio wins so that both sides are covered: 480 by 320 in a 960 by 540 window
    // gives 2 and 1.6875, so 2 is used.
    float k = std::max({picture->getScale(), win.width / size.width, win.height / size.height});
    picture->setScale(k);
}
