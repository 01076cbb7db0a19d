/*
 * Writes the text built by LabelUpdater into a menu item and makes the item visible with each
 * update, doing nothing when there is no item.
 */
#include "gui/TimeCounter.h"

TimeCounter::TimeCounter(eng::MenuItemLabel* item, const std::string& format, bool isKey, float value)
    : LabelUpdater(format, isKey, value), item_(item) {}

TimeCounter* TimeCounter::create(eng::MenuItemLabel* item, const std::string& format, bool isKey,
                                 float value) {
    return eng::autoreleased(new TimeCounter(item, format, isKey, value));
}

void TimeCounter::setString() {
    if (!item_) return;
    item_->setString(getMsg());
    item_->setVisible(true);
}
