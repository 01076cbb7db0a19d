/*
 * Keeps a table from class and handler name to a function, and turns a name into a menu handler
 * bound to one target.
 */
#include "gui/GuiCallbacks.h"
#include <map>
#include <utility>

namespace {
// A function-local table: registrations run during static initialisation of other files.
std::map<std::pair<std::type_index, std::string>, GuiCallbacks::Invoker>& table() {
    static std::map<std::pair<std::type_index, std::string>, GuiCallbacks::Invoker> t;
    return t;
}
} // namespace

bool GuiCallbacks::add(std::type_index cls, const std::string& name, Invoker fn) {
    // Registering the same pair again replaces the earlier function.
    table()[{cls, name}] = std::move(fn);
    return true;
}

bool GuiCallbacks::has(std::type_index cls, const std::string& name) {
    return table().count({cls, name}) != 0;
}

eng::MenuHandler GuiCallbacks::resolve(eng::Ref* target, const std::string& name) {
    if (!target || name.empty()) return nullptr;
    // typeid gives the target's most derived type, so a subclass does not find names registered
    // for its base.
    auto it = table().find({std::type_index(typeid(*target)), name});
    if (it == table().end()) return nullptr;
    Invoker fn = it->second;
    // The target is held as a plain pointer and must outlive the handler.
    return [fn, target](eng::Ref* sender) { fn(target, sender); };
}
