#pragma once

// The record of calls that the recording spies of the control and the engine share, so
// that a test sees the order of calls across both objects, e.g.
// "control.GetMapArray()" then "engine.SetMapArray(<54 bytes>)".

#include <cstdint>
#include <functional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "trovik/automation/Automation.h"
#include "trovik/automation/MemberList.h"

namespace trovik::demo {

class CallTrace {
public:
    template <typename... Args>
    void Record(std::string_view who, std::string_view member, const Args&... args) {
        std::ostringstream call;
        call << who << '.' << member << '(';
        int position = 0;
        ((call << (position++ ? "," : ""), Write(call, args)), ...);
        call << ')';
        if (member == failingMember_) {
            throw Error(ErrorKind::State, std::string(member) + ": fails for the test");
        }
        calls_.push_back(call.str());
    }

    // Makes every later call of that member (of either object) raise Error unforwarded.
    void FailOn(std::string member) { failingMember_ = std::move(member); }
    const std::vector<std::string>& Calls() const { return calls_; }
    void Clear() { calls_.clear(); }
    // The recorded calls of one object whose member name starts with one of the prefixes,
    // in order; the filter keeps order tests to the calls that matter.
    std::vector<std::string> Only(std::initializer_list<std::string_view> prefixes) const;

private:
    static void Write(std::ostream& out, int32_t v) { out << v; }
    static void Write(std::ostream& out, uint32_t v) { out << v; }
    static void Write(std::ostream& out, bool v) { out << (v ? "true" : "false"); }
    static void Write(std::ostream& out, double v) { out << v; }
    static void Write(std::ostream& out, const std::u16string& v) {
        out << '"' << QString::fromStdU16String(v).toStdString() << '"';
    }
    static void Write(std::ostream& out, std::span<const int32_t> v) {
        out << '[';
        for (size_t i = 0; i < v.size(); ++i) {
            out << (i ? " " : "") << v[i];
        }
        out << ']';
    }
    static void Write(std::ostream& out, std::span<const double> v) {
        out << '<' << v.size() << " numbers>";
    }
    static void Write(std::ostream& out, std::span<const uint8_t> v) {
        out << '<' << v.size() << " bytes>";
    }
    static void Write(std::ostream& out, InvokeKind) { out << "kind"; }
    static void Write(std::ostream& out, std::span<const Variant> v) {
        out << '<' << v.size() << " arguments>";
    }
    template <typename T>
    static void Write(std::ostream& out, T* const&) {
        out << "sink";
    }
    template <typename T>
    static void Write(std::ostream& out, const std::function<T>&) {
        out << "poster";
    }

    std::vector<std::string> calls_;
    std::string failingMember_;
};

inline std::vector<std::string> CallTrace::Only(
    std::initializer_list<std::string_view> prefixes) const {
    std::vector<std::string> kept;
    for (const std::string& call : calls_) {
        for (std::string_view prefix : prefixes) {
            if (std::string_view(call).starts_with(prefix)) {
                kept.push_back(call);
                break;
            }
        }
    }
    return kept;
}

}  // namespace trovik::demo

// Overrides that record a call of a listed member and forward it to `inner_`: a recording
// decorator with the members trace_, who_ and inner_ passes these to its interface's member
// list (trovik/automation/MemberList.h).
#define TROVIK_RECORD_ARGUMENTS(...) __VA_OPT__(, ) __VA_ARGS__
#define TROVIK_RECORD_METHOD(id, Result, Name, parameters, arguments, qualifier) \
    Result Name parameters qualifier override {                                  \
        trace_.Record(who_, #Name TROVIK_RECORD_ARGUMENTS arguments);            \
        return inner_->Name arguments;                                           \
    }
#define TROVIK_RECORD_PROPERTY(id, Type, name, setName, argument) \
    TROVIK_RECORD_METHOD(id, Type, name, (), (), const)           \
    TROVIK_RECORD_METHOD(id, void, setName, (::trovik::automation::In<Type> argument), (argument), )
#define TROVIK_RECORD_READONLY(id, Type, name, qualifier) \
    TROVIK_RECORD_METHOD(id, Type, name, (), (), qualifier)
#define TROVIK_RECORD_LOCAL(Result, Name, parameters, arguments) \
    TROVIK_RECORD_METHOD(0, Result, Name, parameters, arguments, )
