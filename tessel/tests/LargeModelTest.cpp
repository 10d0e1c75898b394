// Models large enough that the block plan and the duplicate search run on
// threads: the files keep the bytes a single-threaded build wrote for them (a
// square grid, where every diagonal is a tie, and clustered points), and every
// duplicate pair, in whichever piece of the work it falls, forms its ring.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "SurfaceSets.h"
#include "TesselFixtures.h"
#include "tessel/CTesselCtrl.h"

using namespace TESSELLib;
using namespace tessel_test;

namespace {

constexpr int kEveryNth = 97;

// The set with a duplicate of every 97th point, 0.3 mm east and 0.2 mm south of
// it, numbered after all the set's points.
std::vector<PlanXY> WithDuplicates(std::vector<PlanXY> points) {
    const size_t count = points.size();
    for (size_t k = 0; k < count; k += kEveryNth)
        points.push_back({points[k].x + 0.0003, points[k].y - 0.0002});
    return points;
}

struct LargeCase {
    SetShape shape;
    uint64_t tri, bxy, rpt;
};

class LargeModelTest : public TesselTest {};

TEST_F(LargeModelTest, ThreadedBuildKeepsBytesAndRings) {
    Model().host = nullptr;
    const LargeCase cases[] = {
        {SetShape::Grid, 0x3720a2a65d8ff0e1ull, 0x21eb93378ea25d40ull, 0x9037e678b7fd2b91ull},
        {SetShape::Clustered, 0x447871ae58296f3aull, 0x7bfd3f6bfedb0072ull, 0x2be6635554adaa97ull},
    };
    for (const LargeCase& c : cases) {
        SCOPED_TRACE(ShapeName(c.shape));
        const std::vector<PlanXY> set = MakeSet(c.shape, 40000);
        WriteBytes(PathOf("S.SRT"), DumpOf(WithDuplicates(set)));
        CTesselCtrl control;
        control.SetMessageBox([](const std::string&) { return true; });
        Variant mode(int32_t{2});
        ASSERT_EQ(control.BatchTriangulate(PathOf("S.SRT"), mode), 1);
        EXPECT_EQ(Fnv1a(ReadBytes(PathOf("S.TRI"))), c.tri);
        EXPECT_EQ(Fnv1a(ReadBytes(PathOf("S.BXY"))), c.bxy);
        EXPECT_EQ(Fnv1a(ReadBytes(PathOf("S.RPT"))), c.rpt);

        // The later-numbered point of each pair stands in the mesh as the ring's
        // agent; the earlier one follows it. (The report's rings are pinned above.)
        const SurfaceModel m = SurfaceModel::Load(PathOf("S"));
        int32_t duplicate = static_cast<int32_t>(set.size()) + 1;
        for (size_t k = 0; k < set.size(); k += kEveryNth, ++duplicate) {
            const PointRecord &follower = m.Point(static_cast<int32_t>(k) + 1), &agent = m.Point(duplicate);
            EXPECT_TRUE(follower.Has(kFag) && !agent.Has(kFag)) << "point " << k + 1;
            EXPECT_EQ(follower.agent, duplicate) << "point " << k + 1;
            EXPECT_EQ(agent.agent, static_cast<int32_t>(k) + 1) << "point " << duplicate;
        }
    }
}

} // namespace
