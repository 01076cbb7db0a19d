/*
 * Makes autoreleased texts and turns their characters into numbers and flags through the same
 * converters the XML typed readers use.
 */
#include "data/Text.h"
#include "data/XmlValues.h"

Text* Text::create(std::string s) {
    return eng::autoreleased(new Text(std::move(s)));
}

int Text::intValue() const {
    return textToInt(s_.c_str());
}
float Text::floatValue() const {
    return textToFloat(s_.c_str());
}
double Text::doubleValue() const {
    return textToDouble(s_.c_str());
}
bool Text::boolValue() const {
    return string2bool(s_.c_str());
}
