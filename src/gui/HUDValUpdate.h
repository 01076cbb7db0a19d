#pragma once
// A value label that rewrites a text label.
#include "gui/LabelUpdater.h"
#include "text/LabelTTF.h"

class HUDValUpdate : public LabelUpdater {
public:
    // The label is held.
    HUDValUpdate(eng::LabelTTF* label, const std::string& format, bool isKey, float value = 0);
    static HUDValUpdate* create(eng::LabelTTF* label, const std::string& format, bool isKey, float value = 0);

    void setString() override;
    eng::LabelTTF* getLabel() const { return label_.get(); }

protected:
    eng::RefPtr<eng::LabelTTF> label_;
};
