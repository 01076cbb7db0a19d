#pragma once
// Property lists (the XML form): a small value tree and its reader.
#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace eng {

class PlistValue {
public:
    // Date and Data keep their text as it stands in the file.
    enum class Kind { None, String, Integer, Real, Bool, Date, Data, Array, Dict };
    using Array = std::vector<PlistValue>;
    using Dict = std::map<std::string, PlistValue>;

    PlistValue() = default;
    static PlistValue string(std::string s, Kind k = Kind::String);
    static PlistValue integer(long long v);
    static PlistValue real(double v);
    static PlistValue boolean(bool v);
    static PlistValue array(Array a);
    static PlistValue dict(Dict d);

    Kind kind() const { return kind_; }
    bool isNone() const { return kind_ == Kind::None; }
    bool isString() const { return kind_ == Kind::String; }
    bool isNumber() const { return kind_ == Kind::Integer || kind_ == Kind::Real; }
    bool isArray() const { return kind_ == Kind::Array; }
    bool isDict() const { return kind_ == Kind::Dict; }

    // The text of a string, date or data; numbers and booleans as text; "" otherwise.
    std::string asString() const;
    // Numbers, booleans (1/0) and strings that hold a number (leading number, as atof reads
    // it); 0 otherwise.
    double asDouble() const;
    float asFloat() const { return float(asDouble()); }
    // Saturates at the int range.
    int asInt() const;
    // true/false, non-zero numbers, and strings "true"/"yes"/non-zero numbers.
    bool asBool() const;

    // Array elements and dict entries; empty for other kinds.
    const Array& items() const;
    const Dict& entries() const;
    size_t size() const;
    // The element at i, or a None value past the end (so reading by position gives 0 / "").
    const PlistValue& at(size_t i) const;
    // The dict entry, or a None value.
    const PlistValue& operator[](const std::string& key) const;
    bool has(const std::string& key) const;

private:
    Kind kind_ = Kind::None;
    std::string str_;
    double num_ = 0;
    long long int_ = 0;
    Array arr_;
    Dict dict_;
};

// The root value of a property list held in memory. Malformed input gives a None value.
PlistValue parsePlist(const char* data, size_t len);
// Through the file search paths; a missing or malformed file gives a None value.
PlistValue loadPlistFile(const std::string& path);

} // namespace eng
