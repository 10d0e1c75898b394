#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "QueryFixture.h"
#include "tessel/ModelFileSet.h"
#include "tessel/ModelFiles.h"
#include "tessel/PointLocation.h"
#include "tessel/SharedRoutines.h"
#include "tessel/TextFormat.h"

using namespace TESSELLib;

// The queries on models made by the triangulation itself: a frame of hidden
// triangles round the data, frame points without levels, the data's convex hull.
namespace {

double TiltedPlane(double x, double y) {
    return 0.5 * x - 0.25 * y + 20.0;
}

class TriangulatedQueryTest : public tessel_test::QueryTest {
protected:
    // Triangulates n scattered points over the 10 by 10 square, its corners
    // included, levelled by the plane; returns the model's dump path.
    std::string Triangulate(const std::string& name, int n) {
        std::mt19937 random(5);
        std::uniform_real_distribution<double> along(0.0, 10.0);
        std::string dump = "VN5 Mass Triangulation Dump\r\n";
        auto line = [&](double x, double y, int pt) {
            dump += Text() << "\"GROUND\"," << Fixed{x, 3} << ',' << Fixed{y, 3} << ','
                           << Fixed{TiltedPlane(x, y), 3} << ',' << pt << ",P,0,0\r\n";
        };
        int pt = 1;
        for (auto [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}, {0.0, 10.0}}) line(x, y, pt++);
        for (int i = 0; i < n; ++i) {
            double x = std::round(along(random) * 1000.0) / 1000.0,
                   y = std::round(along(random) * 1000.0) / 1000.0;
            line(x, y, pt++);
        }
        std::string path = PathOf(name + ".SRT");
        tessel_test::WriteBytes(path, dump);
        Variant mode(int32_t{2});
        EXPECT_EQ(control.BatchTriangulate(path, mode), 1);
        return path;
    }

    double PlanArea(const std::string& model) {
        control.doCalcVolToDatum2(model, 0.0);
        for (const std::string& line :
             Report(model.substr(model.rfind('/') + 1, model.rfind('.') - model.rfind('/') - 1)))
            if (line.starts_with("Plan Area   : ")) return std::stod(line.substr(14));
        return -1.0;
    }
};

TEST_F(TriangulatedQueryTest, QueriesOnATriangulatedModel) {
    std::string model = Triangulate("SCATTER", 60);
    // Inside the data: the plane's level.
    Variant info(std::string(64, ' '));
    ASSERT_EQ(control.GetTriangleInfo(model, "3.3,7.1", info), 1);
    EXPECT_NEAR(CsvNumber(1, info.AsString()), TiltedPlane(3.3, 7.1), 0.0006);
    // Beyond the frame: not found.
    EXPECT_EQ(control.GetTriangleInfo(model, "100,5", info), 0);
    // In the frame round the data: found in a hidden triangle.
    EXPECT_EQ(control.GetTriangleInfo(model, "10.5,5", info), -1);
    // A section across the model and beyond it: clipped to the data, on the plane.
    ASSERT_EQ(control.GetXsect(model, "-3,2,13,8"), 1);
    int written = 0;
    for (const std::string& line : Report("SCATTER")) {
        if (CsvField(3, line).empty() || line.starts_with("clipped")) continue;
        // The dump holds levels to three decimals: the surface is the plane to 0.0005.
        EXPECT_NEAR(CsvNumber(2, line), TiltedPlane(CsvNumber(0, line), CsvNumber(1, line)), 0.0006) << line;
        ++written;
    }
    EXPECT_GT(written, 10);
}

// Re-triangulating keeps what the user hid: the hidden triangles' area stays out.
TEST_F(TriangulatedQueryTest, RetriangulationKeepsHiddenGroundHidden) {
    std::string model = Triangulate("KEEP", 80);
    ASSERT_TRUE(OpenModel(Model(), ModelFileSet(model)));
    Variant info;
    for (const char* at : {"2.5,2.5", "2.7,2.2", "7.5,7.5"}) { // hide the triangles holding these points
        ASSERT_TRUE(LocatePoint(Model(), CsvNumber(0, at), CsvNumber(1, at)));
        ASSERT_TRUE(ReadTriangle(Model(), Model().walk.current.mut));
        Model().triangle.Set(kFlax, true);
        ASSERT_TRUE(WriteTriangle(Model(), Model().walk.current.mut));
    }
    ASSERT_TRUE(CloseModelFiles(Model()));
    double before = PlanArea(model);
    ASSERT_LT(before, 100.0 - 0.01);
    Variant mode(int32_t{0});
    ASSERT_EQ(control.BatchTriangulate(model, mode), 1);
    EXPECT_NEAR(PlanArea(model), before, 0.0005);
    Variant hidden(std::string(64, ' '));
    EXPECT_EQ(control.GetTriangleInfo(model, "2.5,2.5", hidden), -1);
    EXPECT_EQ(control.GetTriangleInfo(model, "5,5", hidden), 1);
    for (const auto& p : tessel_test::ReadRecords<PointRecord>(PathOf("KEEP.BXY")))
        EXPECT_FALSE(p.Has(kLex) || p.Has(kRex)) << p.pt;
}

TEST_F(TriangulatedQueryTest, BoundaryOfAModelOnItsHull) {
    std::string model = Triangulate("HULL", 0); // the four corners only
    control.ExtractBoundary(model, PathOf("OUT"), 0);
    std::string dump = tessel_test::ReadBytes(PathOf("OUT.SRT"));
    for (const char* corner : {"0.000,0.000,", "10.000,0.000,", "10.000,10.000,", "0.000,10.000,"})
        EXPECT_NE(dump.find(std::string("\"GROUND\",") + corner), std::string::npos) << corner;
}

} // namespace
