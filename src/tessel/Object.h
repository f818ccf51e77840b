#pragma once
// The root of every engine and game class that is reached by name: its exact
// dotted class name, an instance test that sees subclasses, and a per-class
// table of members that can be read, written or called through a string.
//
// Game code uses its members directly; only the few places that must work on
// "any object with a member of that name" (multi-field tweens, the switches'
// targets, the console's watch list) go through the table.

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace tessel {

class Object;
using ObjectPtr = std::shared_ptr<Object>;

// A dynamically typed value: nothing, a flag, an integer, a float, a text or an object.
using Value = std::variant<std::monostate, bool, int, double, std::string, ObjectPtr>;

bool isNull(const Value& v);
// The value as a number (flags 0/1, integers widened); NaN when it is not one.
double toNumber(const Value& v);
bool isNumber(const Value& v);
// The value as text: "null", "true"/"false", integers in decimal, floats as
// the shortest text that reads back the same ("5", "-5", "0.5"), objects by
// their toString().
std::string toText(const Value& v);
// Appends toText(v) to `out`; only objects go through a text of their own.
void appendText(std::string& out, const Value& v);
// Room for the longest number text below.
using NumberText = std::array<char, 32>;
// The text toText gives a float or an integer, written into `buf`.
std::string_view numberText(double d, NumberText& buf);
std::string_view numberText(int i, NumberText& buf);

// Appends one item as toText would write it as a Value: texts, flags and
// numbers straight from a stack buffer, anything else through Value.
template <class T>
void appendItem(std::string& out, const T& item) {
    if constexpr (std::is_same_v<T, bool>) {
        out += item ? "true" : "false";
    } else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, double>) {
        NumberText buf;
        out += numberText(item, buf);
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        out += std::string_view(item);
    } else if constexpr (std::is_same_v<T, Value>) {
        appendText(out, item);
    } else {
        appendText(out, Value(item));
    }
}

// Appends the items' texts separated by blanks, as the console joins them.
template <class... A>
void appendJoined(std::string& out, const A&... items) {
    bool first = true;
    ((first ? void(first = false) : void(out += ' '), appendItem(out, items)), ...);
}

class ClassInfo {
public:
    using Getter = std::function<Value(Object&)>;
    using Setter = std::function<void(Object&, const Value&)>;
    using Method = std::function<Value(Object&, const std::vector<Value>&)>;

    struct Member {
        Getter get;      // reads through the property getter where there is one
        Getter getRaw;   // reads the stored field, bypassing any getter
        Setter set;      // writes the stored field, bypassing any setter
        Method call;     // for methods
        bool isField() const { return static_cast<bool>(get); }
        bool isMethod() const { return static_cast<bool>(call); }
    };

    // `name` is the dotted class name ("tessel.Entity", "TheMonster").
    ClassInfo(std::string name, const ClassInfo* parent);

    const std::string& name() const { return name_; }
    const ClassInfo* parent() const { return parent_; }
    // This class or one of its ancestors is `other`.
    bool isA(const ClassInfo& other) const;

    // Registration, done once when the class's table is first built.
    ClassInfo& field(const std::string& name, Getter get, Setter set, Getter getRaw = nullptr);
    ClassInfo& method(const std::string& name, Method call);

    // Looks the member up in this class, then its ancestors.
    const Member* find(std::string_view name) const;
    // Field names of this class and its ancestors, the class's own first.
    std::vector<std::string> fieldNames() const;

private:
    std::string name_;
    const ClassInfo* parent_;
    // Looked up by any text, without making a string of it.
    std::map<std::string, Member, std::less<>> members_;
    std::vector<std::string> order_;
};

class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object() = default;

    static const ClassInfo& staticClassInfo();
    virtual const ClassInfo& classInfo() const { return staticClassInfo(); }
    const std::string& className() const { return classInfo().name(); }
    bool isInstanceOf(const ClassInfo& c) const { return classInfo().isA(c); }
    virtual std::string toString() const { return className(); }

    // Access by name. `hasMember` is false for names the class table lacks.
    bool hasMember(std::string_view name) const;
    // Reads a field through its getter; null for an unknown name or a method.
    Value getMember(std::string_view name);
    // Reads the stored field, bypassing any getter.
    Value getMemberRaw(std::string_view name);
    // Writes without the setter; false when the class has no such field.
    bool setMember(std::string_view name, const Value& v);
    // Calls a method; null result when unknown or when it returns nothing.
    Value callMember(std::string_view name, const std::vector<Value>& args = {});
};

}  // namespace tessel

// Declares the class-table hooks of a reflected class. Put it in the public
// section; define `staticClassInfo()` in the .cpp with TESSEL_DEFINE_CLASS.
#define TESSEL_REFLECT()                                       \
    static const ::tessel::ClassInfo& staticClassInfo();       \
    const ::tessel::ClassInfo& classInfo() const override { return staticClassInfo(); }

// Defines the class table: `cls` is the C++ class, `dotted` its dotted name,
// `base` the reflected base class. The block that follows receives `info`
// (ClassInfo&) to register members:
//   TESSEL_DEFINE_CLASS(Entity, "tessel.Entity", Object) {
//       info.field("x", ...);
//   }
#define TESSEL_DEFINE_CLASS(cls, dotted, base)                                   \
    static void tesselRegister_##cls(::tessel::ClassInfo& info);                 \
    const ::tessel::ClassInfo& cls::staticClassInfo() {                          \
        static ::tessel::ClassInfo* info = [] {                                  \
            auto* i = new ::tessel::ClassInfo(dotted, &base::staticClassInfo()); \
            tesselRegister_##cls(*i);                                            \
            return i;                                                            \
        }();                                                                     \
        return *info;                                                            \
    }                                                                            \
    static void tesselRegister_##cls([[maybe_unused]] ::tessel::ClassInfo& info)

// Helpers to register a plain data member of `cls` of a number, flag or text type.
namespace tessel::reflect {

template <class C, class T>
ClassInfo::Getter getterOf(T C::*m) {
    return [m](Object& o) -> Value {
        auto& self = static_cast<C&>(o);
        if constexpr (std::is_same_v<T, bool>) return Value(self.*m);
        else if constexpr (std::is_integral_v<T>) return Value(static_cast<int>(self.*m));
        else if constexpr (std::is_floating_point_v<T>) return Value(static_cast<double>(self.*m));
        else if constexpr (std::is_same_v<T, std::string>) return Value(self.*m);
        else return Value(std::static_pointer_cast<Object>(self.*m));
    };
}

int32_t valueToInt(const Value& v);

template <class C, class T>
ClassInfo::Setter setterOf(T C::*m) {
    return [m](Object& o, const Value& v) {
        auto& self = static_cast<C&>(o);
        if constexpr (std::is_same_v<T, bool>) {
            if (auto b = std::get_if<bool>(&v)) self.*m = *b;
            else self.*m = toNumber(v) != 0 && !std::isnan(toNumber(v));
        } else if constexpr (std::is_integral_v<T>) {
            self.*m = static_cast<T>(valueToInt(v));
        } else if constexpr (std::is_floating_point_v<T>) {
            self.*m = static_cast<T>(toNumber(v));
        } else if constexpr (std::is_same_v<T, std::string>) {
            self.*m = toText(v);
        } else {
            if (auto p = std::get_if<ObjectPtr>(&v))
                self.*m = std::dynamic_pointer_cast<typename T::element_type>(*p);
        }
    };
}

// Registers `name` as a plain field (no getter logic).
template <class C, class T>
void plainField(ClassInfo& info, const std::string& name, T C::*m) {
    info.field(name, getterOf(m), setterOf(m), getterOf(m));
}

// Registers `fn`, a method of `C` without arguments or result, under `name`.
template <class C>
void plainMethod(ClassInfo& info, const std::string& name, void (C::*fn)()) {
    info.method(name, [fn](Object& o, const std::vector<Value>&) -> Value {
        (static_cast<C&>(o).*fn)();
        return Value();
    });
}

}  // namespace tessel::reflect
