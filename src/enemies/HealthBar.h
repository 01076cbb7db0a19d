#pragma once
// An enemy's health bar: shown when the health changes, then faded or hidden after a while,
// except that it stays once the health is low enough.
#include "data/Xml.h"
#include "enemies/EnemyDef.h"
#include "scene/Node.h"

class ProgressBar;

class HealthBar : public eng::Node {
public:
    // From the "HealthBar" element of an enemy definition; null without one. Starts hidden.
    static HealthBar* create(XmlNode def);
    bool initWithXml(XmlNode def);

    void setMaxVal(float v);
    // A new value shows the bar and restarts its show time.
    void setVal(float v);
    // The enemy's frame: fades in while shown, then hides or fades out.
    void update(float dt) override;

    float val() const;
    float maxVal() const;
    float opacity() const { return opacity_; }
    bool noHide() const { return noHide_; }
    ProgressBar* bar() const { return bar_; }
    const EnemyHealthBarInfo& settings() const { return info_; }

private:
    void applyOpacity(float o);

    EnemyHealthBarInfo info_;
    ProgressBar* bar_ = nullptr; // a child
    float elapsed_ = 0, opacity_ = 0;
    bool noHide_ = false;
};
