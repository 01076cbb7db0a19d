/*
 * Writes the message composed by LabelUpdater into a held text label each time setString is
 * called, and does nothing without a label.
 */
#include "gui/HUDValUpdate.h"

HUDValUpdate::HUDValUpdate(eng::LabelTTF* label, const std::string& format, bool isKey, float value)
    : LabelUpdater(format, isKey, value), label_(label) {}

HUDValUpdate* HUDValUpdate::create(eng::LabelTTF* label, const std::string& format, bool isKey, float value) {
    return eng::autoreleased(new HUDValUpdate(label, format, isKey, value));
}

void HUDValUpdate::setString() {
    if (label_) label_->setString(getMsg());
}
