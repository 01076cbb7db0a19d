/*
 * Turns a JSON script text into a list of checked ScriptActions, or into one error message that
 * says where it went wrong. loadScript reads the file and hands its text to parseScript, which
 * goes over it twice: a SAX pass that only looks for syntax errors and their position, then a DOM
 * parse whose elements readAction checks one by one. The first bad action ends the work. Whether a
 * cell lies on the map, or a tower or ability name exists, is not checked here.
 */
#include "SimScript.h"
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

using nlohmann::json;

namespace {

// Finds where parsing stopped without exceptions: the SAX interface reports the byte offset.
struct SyntaxCheck : nlohmann::json_sax<json> {
    // Keeps a reference to the text, not a copy, so the text must outlive the checker.
    explicit SyntaxCheck(const std::string& t) : text(t) {}
    const std::string& text;
    size_t position = 0;
    std::string message;
    bool failed = false;
    // The value callbacks answer true, which tells the parser to go on; only parse_error records
    // anything.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t pos, const std::string& token,
                     const nlohmann::detail::exception& ex) override {
        // Four cases set position as an index into text. In {"a" "b"} the parser stops at the
        // second string with pos 8 and a token of 3 bytes, so position is 5, the opening quote of
        // "b", shown as column 6. An unexpected end gives npos, which lineColumn stops at the
        // text's end.
        failed = true;
        // pos counts the bytes read, the offending one included. A string is shown from its
        // opening quote; the end of the text is where the text ends.
        if (ex.id == 101 && std::string(ex.what()).find("end of input;") != std::string::npos)
            position = std::string::npos;
        else if (!token.empty() && token[0] == '"' && pos >= token.size())
            position = pos - token.size();
        else if (!token.empty() && pos >= 1 && pos - 1 < text.size() && text[pos - 1] == token.back())
            position = pos - 1; // the offending character is the last one read
        else
            position = pos;
        message = ex.what();
        // The library's text starts with its own tag and position; keep the explanation.
        size_t colon = message.find(": ");
        // Cuts through the first colon and space, which end the library's "parse error at line
        // ..., column ..." prefix; parseScript puts its own position in front instead.
        if (colon != std::string::npos) message = message.substr(colon + 2);
        if (!token.empty() && token.size() < 40 && message.find("last read") == std::string::npos)
            message += " (near " + token + ")";
        // False stops the parser at the first error, so position and message describe that one.
        return false;
    }
};

// Line and column (from 1) of the byte at index at (the end of the text when past it).
void lineColumn(const std::string& text, size_t at, int& line, int& col) {
    line = 1;
    col = 1;
    for (size_t i = 0; i < at && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
}

// Accepts exactly two whole numbers from 0 to 100000, so the casts to int cannot overflow. 12.0 is
// refused, as JSON reads it as a float. x and y are left untouched on failure.
bool cellOf(const json& v, int& x, int& y) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() || !v[1].is_number_integer())
        return false;
    long long a = v[0].get<long long>(), b = v[1].get<long long>();
    if (a < 0 || b < 0 || a > 100000 || b > 100000) return false;
    x = int(a);
    y = int(b);
    return true;
}

// Unlike cellOf, takes whole or fractional numbers and allows negative ones.
bool pointOf(const json& v, float& x, float& y) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
    double a = v[0].get<double>(), b = v[1].get<double>();
    if (!std::isfinite(a) || !std::isfinite(b)) return false;
    x = float(a);
    y = float(b);
    return true;
}

// Checks in a fixed order: exactly one move, no unknown key, the timing, then the move's own
// value. On false, why holds the reason and out may be partly filled, so the caller must drop it.
bool readAction(const json& a, size_t index, ScriptAction& out, std::string& why) {
    out.index = index;
    if (!a.is_object()) {
        why = "an action is an object";
        return false;
    }
    // The order must match ScriptAction::Kind, because the index found here is cast to that enum
    // below. A new kind also needs the loop's bound raised and an entry in actionName.
    static const char* kinds[] = {"build", "upgrade", "sell", "ability", "hero"};
    int found = -1;
    for (int k = 0; k < 5; ++k)
        if (a.contains(kinds[k])) {
            if (found >= 0) {
                why = std::string("both \"") + kinds[found] + "\" and \"" + kinds[k] + "\"";
                return false;
            }
            found = k;
        }
    if (found < 0) {
        why = "no move: one of \"build\", \"upgrade\", \"sell\", \"ability\", \"hero\"";
        return false;
    }
    // Refusing unknown keys catches a misspelling such as "affter", which would otherwise silently
    // change the timing.
    for (auto it = a.begin(); it != a.end(); ++it) {
        const std::string& k = it.key();
        bool known = k == "wave" || k == "after" || k == "at" || k == "cell" || k == "point" || k == "note";
        for (const char* kind : kinds)
            known = known || k == kind;
        if (!known) {
            why = "unknown key \"" + k + "\"";
            return false;
        }
    }
    out.kind = ScriptAction::Kind(found);
    bool hasWave = a.contains("wave"), hasAt = a.contains("at");
    // Equal flags mean both keys or neither, and both are errors.
    if (hasWave == hasAt) {
        why = "give either \"wave\" or \"at\"";
        return false;
    }
    if (hasWave) {
        const json& w = a["wave"];
        if (!w.is_number_integer() || w.get<long long>() < 1 || w.get<long long>() > 100000) {
            why = "\"wave\" is a wave number from 1";
            return false;
        }
        // A wave set here is at least 1, which keeps 0 free to mark an action timed with "at".
        out.wave = int(w.get<long long>());
        if (a.contains("after")) {
            const json& d = a["after"];
            if (!d.is_number() || !(d.get<double>() >= 0) || !std::isfinite(d.get<double>())) {
                why = "\"after\" is seconds, 0 or more";
                return false;
            }
            // Without "after" the offset keeps its default 0, so the action is due at the wave's
            // mark itself.
            out.at = d.get<double>();
        }
    } else {
        if (a.contains("after")) {
            why = "\"after\" goes with \"wave\"";
            return false;
        }
        const json& t = a["at"];
        if (!t.is_number() || !(t.get<double>() >= 0) || !std::isfinite(t.get<double>())) {
            why = "\"at\" is seconds of game time, 0 or more";
            return false;
        }
        out.at = t.get<double>();
    }
    const json& v = a[kinds[found]];
    switch (out.kind) {
    case ScriptAction::Build:
        if (!v.is_string() || v.get<std::string>().empty()) {
            why = "\"build\" names a tower kind";
            return false;
        }
        out.tower = v.get<std::string>();
        // A missing "cell" becomes a null value, which cellOf refuses like a malformed one, so one
        // message covers both.
        if (!cellOf(a.value("cell", json()), out.cellX, out.cellY)) {
            why = "\"cell\" is [column, row], whole numbers from 0";
            return false;
        }
        break;
    case ScriptAction::Upgrade:
    case ScriptAction::Sell:
    case ScriptAction::Hero:
        if (!cellOf(v, out.cellX, out.cellY)) {
            why = std::string("\"") + kinds[found] + "\" is a cell [column, row], whole numbers from 0";
            return false;
        }
        // The cell is already the value of the move, so a second place could contradict it.
        if (a.contains("cell") || a.contains("point")) {
            why = std::string("\"") + kinds[found] + "\" takes its cell as its value";
            return false;
        }
        break;
    case ScriptAction::Ability:
        if (!v.is_string() || v.get<std::string>().empty()) {
            why = "\"ability\" names an ability";
            return false;
        }
        out.ability = v.get<std::string>();
        if (!pointOf(a.value("point", json()), out.x, out.y)) {
            why = "\"point\" is [x, y] in world points";
            return false;
        }
        break;
    }
    return true;
}

} // namespace

const char* actionName(ScriptAction::Kind k) {
    static const char* names[] = {"build", "upgrade", "sell", "ability", "hero"};
    return names[int(k)];
}

// Accepts either a bare list or an object with "actions" and an optional "note". Old actions are
// cleared first; if action 2 is bad, out still holds actions 0 and 1, so use it only after true.
bool parseScript(const std::string& text, Script& out, std::string& error) {
    out.actions.clear();
    SyntaxCheck check(text);
    json::sax_parse(text, &check);
    if (check.failed) {
        int line = 0, col = 0;
        lineColumn(text, check.position, line, col);
        error = "line " + std::to_string(line) + ", column " + std::to_string(col) + ": " + check.message;
        return false;
    }
    // The false argument turns exceptions off: a failure gives a discarded value, tested next.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = "line 1, column 1: not a JSON document";
        return false;
    }
    const json* list = &doc;
    if (doc.is_object()) {
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "actions" && it.key() != "note") {
                error = "unknown key \"" + it.key() + "\" at the top (\"actions\", \"note\")";
                return false;
            }
        if (!doc.contains("actions")) {
            error = "no \"actions\" list";
            return false;
        }
        list = &doc["actions"];
    }
    if (!list->is_array()) {
        error = "\"actions\" is a list";
        return false;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        ScriptAction a;
        std::string why;
        if (!readAction((*list)[i], i, a, why)) {
            error = "action " + std::to_string(i) + ": " + why;
            return false;
        }
        out.actions.push_back(a);
    }
    return true;
}

bool loadScript(const std::string& path, Script& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    if (!parseScript(s.str(), out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}
