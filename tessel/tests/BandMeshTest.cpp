// Meshes built in bands on threads against the same models built in one piece:
// the same triangles (a square grid, where every diagonal is a tie, may take other
// diagonals but stays a Delaunay mesh), the same point file, and the same bytes
// from one build to the next.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "SurfaceSets.h"
#include "TesselFixtures.h"
#include "tessel/CTesselCtrl.h"
#include "tessel/ModelState.h"

using namespace TESSELLib;
using namespace tessel_test;

namespace {

class BandMeshTest : public TesselTest {
protected:
    // Builds the model of S.SRT, in bands when `bands`; returns the .TRI bytes.
    std::string Build(bool bands) {
        Model().bandPoints = bands ? 0 : SIZE_MAX;
        CTesselCtrl control;
        control.SetMessageBox([](const std::string&) { return true; });
        Variant mode(int32_t{2});
        EXPECT_EQ(control.BatchTriangulate(PathOf("S.SRT"), mode), 1);
        return ReadBytes(PathOf("S.TRI"));
    }
};

TEST_F(BandMeshTest, BandsGiveTheMeshOfOnePiece) {
    Model().host = nullptr;
    const struct {
        SetShape shape;
        bool ties; // co-circular points: the diagonals may differ
    } cases[] = {
        {SetShape::Uniform, false},  {SetShape::Clustered, false},         {SetShape::Corridor, false},
        {SetShape::Parabola, false}, {SetShape::NearCollinearRows, false}, {SetShape::Grid, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ShapeName(c.shape));
        std::vector<PlanXY> set = MakeSet(c.shape, 20000);
        for (size_t k = 0; k < set.size(); k += 101)
            set.push_back({set[k].x + 0.0003, set[k].y}); // duplicates
        WriteBytes(PathOf("S.SRT"), DumpOf(set));

        Build(false);
        EXPECT_FALSE(Model().lastMeshInBands);
        const SurfaceModel whole = SurfaceModel::Load(PathOf("S"));
        const std::string wholePoints = ReadBytes(PathOf("S.BXY"));
        const std::string banded = Build(true);
        EXPECT_TRUE(Model().lastMeshInBands) << "the bands joined, not the one-piece build";
        const SurfaceModel inBands = SurfaceModel::Load(PathOf("S"));
        EXPECT_EQ(CheckMesh(inBands), std::vector<std::string>{});
        EXPECT_EQ(inBands.triangles.size(), whole.triangles.size());
        if (!c.ties) {
            EXPECT_EQ(SortedTriangles(inBands), SortedTriangles(whole));
        }
        EXPECT_EQ(ReadBytes(PathOf("S.BXY")), wholePoints);
        EXPECT_EQ(Fnv1a(Build(true)), Fnv1a(banded)) << "a second build";
    }
}

} // namespace
