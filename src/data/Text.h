#pragma once
// A shared, reference-counted piece of text, as the XML readers hand it out.
#include "core/Ref.h"
#include <string>

class Text : public eng::Ref {
public:
    // Autoreleased: lives until the end of the frame unless someone retains it.
    static Text* create(std::string s);

    const std::string& str() const { return s_; }
    const char* c_str() const { return s_.c_str(); }
    size_t length() const { return s_.size(); }
    bool empty() const { return s_.empty(); }
    bool operator==(const char* o) const { return o && s_ == o; }

    // Conversions with the readers' rules (see data/XmlValues.h).
    int intValue() const;
    float floatValue() const;
    double doubleValue() const;
    bool boolValue() const;

private:
    explicit Text(std::string s) : s_(std::move(s)) {}
    std::string s_;
};
