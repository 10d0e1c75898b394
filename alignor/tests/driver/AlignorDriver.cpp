// Command-line driver of the road alignment control, for tests and by hand:
//
//   alignor_driver METHOD ARG... [';' METHOD ARG...]...
//
// Calls each method of the control in turn (one process, so the temporary folder
// carries over), printing every message box as a line "Message <text>", then each
// in/out argument as "<name> <value>". Doubles are given as numbers, paths and
// codes as text; outputs take the value given as their preset.
// Exit status 2 on bad usage.
#include <charconv>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Roads.h"

using namespace ROADSLib;

namespace {

std::string Num(double v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

struct Args {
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
};

void Print(std::initializer_list<std::pair<const char*, double>> values) {
    for (const auto& [name, value] : values) std::printf("%s %s\n", name, Num(value).c_str());
}

struct Method {
    size_t arguments;
    std::function<void(_DRoads&, const Args&)> call;
};

const std::map<std::string, Method>& Methods() {
    static const std::map<std::string, Method> methods = {
        {"ReadFRG", {2, [](_DRoads& r, const Args& a) { r.ReadFRG(a.S(0), a.S(1)); }}},
        {"convertToChOff",
         {5,
          [](_DRoads& r, const Args& a) {
              double x = a.D(1), y = a.D(2), ch = a.D(3), off = a.D(4);
              r.convertToChOff(a.S(0), x, y, ch, off);
              Print({{"vCh", ch}, {"vOff", off}});
          }}},
        {"GenerateXsec",
         {2,
          [](_DRoads& r, const Args& a) {
              double ch = a.D(1);
              r.GenerateXsec(a.S(0), ch);
          }}},
        {"convertToXY",
         {5,
          [](_DRoads& r, const Args& a) {
              double ch = a.D(1), off = a.D(2), x = a.D(3), y = a.D(4);
              r.convertToXY(a.S(0), ch, off, x, y);
              Print({{"vX", x}, {"vY", y}});
          }}},
        {"GetCodesOffdz",
         {5,
          [](_DRoads& r, const Args& a) {
              double ch = a.D(2), off = a.D(3), dz = a.D(4);
              r.GetCodesOffdz(a.S(0), a.S(1), ch, off, dz);
              Print({{"vOff", off}, {"vDZ", dz}});
          }}},
        {"convertToBrg",
         {3,
          [](_DRoads& r, const Args& a) {
              double ch = a.D(1), brg = a.D(2);
              r.convertToBrg(a.S(0), ch, brg);
              Print({{"vBrg", brg}});
          }}},
        {"convertToLEV",
         {3,
          [](_DRoads& r, const Args& a) {
              double ch = a.D(1), lev = a.D(2);
              r.convertToLEV(a.S(0), ch, lev);
              Print({{"vLEV", lev}});
          }}},
        {"convertToGrad",
         {3,
          [](_DRoads& r, const Args& a) {
              double ch = a.D(1), grad = a.D(2);
              r.convertToGrad(a.S(0), ch, grad);
              Print({{"vGrad", grad}});
          }}},
        {"GeometryDetails",
         {3,
          [](_DRoads& r, const Args& a) {
              double s = a.D(1), e = a.D(2);
              r.GeometryDetails(a.S(0), s, e);
              Print({{"vSchn", s}, {"vEchn", e}});
          }}},
        {"convertChOffToZ",
         {5,
          [](_DRoads& r, const Args& a) {
              double ch = a.D(1), off = a.D(2), lev = a.D(3);
              std::string desc = a.S(4);
              r.convertChOffToZ(a.S(0), ch, off, lev, desc);
              Print({{"vLEV", lev}});
              std::printf("vDesc %s\n", desc.c_str());
          }}},
        {"SetTempFolder", {1, [](_DRoads& r, const Args& a) { r.SetTempFolder(a.S(0)); }}},
    };
    return methods;
}

int Usage(const std::string& why) {
    std::fprintf(stderr, "alignor_driver: %s\nusage: alignor_driver METHOD ARG... [';' METHOD ARG...]\n",
                 why.c_str());
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::vector<std::string>> calls(1);
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == ";")
            calls.emplace_back();
        else
            calls.back().push_back(argv[i]);
    }
    std::unique_ptr<_DRoads, void (*)(_DRoads*)> control(CreateRoadsCtrl(), DestroyRoadsCtrl);
    if (!control) return Usage("the control could not be created");
    control->SetInfoBox(
        [](const std::string&, const std::string& text) { std::printf("Message %s\n", text.c_str()); });
    for (const auto& call : calls) {
        if (call.empty()) return Usage("no method named");
        auto it = Methods().find(call.front());
        if (it == Methods().end()) return Usage("unknown method " + call.front());
        std::vector<std::string> arguments(call.begin() + 1, call.end());
        if (arguments.size() != it->second.arguments)
            return Usage(call.front() + " takes " + std::to_string(it->second.arguments) + " arguments");
        try {
            it->second.call(*control, Args{arguments});
        } catch (const std::exception& e) {
            return Usage(e.what());
        }
        std::fflush(stdout);
    }
    return 0;
}
