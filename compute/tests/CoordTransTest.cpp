// The coordinate transformation fit and the window's table behaviour.
#include "compute/HelmertFit.h"
#include "compute/frmCoordTrans.h"

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace vn::compute {
namespace {

// The known transformation of the generated point set.
const CoordTransParams kTruth{512.25, -1033.5, 0.3, 0.9996, 0, 0, 12.125};

// The fixed seed repeats the same draws on each run, but the standard leaves the distributions'
// algorithms to the library, so tests should compare within tolerances and not against stored
// coordinates. Noise goes on the new points alone and must be above zero, as normal_distribution
// requires.
std::vector<PointPair> GeneratedPairs(int count, double noise) {
    std::mt19937 random(77);
    std::uniform_real_distribution<double> spread(-500.0, 500.0);
    std::normal_distribution<double> error(0.0, noise);
    std::vector<PointPair> pairs;
    for (int i = 0; i < count; ++i) {
        const Xyz old{10000 + spread(random), 50000 + spread(random), 100 + spread(random) / 50};
        Xyz moved = kTruth.Transform(old);
        moved.e += error(random), moved.n += error(random), moved.z += error(random);
        pairs.push_back({old, moved});
    }
    return pairs;
}

// The similarity transform as a linear least-squares problem in a = s cos,
// b = s sin and two shifts, solved directly by QR: E' = a E + b N + tE,
// N' = -b E + a N + tN.
struct LinearSimilarity {
    double a, b, tE, tN, dZ;
    Xyz Transform(const Xyz& p) const { return {a * p.e + b * p.n + tE, -b * p.e + a * p.n + tN, p.z + dZ}; }
};

// Each pair gives two equations for the four unknowns, so at least two distinct old points are
// needed; an empty list would divide by zero at the end. The height stays out of the system: its
// best single shift is the mean difference.
LinearSimilarity SolveLinear(const std::vector<PointPair>& pairs) {
    Eigen::MatrixXd A(2 * pairs.size(), 4);
    Eigen::VectorXd l(2 * pairs.size());
    double dZ = 0;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const Xyz& o = pairs[i].oldPoint;
        A.row(2 * i) << o.e, o.n, 1, 0;
        A.row(2 * i + 1) << o.n, -o.e, 0, 1;
        l(2 * i) = pairs[i].newPoint.e;
        l(2 * i + 1) = pairs[i].newPoint.n;
        dZ += pairs[i].newPoint.z - o.z;
    }
    // QR works on A itself. Forming normal equations would square its condition number, which is
    // already large with northings near 50000 beside columns of ones and zeros.
    const Eigen::VectorXd x = A.colPivHouseholderQr().solve(l);
    return {x(0), x(1), x(2), x(3), dZ / pairs.size()};
}

TEST(HelmertBrel, AgreesWithAnIndependentLeastSquaresSolution) {
    const std::vector<PointPair> pairs = GeneratedPairs(12, 0.005);
    const HelmertResult fit = HelmertBrel(pairs, {}, {});
    ASSERT_TRUE(fit.solved) << fit.refusal;
    const LinearSimilarity direct = SolveLinear(pairs);
    EXPECT_NEAR(fit.params.s, std::hypot(direct.a, direct.b), 1e-9);
    EXPECT_NEAR(fit.params.Theta, std::atan2(direct.b, direct.a), 1e-9);
    EXPECT_NEAR(fit.params.Z0, direct.dZ, 1e-9);
    // The generated points reach 500 either way from the centre; the outer two here lie 1000 or
    // more away, where a small difference in scale or angle shows up enlarged.
    for (const Xyz& p : {Xyz{9000, 49000, 0}, Xyz{10000, 50000, 100}, Xyz{11000, 51500, 50}}) {
        const Xyz a = fit.params.Transform(p), b = direct.Transform(p);
        EXPECT_NEAR(a.e, b.e, 1e-9);
        EXPECT_NEAR(a.n, b.n, 1e-9);
        EXPECT_NEAR(a.z, b.z, 1e-9);
    }
    // and near the truth the noise was added to
    EXPECT_NEAR(fit.params.s, kTruth.s, 2e-5);
    // Over 12 points this widely spread, noise of 0.005 m leaves an uncertainty of roughly 0.005 /
    // 1400 = 3.6e-6 in scale and angle, so 2e-5 leaves ample room.
    EXPECT_NEAR(fit.params.Theta, kTruth.Theta, 2e-5);
}

TEST(HelmertBrel, PairsTurnedHalfACircleGiveAPositiveScale) {
    std::vector<PointPair> pairs;
    for (const Xyz& p : {Xyz{0, 0, 0}, Xyz{100, 0, 0}, Xyz{100, 100, 0}, Xyz{0, 100, 0}})
        pairs.push_back({p, {-p.e + 500, -p.n + 700, p.z}});
    const HelmertResult fit = HelmertBrel(pairs, {}, {});
    ASSERT_TRUE(fit.solved) << fit.refusal;
    // A scale of -1 with no turn would map these points just as well, so the sign matters here.
    EXPECT_NEAR(fit.params.s, 1.0, 1e-9);
    // remainder brings the difference into the range -pi to pi, so an angle given as -pi or 3 pi
    // passes as well.
    EXPECT_NEAR(std::remainder(fit.params.Theta - M_PI, 2 * M_PI), 0.0, 1e-9);
    const Xyz moved = fit.params.Transform({100, 0, 0});
    EXPECT_NEAR(moved.e, 400, 1e-6);
    EXPECT_NEAR(moved.n, 700, 1e-6);
}

// One pair gives two plan equations for four unknowns, so scale and angle stay at the start
// values, and the shifts alone carry 10,20 to 15,27 and the height from 1 to 4.
TEST(HelmertBrel, OnePairSolvesOnlyTheShifts) {
    HelmertStart start;
    start.s = 2.0;
    start.theta = 0.5;
    const HelmertResult fit = HelmertBrel({{{10, 20, 1}, {15, 27, 4}}}, {}, start);
    ASSERT_TRUE(fit.solved) << fit.refusal;
    EXPECT_NEAR(fit.params.s, 2.0, 1e-6);
    EXPECT_NEAR(fit.params.Theta, 0.5, 1e-6);
    const Xyz moved = fit.params.Transform({10, 20, 1});
    EXPECT_NEAR(moved.e, 15, 1e-6);
    EXPECT_NEAR(moved.n, 27, 1e-6);
    EXPECT_NEAR(moved.z, 4, 1e-9);
}

TEST(HelmertBrel, RefusesWithTheReasonInsteadOfNaN) {
    struct Case {
        const char* name;
        std::vector<PointPair> pairs;
        HelmertFixes fixes;
        const char* reason;
    };
    // In the last case the rotation is held and the scale free: a scale of zero would fit the
    // coincident new points exactly, so it has to be refused, not returned as a solution.
    const Case cases[] = {
        {"no pair", {}, {}, "No point pair"},
        {"old points at one position",
         {{{5, 5, 0}, {10, 10, 0}}, {{5, 5, 0}, {20, 30, 0}}, {{5, 5, 0}, {40, 10, 0}}},
         {},
         "old points all lie at one position"},
        {"new points at one position, scale free",
         {{{0, 0, 0}, {7, 7, 0}}, {{10, 0, 0}, {7, 7, 0}}},
         {true, false, false},
         "new points all lie at one position"},
    };
    for (const Case& c : cases) {
        const HelmertResult fit = HelmertBrel(c.pairs, c.fixes, {});
        EXPECT_FALSE(fit.solved) << c.name;
        EXPECT_NE(fit.refusal.find(c.reason), std::string::npos) << c.name << ": " << fit.refusal;
        EXPECT_FALSE(std::isnan(fit.params.s)) << c.name;
    }
    // Coincident old points with rotation and scale held: only shifts, solvable.
    const HelmertResult held =
        HelmertBrel({{{5, 5, 0}, {10, 10, 0}}, {{5, 5, 0}, {12, 10, 0}}}, {true, true, false}, {});
    ASSERT_TRUE(held.solved) << held.refusal;
    // The best shift takes the old easting 5 to the mean of 10 and 12, which is 11.
    EXPECT_NEAR(held.params.Transform({5, 5, 0}).e, 11, 1e-6);
}

TEST(frmCoordTrans, PicksFillOldThenNewTickTheRowAndRecompute) {
    frmCoordTrans w;
    w.NewPick(0, 0, 0);
    EXPECT_EQ(w.currentColumn, 2);
    EXPECT_FALSE(w.rows[0].use);
    w.NewPick(10, 20, 1);
    EXPECT_TRUE(w.rows[0].use);
    // Rows count from 0 and columns from 1: column 1 takes the old point, column 2 the new.
    // Completing a pair ticks its row and moves on to the next.
    EXPECT_EQ(w.currentRow, 1);
    EXPECT_EQ(w.currentColumn, 1);
    EXPECT_EQ(w.rows[0].computed, "10.000,20.000,1.000"); // one pair: shifts only
    EXPECT_EQ(w.rows[0].residual, "0.000,0.000,0.000");
    EXPECT_EQ(w.txtdeltas(), "10.000 , 20.000 , 1.000");
    w.NewPick(100, 0, 0);
    w.NewPick(110, 20, 1);
    EXPECT_EQ(w.rows.size(), 3u); // always one empty row at the end
    EXPECT_NEAR(w.Params().X0, 10, 1e-9);
    EXPECT_EQ(w.txtScale(), "1.");
}

TEST(frmCoordTrans, RefusedComputeKeepsTheParametersAndSaysWhy) {
    frmCoordTrans w;
    w.NewPick(5, 5, 0);
    w.NewPick(50, 5, 0); // one pair: shifts only
    // Taken after a good computation, with shifts of 45 and 0, so the comparisons below show
    // whether the refused one changed anything.
    const CoordTransParams before = w.Params();
    const std::string shown = w.txtdeltas();
    w.NewPick(5, 5, 0); // a second old point at the same place
    w.NewPick(60, 5, 0);
    EXPECT_FALSE(w.btnGo_Click());
    EXPECT_NE(w.lastMessage.find("OOPS - Cannot solve"), std::string::npos);
    EXPECT_EQ(w.Params().X0, before.X0);
    EXPECT_EQ(w.Params().s, before.s);
    EXPECT_EQ(w.txtdeltas(), shown);
    EXPECT_EQ(w.rows[1].computed, ""); // not written
}

TEST(TransformFilter, KeepsByTypeName) {
    struct Case {
        const char* filter;
        const char* type;
        bool kept;
        bool survey;
    };
    for (const Case& c :
         {Case{"", "VDPOINT", true, true}, Case{"NOT VDPOINT", "VDPOINT", false, true},
          Case{"NOT VDPOINT", "VDLINE", true, true}, Case{"VDLINE VDTEXT", "VDTEXT", true, true},
          Case{"VDLINE", "VDPOINT", false, true}, Case{"NOT SURVEY", "VDPOINT", true, false}}) {
        // An empty filter keeps any type, a list keeps the types it names, and NOT drops the type
        // after it. NOT SURVEY instead turns off the survey points and still keeps VDPOINT.
        const TransformFilter f{c.filter};
        EXPECT_EQ(f.Keeps(c.type), c.kept) << c.filter << " " << c.type;
        EXPECT_EQ(f.WritesSurveyPoints(), c.survey) << c.filter;
    }
}

} // namespace
} // namespace vn::compute
