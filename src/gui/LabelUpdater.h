#pragma once
// Value labels: a format and the last value shown; the text is rewritten only when the value
// changes (a zero value is always rewritten).
#include "core/Ref.h"
#include <string>

class LabelUpdater : public eng::Ref {
public:
    // With isKey the format is a string key and its localized text is used.
    LabelUpdater(const std::string& format, bool isKey, float value = 0);

    // Stores v and rewrites the text when v differs from the value or the value is 0.
    void update(float v);
    // Writes getMsg() to whatever the kind shows; nothing in the base.
    virtual void setString() {}
    // The format filled with the value: its whole part for integer markers (%i, %d, ...), the
    // value itself for floating ones (%f, %g, ...). Markers it does not know stay as written.
    virtual std::string getMsg() const;

    const std::string& format() const { return format_; }
    float value() const { return value_; }

protected:
    std::string format_;
    float value_ = 0;
};

// The format filled as LabelUpdater::getMsg does.
std::string formatValue(const std::string& format, float value);
