#pragma once
// One ability button of the build menu: its toggle item (which carries the ability object as
// its user object), the ability, whether it is armed, and the charges shown on it.
#include "core/Ref.h"

class AbilityProtocol;
class UIScaleLabelToggleButton;

class AbilityBtn : public eng::Ref {
public:
    // The label shows the charges the profile holds.
    AbilityBtn(UIScaleLabelToggleButton* item, int abilityId);

    int getAbilityId() const { return abilityId_; }
    void setAbilityId(int id) { abilityId_ = id; }
    bool getSelected() const { return selected_; }
    void setSelected(bool on) { selected_ = on; }
    UIScaleLabelToggleButton* getItem() const { return item_.get(); }
    void setItem(UIScaleLabelToggleButton* item) { item_ = item; }
    int getCount() const { return count_; }
    // Also rewrites the label ("%d").
    void setCount(int n);
    // The profile's charges of this ability, shown.
    void refreshCount();
    AbilityProtocol* getAbility() const;

private:
    eng::RefPtr<UIScaleLabelToggleButton> item_;
    int abilityId_ = 0;
    bool selected_ = false;
    int count_ = 0;
};
