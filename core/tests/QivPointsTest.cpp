/*
 * Converts points between records, comma text and plain number arrays and compares the results
 * exactly. Text is read leniently, with gaps and words turning into zero, while arrays of the
 * wrong length raise an error with a number particular to the routine. Written text is rounded, so
 * a round trip returns the rounded point and not the original.
 */
#include "core/QivPoints.h"

#include <gtest/gtest.h>

#include "ErrorNumber.h"
#include "testsupport/RecordingFakes.h"

namespace {

using namespace Qivutils;

TEST(QivPoints, CommaTextReadsMissingAndTextFieldsAsZero) {
    const struct {
        const char* text;
        pt3d point;
    } cases[] = {
        {"1,2,3", {1, 2, 3}},
        {"1,2", {1, 2, 0}},
        {"", {0, 0, 0}},
        {"12.5abc,x,-4", {12.5, 0, -4}},
        {" 500000.1 , 6000000.2 ,7", {500000.1, 6000000.2, 7}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CSVToPt3D(c.text), c.point) << c.text;
        EXPECT_EQ(VN5::strtopt3d(c.text), c.point) << c.text;
    }
}

TEST(QivPoints, CommaTextRoundTripRoundsToTheThousandth) {
    // The values sit at rounding limits: -6000000.0005 goes away from zero to .001, and 0.0004
    // falls to 0.
    pt3d p{500000.12345, -6000000.0005, 0.0004};
    EXPECT_EQ(Pt3DToCSV(p), "500000.123,-6000000.001,0.000");
    EXPECT_EQ(CSVToPt3D(Pt3DToCSV(p)), (pt3d{500000.123, -6000000.001, 0}));
    EXPECT_EQ(VN5::pt3dtostr(p), Pt3DToCSV(p));
}

TEST(QivPoints, RecordConversions) {
    EXPECT_EQ(MidPt3D({0, 2, 4}, {2, 4, 8}), (pt3d{1, 3, 6}));
    // Passing through the plan record loses the height, which returns as 0.
    EXPECT_EQ(Pt2DToPt3D(Pt3DToPt2D({1, 2, 3})), (pt3d{1, 2, 0}));
    EXPECT_EQ(VN5::vptto3dpt(VN5::pt3dtovpt({1, 2, 3})), (pt3d{1, 2, 3}));
    EXPECT_EQ(VN5::vptto2dpt({4, 5}), (pt2d{4, 5}));
}

TEST(QivPoints, VariantText) {
    EXPECT_EQ(VN5::vpttostr({1, 2}), "1.000,2.000");
    EXPECT_EQ(VN5::vpttostr({1, 2, 3.25}), "1.000,2.000,3.250");
    // Here the third value is written as plain number text, hence 3.5 and 1E-05, while the first
    // two get three decimals. A comma also follows the last record.
    EXPECT_EQ(VN5::vptArraytostr({{1, 2, 3.5}, {-1.2345, 0, 0.00001}}),
              "1.000,2.000,3.5,-1.235,0.000,1E-05,");
    VN5::vpt v{0, 0, 0};
    VN5::strtovpt("7,8", v);
    EXPECT_EQ(v, (VN5::vpt{7, 8, 0}));
}

TEST(QivPoints, ArrayToRecordsLeavesLastRecordZero) {
    std::vector<pt3d> out;
    // The count of 2 takes the first two records only; the result holds one more than the count,
    // and that extra one stays zero.
    VN5::vptArrayto3dpt({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, 2, out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[1], (pt3d{4, 5, 6}));
    EXPECT_EQ(out[2], pt3d{});
}

TEST(QivPoints, FaultsRaiseTheRoutinesNumbers) {
    vn::test::RecordingProgramLog log;
    VN5::vpt shortArray{1, 2};
    // Starts with one record so that a conversion that cleared or resized it would show.
    std::vector<pt3d> out{{1, 1, 1}};
    EXPECT_EQ(vn::test::ErrorNumberOf([] { VN5::vptto3dpt({1, 2}); }), 1419);
    EXPECT_EQ(vn::test::ErrorNumberOf([] { VN5::vptto2dpt({1}); }), 1421);
    EXPECT_EQ(vn::test::ErrorNumberOf([] { VN5::vpttostr({}); }), 1418);
    // The text has three fields but the array only two places. The opposite case, two fields for
    // three places, is accepted and gives 0 for the rest.
    EXPECT_EQ(vn::test::ErrorNumberOf([&] { VN5::strtovpt("1,2,3", shortArray); }), 1422);
    EXPECT_EQ(vn::test::ErrorNumberOf([] { VN5::vptArraytostr({{1, 2}}); }), 1416);
    EXPECT_EQ(vn::test::ErrorNumberOf([&] { VN5::vptArrayto3dpt({{1, 2, 3}}, 2, out); }), 1417);
    EXPECT_EQ(vn::test::ErrorNumberOf([&] { VN5::vptArrayto3dpt({{1, 2}}, 1, out); }), 1417);
    EXPECT_EQ(out.size(), 1u); // a failed conversion leaves the caller's records alone
    EXPECT_FALSE(log.entries.empty());
}

} // namespace
