// Command-line driver of the road alignment control, for tests and by hand:
//
//   alignor_driver METHOD ARG... [';' METHOD ARG...]...
//
// Calls each method of the control in turn (one process, so the temporary folder
// carries over), printing every message box as a line "Message <text>", then each
// in/out argument as "<name> <value>". Doubles are given as numbers, paths and
// codes as text; outputs take the value given as their preset.
// Exit status 2 on bad usage.
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "alignor/Roads.h"
#include "testsupport/DriverCalls.h"

using namespace ROADSLib;

namespace {

using vn::test::DriverNumber;

using Args = vn::test::DriverArgs;

// Prints in the order of the list, one line a value, so the order written at each call is the
// order of the output.
void Print(std::initializer_list<std::pair<const char*, double>> values) {
    for (const auto& [name, value] : values) std::printf("%s %s\n", name, DriverNumber(value).c_str());
}

using Method = vn::test::DriverMethod<_DRoads>;

// Maps a method name to its argument count and the call that unpacks them. The count includes the
// presets of the outputs and must cover the highest index the lambda reads: convertToChOff reads
// S(0) to D(4), hence 5. A new method of the control needs only an entry here.
const std::map<std::string, Method>& Methods() {
    static const std::map<std::string, Method> methods = {
        {"ReadFRG", {2, [](_DRoads& r, const Args& a) { r.ReadFRG(a.S(0), a.S(1)); }}},
        {"convertToChOff",
         {5,
          [](_DRoads& r, const Args& a) {
              // The control takes these by reference, so they are locals filled from the
              // arguments. An output the control leaves alone therefore prints its preset, which
              // shows that there was no answer.
              double x = a.D(1), y = a.D(2), ch = a.D(3), off = a.D(4);
              r.convertToChOff(a.S(0), x, y, ch, off);
              Print({{"vCh", ch}, {"vOff", off}});
          }}},
        {"GenerateXsec",
         {2,
          [](_DRoads& r, const Args& a) {
              // Nothing is printed for this call: its result is the section file the control
              // writes.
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
              // Argument 1 is the code, as text, so the numbers start at index 2.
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
              // Both chainages are printed after the call, so a change the control makes to them
              // shows.
              double s = a.D(1), e = a.D(2);
              r.GeometryDetails(a.S(0), s, e);
              Print({{"vSchn", s}, {"vEchn", e}});
          }}},
        {"convertChOffToZ",
         {5,
          [](_DRoads& r, const Args& a) {
              // The level goes in as the ground level, which decides between fill and cut batter,
              // and comes out as the design level.
              double ch = a.D(1), off = a.D(2), lev = a.D(3);
              std::string desc = a.S(4);
              r.convertChOffToZ(a.S(0), ch, off, lev, desc);
              Print({{"vLEV", lev}});
              // Print takes doubles only, so the description has its own line.
              std::printf("vDesc %s\n", desc.c_str());
          }}},
        {"SetTempFolder", {1, [](_DRoads& r, const Args& a) { r.SetTempFolder(a.S(0)); }}},
    };
    return methods;
}

// Returns the exit status, so that main can return it directly and RunDriverCalls can use the
// function as its handler for bad usage.
int Usage(const std::string& why) {
    std::fprintf(stderr, "alignor_driver: %s\nusage: alignor_driver METHOD ARG... [';' METHOD ARG...]\n",
                 why.c_str());
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    // The control comes from a factory and must go back to its matching destroy function, which
    // the deleter does on each return from main.
    std::unique_ptr<_DRoads, void (*)(_DRoads*)> control(CreateRoadsCtrl(), DestroyRoadsCtrl);
    if (!control) return Usage("the control could not be created");
    // Set before the first call, so that no message is missed. The messages of a call come out
    // before its values, which are printed once the method has returned.
    control->SetInfoBox(
        [](const std::string&, const std::string& text) { std::printf("Message %s\n", text.c_str()); });
    // One control serves the whole command line, so a SetTempFolder holds for the calls after it.
    return vn::test::RunDriverCalls<_DRoads>(std::vector<std::string>(argv + 1, argv + argc), *control,
                                             Methods(), Usage);
}
