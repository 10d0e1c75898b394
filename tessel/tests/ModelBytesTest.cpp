// Pins the bytes of the model files that indexing and triangulation write for a
// few generated dumps, so that work on the speed of either cannot change a result
// unnoticed (a change of tie outcome, triangle numbering or report text).
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "SurfaceSets.h"
#include "TesselFixtures.h"
#include "tessel/CTesselCtrl.h"

using namespace TESSELLib;
using namespace tessel_test;

namespace {

// Strings of points on a coarse grid (coincident points, cocircular ties) with
// crossing breaklines, and excluded points (a breakline passes over those of
// its string).
std::string TangledDump() {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> grid(0, 30);
    std::string text = "T\r\n";
    for (int i = 0; i < 400; ++i) {
        int feature = i % 9;
        // Drawn one by one, in the order the pinned bytes were made with: the
        // order of a call's arguments differs between compilers.
        const bool breakline = feature != 0 && random() % 4 != 0;
        const bool excluded = random() % 20 == 0;
        const int y = grid(random);
        const int x = grid(random);
        char line[128];
        std::snprintf(line, sizeof line, "\"F%d\",%d.%03d,%d,%d,%d,%c,%d,%d\r\n", feature, x, i % 3, y, i % 7,
                      i,
                      feature == 0   ? 'P'
                      : feature == 3 ? 'A'
                                     : 'S',
                      excluded, breakline);
        text += line;
    }
    return text;
}

struct PinnedModel {
    const char* name;
    std::string dump;
    uint64_t indexReport, ftr, tri, fra, bxy, rpt;
};

class ModelBytesTest : public TesselTest {};

TEST_F(ModelBytesTest, IndexedAndTriangulatedFilesKeepTheirBytes) {
    Model().host = nullptr;
    const PinnedModel cases[] = {
        {"uniform", DumpOf(MakeSet(SetShape::Uniform, 2000)), 0xba8b4e559af0dbf3ull, 0xd174b5290b4ef664ull,
         0xa0d4a1c1cc2f5825ull, 0x8ac55c714a50554aull, 0x3ecc1d3197af2646ull, 0xec933ca9bf49fcfeull},
        {"grid", DumpOf(MakeSet(SetShape::Grid, 2000)), 0x4db58f5b499ad007ull, 0x7f3ecf27e52fee64ull,
         0x3cb5e4ff1ed2d4a0ull, 0x367d61e5074a19adull, 0xcf1f163a01aab3b8ull, 0x9c8445cb0c85b34cull},
        {"clustered", DumpOf(MakeSet(SetShape::Clustered, 2000)), 0x83d2d6750e14210eull,
         0xd174b5290b4ef664ull, 0xae8a27e2a102ad5bull, 0xdfa09e6fecd669beull, 0x01c4bfab2fe0a739ull,
         0xcb64bf27ce4a05b9ull},
        {"corridor", DumpOf(MakeSet(SetShape::Corridor, 2000)), 0xd4b79614ab76f929ull, 0xd174b5290b4ef664ull,
         0x5728aa8e036d88cbull, 0xbd7ca7952ef63c3cull, 0xca81ea4f6edbdacdull, 0x8686cb36a69eb5f4ull},
        {"near-collinear rows", DumpOf(MakeSet(SetShape::NearCollinearRows, 2000)), 0x08b303fa4dce7d6full,
         0x0658829ef81c8820ull, 0xf38241268c7062ceull, 0x8f93f9af4cc62394ull, 0xd8e16eb034b97805ull,
         0xfa098f6cd090e901ull},
        {"tangled breaklines", TangledDump(), 0x54a2df675de4e535ull, 0xcfd1d820a13a6e17ull,
         0x5360041e4ce0d28eull, 0xbc60ec79d003687dull, 0x0bf536856ec477d0ull, 0xc1ba179ac7ce209cull},
    };
    for (const PinnedModel& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(PathOf("S.SRT"), c.dump);
        ASSERT_TRUE(Index(PathOf("S.SRT")));
        uint64_t indexReport = Fnv1a(ReadBytes(PathOf("S.RPT"))), ftr = Fnv1a(ReadBytes(PathOf("S.FTR")));
        EXPECT_EQ(indexReport, c.indexReport);
        EXPECT_EQ(ftr, c.ftr);
        CTesselCtrl control;
        control.SetMessageBox([](const std::string&) { return true; });
        Variant mode(int32_t{2});
        ASSERT_EQ(control.BatchTriangulate(PathOf("S.SRT"), mode), 1);
        EXPECT_EQ(Fnv1a(ReadBytes(PathOf("S.TRI"))), c.tri);
        EXPECT_EQ(Fnv1a(ReadBytes(PathOf("S.FRA"))), c.fra);
        EXPECT_EQ(Fnv1a(ReadBytes(PathOf("S.BXY"))), c.bxy);
        EXPECT_EQ(Fnv1a(ReadBytes(PathOf("S.RPT"))), c.rpt);
    }
}

} // namespace
