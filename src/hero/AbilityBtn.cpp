/*
 * Keeps a build-menu toggle's label in step with the stored charge count, and with no item updates
 * the count alone.
 */
#include "hero/AbilityBtn.h"
#include "gui/Buttons.h"
#include "hero/Abilities.h"
#include "progress/Profile.h"
#include <string>

AbilityBtn::AbilityBtn(UIScaleLabelToggleButton* item, int abilityId) : item_(item), abilityId_(abilityId) {
    refreshCount();
}

void AbilityBtn::setCount(int n) {
    count_ = n;
    if (item_) item_->setString(std::to_string(n));
}

void AbilityBtn::refreshCount() {
    setCount(Profile::getInstance()->getAbility(abilityId_));
}

AbilityProtocol* AbilityBtn::getAbility() const {
    // A user object of another type also gives null.
    return item_ ? dynamic_cast<AbilityProtocol*>(item_->getUserObject()) : nullptr;
}
