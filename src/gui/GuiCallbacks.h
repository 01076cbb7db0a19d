#pragma once
// Button handlers named in layouts ("onPlay:") and resolved against the target being built.
//
// Each target class registers its own names in its own source file; a name resolves by the
// EXACT class of the target (typeid of the object), never by a base class, so two screens
// may both answer "cbBack:" and a subclass answers only what it registers itself.
//
//   // in MainMenu.cpp
//   GUI_CALLBACK(MainMenu, "onPlay:", onPlay)
#include "core/Ref.h"
#include "ui/MenuItem.h"
#include <functional>
#include <string>
#include <typeindex>
#include <typeinfo>

class GuiCallbacks {
public:
    // Called with the target and the activated item.
    using Invoker = std::function<void(eng::Ref* target, eng::Ref* sender)>;

    // Adds or replaces the handler of `name` for targets of exactly that class. Returns true,
    // so it can initialise a static flag.
    static bool add(std::type_index cls, const std::string& name, Invoker fn);
    // The handler bound to the target, or an empty handler when the target is null or its
    // class registered no such name.
    static eng::MenuHandler resolve(eng::Ref* target, const std::string& name);
    static bool has(std::type_index cls, const std::string& name);
};

#define GUI_CALLBACK_CAT2(a, b) a##b
#define GUI_CALLBACK_CAT(a, b) GUI_CALLBACK_CAT2(a, b)
// Registers Class::method(eng::Ref* sender) under a callback name, at start-up.
#define GUI_CALLBACK(Class, name, method)                                                               \
    static const bool GUI_CALLBACK_CAT(guiCallbackReg_, __LINE__) = GuiCallbacks::add(                 \
        std::type_index(typeid(Class)), name,                                                          \
        [](eng::Ref* t, eng::Ref* s) { static_cast<Class*>(t)->method(s); });
