#pragma once
// What the command-line drivers of the loaded controls share: the words of the
// command line split at ";" into calls, each call's method found by name in
// the driver's table, its argument count checked, and the method run on the
// control. A bad call ends the run with exit status 2 and a usage line.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace vn::test {

inline std::string DriverNumber(double v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// One call's arguments: as text, or read as a number (a call with a word that
// is not one fails).
struct DriverArgs {
    const std::vector<std::string>& a;
    const std::string& S(size_t i) const { return a.at(i); }
    double D(size_t i) const {
        double v = 0;
        const std::string& s = a.at(i);
        auto r = std::from_chars(s.data(), s.data() + s.size(), v);
        if (r.ec != std::errc() || r.ptr != s.data() + s.size())
            throw std::invalid_argument("not a number: " + s);
        return v;
    }
    int32_t L(size_t i) const { return static_cast<int32_t>(D(i)); }
    int16_t H(size_t i) const { return static_cast<int16_t>(D(i)); }
};

template <class Control> struct DriverMethod {
    size_t arguments;
    std::function<void(Control&, const DriverArgs&)> call;
};

// The words split at ";" into calls.
inline std::vector<std::vector<std::string>> DriverCallsOf(const std::vector<std::string>& words) {
    std::vector<std::vector<std::string>> calls(1);
    for (const std::string& w : words) {
        if (w == ";")
            calls.emplace_back();
        else
            calls.back().push_back(w);
    }
    return calls;
}

// Runs every call in turn; 0, or what usage returns for the first bad call.
template <class Control>
int RunDriverCalls(const std::vector<std::string>& words, Control& control,
                   const std::map<std::string, DriverMethod<Control>>& methods,
                   const std::function<int(const std::string&)>& usage) {
    for (const auto& call : DriverCallsOf(words)) {
        if (call.empty()) return usage("no method named");
        auto it = methods.find(call.front());
        if (it == methods.end()) return usage("unknown method " + call.front());
        std::vector<std::string> arguments(call.begin() + 1, call.end());
        if (arguments.size() != it->second.arguments)
            return usage(call.front() + " takes " + std::to_string(it->second.arguments) + " arguments");
        try {
            it->second.call(control, DriverArgs{arguments});
        } catch (const std::exception& e) {
            return usage(e.what());
        }
        std::fflush(stdout);
    }
    return 0;
}

} // namespace vn::test
