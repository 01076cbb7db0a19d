#include "hero/AbilityBtn.h"
#include "gui/Buttons.h"
#include "hero/Abilities.h"
#include "hero/PlayerSeams.h"
#include <string>

AbilityBtn::AbilityBtn(UIScaleLabelToggleButton* item, int abilityId) : item_(item), abilityId_(abilityId) {
    refreshCount();
}

void AbilityBtn::setCount(int n) {
    count_ = n;
    if (item_) item_->setString(std::to_string(n));
}

void AbilityBtn::refreshCount() {
    PlayerSeams& s = playerSeams();
    setCount(s.abilityCount ? s.abilityCount(abilityId_) : 0);
}

AbilityProtocol* AbilityBtn::getAbility() const {
    return item_ ? dynamic_cast<AbilityProtocol*>(item_->getUserObject()) : nullptr;
}
