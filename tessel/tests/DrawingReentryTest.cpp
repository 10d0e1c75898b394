// A host that calls back into the control from inside a drawing event: a level
// look-up of the model being drawn is answered from its open files; a new drawing,
// an edit, a re-triangulation, a volume or a look-up in another model would open or
// close files under the drawing's worker threads, and is refused with its failure
// value, the code kCalledDuringDrawing and a log line. The drawing goes on unchanged.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "QueryFixture.h"
#include "tessel/DrawingStream.h"
#include "tessel/FailureCodes.h"

using namespace TESSELLib;
using tessel_test::GridModel;

namespace {

// Counts contour nodes; calls back into the control at the chosen node.
class CallingBackSink final : public _DTesselEvents {
public:
    void addContourNode(double x, double y, double, bool) override {
        if (++nodes == callAt && callBack) callBack(x, y);
    }
    long nodes = 0;
    long callAt = 0;
    std::function<void(double x, double y)> callBack;
};

class DrawingReentryTest : public tessel_test::QueryTest {
protected:
    void SetUp() override {
        QueryTest::SetUp();
        model = Write("HILLS", GridModel(60, 60, 0.0, 0.0, 1.0, [](double x, double y) {
                          return 8.0 * std::sin(x / 11.0) * std::cos(y / 7.0) + 0.05 * x;
                      }));
        other = Write("OTHER", GridModel(3, 3, 0.0, 0.0, 10.0, [](double x, double) { return x; }));
        Variant on(int32_t{1}), interval(0.25);
        control.DisplaySettings(2, on); // contours, worked out by the drawing threads
        control.DisplaySettings(3, interval);
        control.Advise(&sink);
    }
    int32_t Draw() {
        sink.nodes = 0;
        return control.ExportTriangles(model, 0, "-1,-1,0,100,100,0");
    }

    CallingBackSink sink;
    std::string model, other;
};

TEST_F(DrawingReentryTest, EachKindOfCallFromTheSinkIsAnsweredOrRefused) {
    const int32_t records = Draw();
    const long nodes = sink.nodes;
    ASSERT_GT(nodes, 1000);
    sink.callAt = nodes / 2;

    struct Case {
        const char* call;
        std::function<int32_t(double x, double y)> make;
        int32_t expected; // the call's answer from inside the drawing
        bool refused;
    };
    std::string info;
    const Case cases[] = {
        {"level look-up in the drawn model",
         [&](double x, double y) {
             Variant v(std::string{});
             const int32_t r = control.GetTriangleInfo(model, std::to_string(x) + "," + std::to_string(y), v);
             info = v.AsString();
             return r;
         },
         1, false},
        {"look-up in another model",
         [&](double, double) {
             Variant v(std::string{});
             return control.GetTriangleInfo(other, "5,5", v);
         },
         0, true},
        {"a new drawing", [&](double, double) { return control.ExportTriangles(other, 0, "-1,-1,0,9,9,0"); },
         0, true},
        {"a triangle edit",
         [&](double x, double y) {
             return control.SelectTriangle(model, 1, std::to_string(x) + "," + std::to_string(y));
         },
         0, true},
        {"re-triangulating the drawn model",
         [&](double, double) {
             Variant params(int32_t{2});
             return control.BatchTriangulate(model, params);
         },
         0, true},
        {"a volume (opens and closes the model)",
         [&](double, double) { return static_cast<int32_t>(control.doCalcVolToDatum2(model, 0.0)); }, -999,
         true},
    };
    for (const Case& c : cases) {
        int32_t answer = 12345;
        sink.callBack = [&](double x, double y) { answer = c.make(x, y); };
        testing::internal::CaptureStderr();
        EXPECT_EQ(Draw(), records) << c.call << ": the drawing runs to its end";
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(sink.nodes, nodes) << c.call << ": and sends every node";
        EXPECT_EQ(answer, c.expected) << c.call;
        const bool logged = log.find(FailureText(kCalledDuringDrawing)) != std::string::npos;
        EXPECT_EQ(logged, c.refused) << c.call << ": " << log;
    }
    // The level answered from inside lies on the contour the node belongs to.
    ASSERT_FALSE(info.empty());
    const double level = std::stod(info.substr(info.find(',') + 1));
    EXPECT_NEAR(std::remainder(level, 0.25), 0.0, 0.002) << info;

    // After the drawing every call works again.
    Variant v(std::string{});
    EXPECT_EQ(control.GetTriangleInfo(other, "5,5", v), 1);
    EXPECT_EQ(control.ExportTriangles(other, 0, "-1,-1,0,29,29,0"), 9);
}

} // namespace
