#pragma once
// The bridge to the Java side of the Android app: attach the thread to the Java VM, load a class by
// name, read a static object field, call a static method. On the desktop a "Java class" is a JavaClass
// object registered by name (desktop_classes.h registers the ones the game uses); a JNI backend will
// give the same interface on a phone. Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

// A reference to an object on the Java side (an activity, a context).
class JavaObject {
  public:
    explicit JavaObject(std::string className) : className_(std::move(className)) {}
    virtual ~JavaObject() = default;
    const std::string& className() const { return className_; }

  private:
    std::string className_;
};

// An argument or result of a static call: nothing, an object, text or an integer.
using JavaValue = std::variant<std::monostate, std::shared_ptr<JavaObject>, std::string, int>;
using JavaArguments = std::vector<JavaValue>;

// A class with static fields and static methods.
class JavaClass {
  public:
    using Method = std::function<JavaValue(const JavaArguments&)>;

    explicit JavaClass(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }

    void setStaticField(std::string field, std::shared_ptr<JavaObject> value);
    void addStaticMethod(std::string method, Method call);

    std::shared_ptr<JavaObject> staticField(std::string_view field) const;  // empty when absent
    const Method* staticMethod(std::string_view method) const;              // nullptr when absent

  private:
    std::string name_;
    std::map<std::string, std::shared_ptr<JavaObject>, std::less<>> fields_;
    std::map<std::string, Method, std::less<>> methods_;
};

class AndroidBridge {
  public:
    // Attaches the calling thread to the Java VM: 0 or more on success, negative on failure.
    static int attachCurrentThread();
    // The class of that name, or empty (error log line) when there is none.
    static std::shared_ptr<JavaClass> loadClass(std::string_view name);
    // A static object field; empty (error log line) when the class has none of that name.
    static std::shared_ptr<JavaObject> staticObjectField(const JavaClass& javaClass, std::string_view field);
    // Static calls by method name. A missing method, or a result of another kind, logs an error and
    // gives "" / 0.
    static std::string callStaticText(const JavaClass& javaClass, std::string_view method,
                                      const JavaArguments& arguments);
    static int callStaticInt(const JavaClass& javaClass, std::string_view method,
                             const JavaArguments& arguments);
    static void callStaticVoid(const JavaClass& javaClass, std::string_view method,
                               const JavaArguments& arguments);

    // Desktop backend. Registering a class of a name already present replaces it.
    static void registerClass(std::shared_ptr<JavaClass> javaClass);
    static void unregisterClass(std::string_view name);
    // Makes attachCurrentThread answer this (tests of a failed attach); 0 restores success.
    static void setAttachResult(int result);
    // Forgets every registration and puts the desktop classes back (tests).
    static void reset();
};

}  // namespace engine
