/*
 * Routes calls on Java classes to C++ functions held in a registry keyed by class name. A caller
 * loads a class by name, then passes it back to read a static field or call a static method.
 * Lookups that fail are logged and answered with null, empty text or zero instead of throwing. The
 * registry and the attach result are shared by the whole process, so a change made through one
 * call is seen by all later ones until reset.
 */
#include "engine/android/java_bridge.h"

#include "engine/android/desktop_classes.h"

#include <optional>

#include "engine/core/log.h"

namespace engine {
namespace {

struct BridgeState {
    // std::less<> lets find take a string_view without building a string.
    std::map<std::string, std::shared_ptr<JavaClass>, std::less<>> classes;
    int attachResult = 0;
    bool desktopRegistered = false;
};

// The first use of any bridge function that reaches here registers the desktop classes. The flag
// stays set afterwards, so a desktop class that is unregistered stays absent until reset puts it
// back.
BridgeState& state() {
    static BridgeState s;
    if (!s.desktopRegistered) {
        s.desktopRegistered = true;
        // std::move is just a cast here: c is still whole when its name is read for the key, and
        // is emptied by the assignment.
        for (auto& c : makeDesktopClasses()) s.classes[c->name()] = std::move(c);
    }
    return s;
}

// The method's result; nothing (logged) when the class has no such method.
std::optional<JavaValue> call(const JavaClass& javaClass, std::string_view method,
                              const JavaArguments& arguments) {
    // Points into the class's own method map, so the class must stay alive while the method runs.
    const JavaClass::Method* m = javaClass.staticMethod(method);
    if (!m) {
        Log::error("android: " + javaClass.name() + " has no static method " + std::string(method));
        // nullopt keeps a missing method apart from one that ran and returned an empty JavaValue,
        // as the toast methods do.
        return std::nullopt;
    }
    return (*m)(arguments);
}

}  // namespace

void JavaClass::setStaticField(std::string field, std::shared_ptr<JavaObject> value) {
    fields_[std::move(field)] = std::move(value);
}

// Adding a method under an existing name replaces the earlier one, so there is no overloading by
// argument types.
void JavaClass::addStaticMethod(std::string method, Method call) {
    methods_[std::move(method)] = std::move(call);
}

std::shared_ptr<JavaObject> JavaClass::staticField(std::string_view field) const {
    auto it = fields_.find(field);
    return it == fields_.end() ? nullptr : it->second;
}

const JavaClass::Method* JavaClass::staticMethod(std::string_view method) const {
    auto it = methods_.find(method);
    return it == methods_.end() ? nullptr : &it->second;
}

int AndroidBridge::attachCurrentThread() {
    return state().attachResult;
}

std::shared_ptr<JavaClass> AndroidBridge::loadClass(std::string_view name) {
    auto& classes = state().classes;
    auto it = classes.find(name);
    if (it == classes.end()) {
        Log::error("android: no class " + std::string(name) + " is registered with the bridge");
        return nullptr;
    }
    return it->second;
}

std::shared_ptr<JavaObject> AndroidBridge::staticObjectField(const JavaClass& javaClass,
                                                             std::string_view field) {
    auto value = javaClass.staticField(field);
    // A field that was set to null is reported the same way as one never set.
    if (!value) Log::error("android: " + javaClass.name() + " has no static field " + std::string(field));
    return value;
}

std::string AndroidBridge::callStaticText(const JavaClass& javaClass, std::string_view method,
                                          const JavaArguments& arguments) {
    auto result = call(javaClass, method, arguments);
    // The missing method was already logged by call, so this returns quietly; the error below
    // covers a method that answered with another type.
    if (!result) return {};
    if (auto* text = std::get_if<std::string>(&*result)) return *text;
    Log::error("android: " + javaClass.name() + "." + std::string(method) + " did not answer text");
    return {};
}

int AndroidBridge::callStaticInt(const JavaClass& javaClass, std::string_view method,
                                 const JavaArguments& arguments) {
    auto result = call(javaClass, method, arguments);
    // Zero also stands for failure, so a caller can tell it from a real zero only by the log.
    if (!result) return 0;
    if (auto* number = std::get_if<int>(&*result)) return *number;
    Log::error("android: " + javaClass.name() + "." + std::string(method) + " did not answer an integer");
    return 0;
}

void AndroidBridge::callStaticVoid(const JavaClass& javaClass, std::string_view method,
                                   const JavaArguments& arguments) {
    (void)call(javaClass, method, arguments);
}

// A class with the same name is replaced, desktop ones included. Callers that loaded the earlier
// one keep it through their shared_ptr and go on calling its methods.
void AndroidBridge::registerClass(std::shared_ptr<JavaClass> javaClass) {
    if (!javaClass) return;
    state().classes[javaClass->name()] = std::move(javaClass);
}

void AndroidBridge::unregisterClass(std::string_view name) {
    auto& classes = state().classes;
    auto it = classes.find(name);
    // Erased by iterator, because erasing by string_view key is not available before C++23. An
    // unknown name is ignored.
    if (it != classes.end()) classes.erase(it);
}

void AndroidBridge::setAttachResult(int result) {
    state().attachResult = result;
}

// Drops every registered class and builds new desktop ones, so fields or methods added to the old
// desktop objects do not carry over. The loop is needed because state() registers them on first
// use only.
void AndroidBridge::reset() {
    BridgeState& s = state();
    s.classes.clear();
    s.attachResult = 0;
    for (auto& c : makeDesktopClasses()) s.classes[c->name()] = std::move(c);
}

}  // namespace engine
