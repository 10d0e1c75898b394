// Command-line driver of the surface control, for tests and benchmarks:
//
//   tessel_driver [--answer-no] METHOD ARG... [';' METHOD ARG...]...
//
// Calls each method of the control in turn (one process, so settings carry over),
// printing every message box and event as a line ("Message ...", "Progress ...",
// "DrawLine ..."), then "Result <value>" and, for VARIANT arguments, "<name> <text>".
// Message boxes are answered Yes, or No with --answer-no. Exit status 2 on bad usage.
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tessel/Tessel.h"
#include "testsupport/DriverCalls.h"

using namespace TESSELLib;

namespace {

using vn::test::DriverNumber;

// Keeps a message of several lines on one line of output: a line feed becomes the two characters
// \n and a carriage return \r. Other characters, the backslash included, pass unchanged.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

// Joins the name and values with single spaces in the order given, then the tail if there is one.
// DriverNumber writes the shortest text that reads back as the same double, so DrawLine with 1,
// 2.5, 3, 4 and 0 prints "DrawLine 1 2.5 3 4 0".
void Line(const std::string& name, std::initializer_list<double> values, const std::string& tail = {}) {
    std::string s = name;
    for (double v : values) s += ' ' + DriverNumber(v);
    if (!tail.empty()) s += ' ' + tail;
    std::printf("%s\n", s.c_str());
}

// Prints an event as it arrives, so those raised during a call stand before its Result line.
// Values keep the order of the parameters, and integers go through double, which holds an int32_t
// exactly.
class PrintingEvents final : public _DTesselEvents {
public:
    void NewTri(double x1, double y1, double z1, double x2, double y2, double z2, double x3, double y3,
                double z3, int32_t n, const std::string& msg) override {
        Line("NewTri", {x1, y1, z1, x2, y2, z2, x3, y3, z3, double(n)}, msg);
    }
    void Progress(const std::string& msg) override { std::printf("Progress %s\n", Escaped(msg).c_str()); }
    void SelectTri(int32_t n) override { Line("SelectTri", {double(n)}); }
    void DrawTri(double x1, double y1, double x2, double y2, double x3, double y3, int16_t s) override {
        Line("DrawTri", {x1, y1, x2, y2, x3, y3, double(s)});
    }
    void DrawContourLine(double x1, double y1, double x2, double y2, double z) override {
        Line("DrawContourLine", {x1, y1, x2, y2, z});
    }
    void DrawLine(double x1, double y1, double x2, double y2, int16_t f) override {
        Line("DrawLine", {x1, y1, x2, y2, double(f)});
    }
    void DrawTri3(double x1, double y1, double z1, double x2, double y2, double z2, double x3, double y3,
                  double z3, int16_t s) override {
        Line("DrawTri3", {x1, y1, z1, x2, y2, z2, x3, y3, z3, double(s)});
    }
    void DrawPoly(int16_t n, double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                  double y4, double z) override {
        Line("DrawPoly", {double(n), x1, y1, x2, y2, x3, y3, x4, y4, z});
    }
    void DrawFlowArrow(double x, double y, double z, double brg, double grad) override {
        Line("DrawFlowArrow", {x, y, z, brg, grad});
    }
    void DrawContourText(double x, double y, double z, double b) override {
        Line("DrawContourText", {x, y, z, b});
    }
    void IncomingSmooth(int16_t n) override { Line("IncomingSmooth", {double(n)}); }
    void addContourNode(double x, double y, double z, bool last) override {
        Line("addContourNode", {x, y, z, last ? 1.0 : 0.0});
    }
    void DrawTri4(double x1, double y1, double z1, double x2, double y2, double z2, double x3, double y3,
                  double z3, int16_t s, int16_t m) override {
        Line("DrawTri4", {x1, y1, z1, x2, y2, z2, x3, y3, z3, double(s), double(m)});
    }
};

using Args = vn::test::DriverArgs;

// A whole result prints without a decimal point: 1 gives "Result 1".
void PrintResult(double r) {
    std::printf("Result %s\n", DriverNumber(r).c_str());
}
void PrintVariant(const char* name, const Variant& v) {
    std::printf("%s %s\n", name, v.AsString().c_str());
}

using Method = vn::test::DriverMethod<_DTessel>;

// The number beside a method is its argument count, which RunDriverCalls checks before it runs the
// lambda. It must be one more than the highest index the lambda reads: GetXsect reads 0 and 1, so
// it has 2. S passes the text as it stands, D reads a number, and L and H cut that number to a
// whole one, so 2.7 becomes 2.
const std::map<std::string, Method>& Methods() {
    static const std::map<std::string, Method> methods = {
        {"GetXsect", {2, [](_DTessel& t, const Args& a) { PrintResult(t.GetXsect(a.S(0), a.S(1))); }}},
        {"SelectTriangle",
         {3, [](_DTessel& t, const Args& a) { PrintResult(t.SelectTriangle(a.S(0), a.L(1), a.S(2))); }}},
        {"SetTriangleProperty",
         {4, [](_DTessel& t,
                const Args& a) { PrintResult(t.SetTriangleProperty(a.S(0), a.L(1), a.L(2), a.S(3))); }}},
        {"GetTriangleInfo",
         {3,
          [](_DTessel& t, const Args& a) {
              // The command line's word is the starting value; printing the variant after the call
              // shows what the method left in it.
              Variant v(a.S(2));
              PrintResult(t.GetTriangleInfo(a.S(0), a.S(1), v));
              PrintVariant("vInfo", v);
          }}},
        {"SetSetting",
         {2,
          [](_DTessel& t, const Args& a) {
              // The value goes in as text, even when it looks like a number.
              Variant v(a.S(1));
              PrintResult(t.SetSetting(a.L(0), v));
          }}},
        {"doCalcBatterIntercept",
         {5,
          [](_DTessel& t, const Args& a) {
              PrintResult(t.doCalcBatterIntercept(a.S(0), a.S(1), a.D(2), a.D(3), a.L(4)));
          }}},
        {"ExportTriangles",
         {3, [](_DTessel& t, const Args& a) { PrintResult(t.ExportTriangles(a.S(0), a.H(1), a.S(2))); }}},
        {"DisplaySettings",
         {2,
          [](_DTessel& t, const Args& a) {
              // This call prints no Result line, so its output is the events and messages it
              // raises.
              Variant v(a.S(1));
              t.DisplaySettings(a.H(0), v);
          }}},
        {"SetPointSetting2",
         {4,
          [](_DTessel& t, const Args& a) {
              Variant v(a.S(3));
              PrintResult(t.SetPointSetting2(a.S(0), a.L(1), a.H(2), v));
              PrintVariant("vValue", v);
          }}},
        {"BatchTriangulate",
         {2,
          [](_DTessel& t, const Args& a) {
              Variant v(a.S(1));
              PrintResult(t.BatchTriangulate(a.S(0), v));
          }}},
        {"ExtractBoundary",
         {3, [](_DTessel& t, const Args& a) { t.ExtractBoundary(a.S(0), a.S(1), a.H(2)); }}},
        {"GenISOModel",
         {4,
          [](_DTessel& t, const Args& a) {
              Variant v(a.S(3));
              PrintResult(t.GenISOModel(a.S(0), a.S(1), a.S(2), v));
          }}},
        {"CleanISOModel", {1, [](_DTessel& t, const Args& a) { PrintResult(t.CleanISOModel(a.S(0))); }}},
        {"doCalcVolToDatum2",
         {2, [](_DTessel& t, const Args& a) { PrintResult(t.doCalcVolToDatum2(a.S(0), a.D(1))); }}},
        {"FlipTriangle",
         {4, [](_DTessel& t,
                const Args& a) { PrintResult(t.FlipTriangle(a.S(0), a.D(1), a.D(2), Variant(a.S(3)))); }}},
        {"doCalcVolToDatum3",
         {3, [](_DTessel& t, const Args& a) { PrintResult(t.doCalcVolToDatum3(a.S(0), a.D(1), a.S(2))); }}},
        {"ReplayScript3", {2, [](_DTessel& t, const Args& a) { t.ReplayScript3(a.S(0), a.H(1)); }}},
    };
    return methods;
}

// Writes to the error stream, so standard output keeps the lines of the calls alone.
// RunDriverCalls also comes here for a word that is not a number and for a standard exception from
// a method, and hands the 2 back as the exit status.
int Usage(const std::string& why) {
    std::fprintf(stderr,
                 "tessel_driver: %s\nusage: tessel_driver [--answer-no] METHOD ARG... [';' METHOD ARG...]\n",
                 why.c_str());
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> words(argv + 1, argv + argc);
    // The option counts as the first word alone; further on it would be taken for a method name or
    // an argument.
    bool answerNo = !words.empty() && words.front() == "--answer-no";
    if (answerNo) words.erase(words.begin());
    // The deleter gives the control back through DestroyTesselCtrl however main returns.
    std::unique_ptr<_DTessel, void (*)(_DTessel*)> control(CreateTesselCtrl(), DestroyTesselCtrl);
    if (!control) return Usage("the control could not be created");
    PrintingEvents events;
    // Events and message boxes are connected before the calls start, so what the first method
    // raises is printed too.
    control->Advise(&events);
    control->SetMessageBox([answerNo](const std::string& text) {
        std::printf("Message %s\n", Escaped(text).c_str());
        return !answerNo;
    });
    // No words at all make one empty call, which ends as bad usage. A bad call later in the list
    // leaves the output of those before it standing, as it is flushed after each.
    return vn::test::RunDriverCalls<_DTessel>(words, *control, Methods(), Usage);
}
