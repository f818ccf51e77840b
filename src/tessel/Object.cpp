/*
 * Implements the dynamic Value helpers (null test, number and text conversion) and the by-name
 * member tables. A ClassInfo holds one class's members and points to its parent's ClassInfo.
 * Lookups walk up that chain, so a member registered on a class is found through every subclass.
 * Object's getMember, setMember and callMember each resolve a name through classInfo().find and
 * then call the stored function.
 */
#include "tessel/Object.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/convert.h"

namespace tessel {

bool isNull(const Value& v) {
    if (std::holds_alternative<std::monostate>(v)) return true;
    // An ObjectPtr that holds no object counts as null, just like an empty Value.
    if (auto p = std::get_if<ObjectPtr>(&v)) return *p == nullptr;
    return false;
}

bool isNumber(const Value& v) {
    return std::holds_alternative<int>(v) || std::holds_alternative<double>(v);
}

// Texts give NaN as well, so "5" stored as a string does not read as 5.
double toNumber(const Value& v) {
    if (auto i = std::get_if<int>(&v)) return *i;
    if (auto d = std::get_if<double>(&v)) return *d;
    if (auto b = std::get_if<bool>(&v)) return *b ? 1.0 : 0.0;
    return std::nan("");
}

std::string_view numberText(double d, NumberText& buf) {
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
    // Whole numbers below 1e15 print without a fraction: 5.0 becomes "5". Larger ones go to
    // to_chars, so 1e20 becomes "1e+20".
    if (d == std::floor(d) && std::fabs(d) < 1e15) {
        const int n = std::snprintf(buf.data(), buf.size(), "%.0f", d);
        // max guards against snprintf's negative return on error, which would otherwise become a
        // huge size.
        return {buf.data(), static_cast<size_t>(std::max(n, 0))};
    }
    // to_chars writes the shortest text that reads back the same value, for example 0.1 as "0.1".
    auto res = std::to_chars(buf.data(), buf.data() + buf.size(), d);
    return {buf.data(), static_cast<size_t>(res.ptr - buf.data())};
}

std::string_view numberText(int i, NumberText& buf) {
    auto res = std::to_chars(buf.data(), buf.data() + buf.size(), i);
    return {buf.data(), static_cast<size_t>(res.ptr - buf.data())};
}

void appendText(std::string& out, const Value& v) {
    NumberText buf;
    // The visitor shares one stack buffer for numbers. Texts are appended as they are, without
    // quotes.
    struct V {
        std::string& out;
        NumberText& buf;
        void operator()(std::monostate) const { out += "null"; }
        void operator()(bool b) const { out += b ? "true" : "false"; }
        void operator()(int i) const { out += numberText(i, buf); }
        void operator()(double d) const { out += numberText(d, buf); }
        void operator()(const std::string& s) const { out += s; }
        void operator()(const ObjectPtr& o) const { out += o ? o->toString() : "null"; }
    };
    std::visit(V{out, buf}, v);
}

std::string toText(const Value& v) {
    // A text is returned as a copy directly, without going through appendText.
    if (auto s = std::get_if<std::string>(&v)) return *s;
    std::string out;
    appendText(out, v);
    return out;
}

ClassInfo::ClassInfo(std::string name, const ClassInfo* parent)
    : name_(std::move(name)), parent_(parent) {}

bool ClassInfo::isA(const ClassInfo& other) const {
    // The walk includes this class itself. It compares ClassInfo addresses, not names.
    for (const ClassInfo* c = this; c; c = c->parent_)
        if (c == &other) return true;
    return false;
}

ClassInfo& ClassInfo::field(const std::string& name, Getter get, Setter set, Getter getRaw) {
    // operator[] creates an empty entry for a new name. The test below then sees neither get nor
    // call set on it.
    Member& m = members_[name];
    // A name goes into order_ only the first time it is registered, so registering it again keeps
    // its original position.
    if (!m.get && !m.call) order_.push_back(name);
    // Without a separate raw getter, raw reads go through the getter.
    m.getRaw = getRaw ? std::move(getRaw) : get;
    m.get = std::move(get);
    m.set = std::move(set);
    return *this;
}

ClassInfo& ClassInfo::method(const std::string& name, Method call) {
    Member& m = members_[name];
    if (!m.get && !m.call) order_.push_back(name);
    m.call = std::move(call);
    return *this;
}

const ClassInfo::Member* ClassInfo::find(std::string_view name) const {
    for (const ClassInfo* c = this; c; c = c->parent_) {
        // The class's own table is searched before its parent's, so a subclass entry hides an
        // ancestor's entry of the same name. The std::less<> map searches by string_view without
        // making a string.
        auto it = c->members_.find(name);
        if (it != c->members_.end()) return &it->second;
    }
    return nullptr;
}

std::vector<std::string> ClassInfo::fieldNames() const {
    std::vector<std::string> out;
    for (const ClassInfo* c = this; c; c = c->parent_)
        for (const auto& n : c->order_)
            if (c->members_.at(n).isField()) out.push_back(n);
    return out;
}

const ClassInfo& Object::staticClassInfo() {
    // The root table ends every parent chain.
    static ClassInfo info("Object", nullptr);
    return info;
}

bool Object::hasMember(std::string_view name) const {
    return classInfo().find(name) != nullptr;
}

Value Object::getMember(std::string_view name) {
    auto m = classInfo().find(name);
    // A name that only has a method has no get, so it reads as null.
    if (!m || !m->get) return {};
    return m->get(*this);
}

Value Object::getMemberRaw(std::string_view name) {
    auto m = classInfo().find(name);
    if (!m || !m->getRaw) return {};
    return m->getRaw(*this);
}

bool Object::setMember(std::string_view name, const Value& v) {
    auto m = classInfo().find(name);
    if (!m || !m->set) return false;
    // true only means a setter ran: an object field given a number keeps its old value.
    m->set(*this, v);
    return true;
}

Value Object::callMember(std::string_view name, const std::vector<Value>& args) {
    auto m = classInfo().find(name);
    if (!m || !m->call) return {};
    return m->call(*this, args);
}

namespace reflect {
// Non-numbers reach truncToInt as NaN, through toNumber.
int32_t valueToInt(const Value& v) { return platform::truncToInt(toNumber(v)); }
}  // namespace reflect

}  // namespace tessel
