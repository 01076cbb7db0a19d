#pragma once
// A value label that rewrites a text menu item and shows it.
#include "gui/LabelUpdater.h"
#include "ui/MenuItem.h"

class TimeCounter : public LabelUpdater {
public:
    // The item is held.
    TimeCounter(eng::MenuItemLabel* item, const std::string& format, bool isKey, float value = 0);
    static TimeCounter* create(eng::MenuItemLabel* item, const std::string& format, bool isKey,
                               float value = 0);

    void setString() override;
    eng::MenuItemLabel* getItem() const { return item_.get(); }

protected:
    eng::RefPtr<eng::MenuItemLabel> item_;
};
