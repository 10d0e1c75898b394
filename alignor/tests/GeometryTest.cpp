// Horizontal geometry: clothoids against a numerical integration of the Fresnel
// integrals, the known answers of straights and arcs, and the searches from a point.
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

#include "AlignmentFixture.h"
#include "alignor/Alignment.h"
#include "alignor/Clothoid.h"
#include "alignor/Constants.h"

using namespace ROADSLib;
using alignor_test::ChainElements;
using alignor_test::ElementSpec;

namespace {

constexpr double kDegreeInRadians = kPi / 180.0;

// Composite Simpson's rule; 20,000 intervals over a road transition leave errors
// far below 1e-12 m.
double Integrate(const std::function<double(double)>& f, double a, double b, int intervals = 20000) {
    const double h = (b - a) / intervals;
    double sum = f(a) + f(b);
    for (int i = 1; i < intervals; ++i) sum += f(a + i * h) * (i % 2 ? 4.0 : 2.0);
    return sum * h / 3.0;
}

// The clothoid RL at s from its origin, in its own frame (x along the tangent, y right).
std::pair<double, double> IntegratedClothoid(double s, double rl) {
    return {Integrate([rl](double u) { return std::cos(u * u / (2 * rl)); }, 0.0, s),
            Integrate([rl](double u) { return std::sin(u * u / (2 * rl)); }, 0.0, s)};
}

HrzRecord Record(char type, double chainage, double e, double n, double bearing, double radius = 0.0,
                 double origin = 0.0) {
    HrzRecord r;
    r.type = type;
    r.startChainage = chainage;
    r.startEasting = e;
    r.startNorthing = n;
    r.startBearing = bearing;
    r.sinBearing = std::sin(bearing);
    r.cosBearing = std::cos(bearing);
    r.radius = radius;
    r.origin = origin;
    return r;
}

HrzRecord EndRecord(double chainage, double e = kPlaceholder, double n = kPlaceholder) {
    return Record(kEnd, chainage, e, n, 0.0);
}

} // namespace

TEST(Clothoid, EntryTransitionEndsAtItsRadiusAndTurn) {
    const HrzRecord entry = Record(kTransition, 100.0, 5000.0, 7000.0, 30 * kDegreeInRadians, 1500.0, 100.0);
    const auto start = PointOnRecord(entry, 100.0, 0.0);
    ASSERT_TRUE(start);
    EXPECT_NEAR(start->easting, 5000.0, 1e-12);
    EXPECT_NEAR(start->northing, 7000.0, 1e-12);
    EXPECT_NEAR(start->theta, 30 * kDegreeInRadians, 1e-15);
    const auto end = PointOnRecord(entry, 150.0, 0.0);
    ASSERT_TRUE(end);
    EXPECT_NEAR(end->radius, 30.0, 1e-12);
    EXPECT_NEAR(end->theta - 30 * kDegreeInRadians, 50.0 * 50.0 / 3000.0, 1e-14);
}

TEST(Clothoid, EntryAndExitPointsMatchIntegratedFresnelIntegrals) {
    struct Case {
        const char* name;
        double rl, startChainage, origin, bearing;
    };
    const Case cases[] = {
        {"entry, right", 1500.0, 100.0, 100.0, 30 * kDegreeInRadians},
        {"entry, left", -1500.0, 100.0, 100.0, 350 * kDegreeInRadians},
        {"exit, right", -1500.0, 100.0, 150.0, 200 * kDegreeInRadians},
        {"exit, left", 1500.0, 100.0, 150.0, 91 * kDegreeInRadians},
    };
    const double e0 = 512345.678, n0 = 6789012.345;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HrzRecord r = Record(kTransition, c.startChainage, e0, n0, c.bearing, c.rl, c.origin);
        // The origin's bearing and point, from the start by the integrals.
        const double sStart = c.startChainage - c.origin;
        const double phi = c.bearing - sStart * sStart / (2 * c.rl);
        const auto [xs, ys] = IntegratedClothoid(sStart, c.rl);
        const double oe = e0 - xs * std::sin(phi) - ys * std::cos(phi);
        const double on = n0 - xs * std::cos(phi) + ys * std::sin(phi);
        for (double along = 0.0; along <= 50.0; along += 12.5) {
            const double s = sStart + along;
            const auto [x, y] = IntegratedClothoid(s, c.rl);
            const auto p = PointOnRecord(r, c.startChainage + along, 0.0);
            ASSERT_TRUE(p);
            EXPECT_NEAR(p->easting, oe + x * std::sin(phi) + y * std::cos(phi), 1e-9) << "at +" << along;
            EXPECT_NEAR(p->northing, on + x * std::cos(phi) - y * std::sin(phi), 1e-9) << "at +" << along;
            EXPECT_NEAR(std::remainder(p->theta - (phi + s * s / (2 * c.rl)), kTwoPi), 0.0, 1e-14);
        }
    }
}

TEST(Clothoid, EvaluationFailsWhereTheCurveTightensOrTurnsTooFar) {
    EXPECT_FALSE(EvalClothoid(2000.0, 1500.0)) << "local radius 0.75 m";
    EXPECT_FALSE(EvalClothoid(-2000.0, 1500.0));
    EXPECT_TRUE(EvalClothoid(10.0, 10.0)) << "local radius exactly 1 m";
    EXPECT_FALSE(EvalClothoid(10.0, 9.99)) << "local radius 0.999 m";
    EXPECT_FALSE(EvalClothoid(200.0, 2000.0)) << "turn 10 rad, beyond a full circle";
    EXPECT_TRUE(EvalClothoid(150.0, 2000.0)) << "turn 5.6 rad";
    EXPECT_FALSE(EvalClothoid(10.0, 0.0)) << "no RL";
    const auto origin = EvalClothoid(0.0, 1500.0);
    ASSERT_TRUE(origin);
    EXPECT_EQ(origin->x, 0.0);
    EXPECT_EQ(origin->y, 0.0);
    EXPECT_EQ(origin->localRadius, kOriginRadius);
}

TEST(Alignment, StraightAndArcKnownAnswers) {
    Alignment straight({Record(kStraight, 0.0, 1000.0, 2000.0, 90 * kDegreeInRadians), EndRecord(100.0)});
    double e = 0, n = 0;
    straight.ConvertToXY(10.0, 2.0, e, n);
    EXPECT_NEAR(e, 1010.0, 1e-12);
    EXPECT_NEAR(n, 1998.0, 1e-12);

    const double quarter = kPi * 100.0 / 2.0;
    Alignment arc({Record(kArc, 0.0, 0.0, 0.0, 0.0, 100.0), EndRecord(200.0)});
    arc.ConvertToXY(quarter, 0.0, e, n);
    EXPECT_NEAR(e, 100.0, 1e-12);
    EXPECT_NEAR(n, 100.0, 1e-12);
    EXPECT_NEAR(arc.ConvertToBrg(quarter), kHalfPi, 1e-15);
}

TEST(Alignment, PointAtAnArcsStartProjectsToTheStart) {
    // Rounding in the bearing from the centre can put a point at the start just
    // behind it; a whole-circle turn would then carry it to the arc's end.
    struct Case {
        const char* hand;
        double radius;
    };
    for (const Case c : {Case{"left", -250.0}, Case{"right", 250.0}, Case{"tight left", -12.5}}) {
        for (double degrees = 0.0; degrees < 360.0; degrees += 2.5) {
            const double bearing = degrees * kDegreeInRadians;
            const HrzRecord arc = Record(kArc, 1455.75, 512345.678, 6123456.789, bearing, c.radius);
            Alignment a({arc, EndRecord(1545.75)});
            for (double offset : {0.0, 7.5, -3.25}) {
                const auto start = PointOnRecord(arc, 1455.75, offset);
                ASSERT_TRUE(start);
                const ChainageOffset at = a.ConvertToChOff(start->easting, start->northing, -1.0);
                EXPECT_NEAR(at.chainage, 1455.75, 1e-6)
                    << c.hand << " at " << degrees << " offset " << offset;
                EXPECT_NEAR(at.offset, offset, 1e-6) << c.hand << " at " << degrees << " offset " << offset;
            }
        }
    }
}

TEST(Alignment, ChainagesOutsideTheElementsHaveNoPoint) {
    Alignment a(
        {Record(kStraight, 10.0, 0.0, 0.0, 0.0), Record(kArc, 30.0, 0.0, 20.0, 0.0, 50.0), EndRecord(60.0)});
    struct Case {
        double chainage;
        int element;
    };
    for (const Case c : {Case{9.999, -1}, Case{10.0, 0}, Case{29.999, 0}, Case{30.0, 1}, Case{59.999, 1},
                         Case{60.0, -1}, Case{70.0, -1}})
        EXPECT_EQ(a.FindElementAt(c.chainage), c.element) << c.chainage;
    double e = 0, n = 0;
    a.ConvertToXY(60.0, 0.0, e, n);
    EXPECT_EQ(e, -1.0);
    EXPECT_EQ(n, -1.0);
    EXPECT_EQ(a.ConvertToBrg(5.0), -1.0);
    a.ConvertToXY(30.0, 0.0, e, n); // the arc's own start
    EXPECT_NEAR(e, 0.0, 1e-12);
    EXPECT_NEAR(n, 20.0, 1e-12);
}

TEST(Alignment, TransitionThatCannotBeEvaluatedGivesZeroPointAndNoBearing) {
    // RL 1500 from its origin at 0: 2000 m on the local radius is 0.75 m.
    Alignment a({Record(kTransition, 1990.0, 100.0, 100.0, 0.0, 1500.0, 0.0), EndRecord(2100.0)});
    double e = -1, n = -1;
    a.ConvertToXY(2000.0, 0.0, e, n);
    EXPECT_EQ(e, 0.0);
    EXPECT_EQ(n, 0.0);
    EXPECT_EQ(a.ConvertToBrg(2000.0), -1.0);
}

TEST(Alignment, PointsBeforeAndBeyondTheEnds) {
    // The writer's placeholder end (-1, -1, bearing 0) closes an eastward straight.
    Alignment a({Record(kStraight, 0.0, 1000.0, 2000.0, 90 * kDegreeInRadians), EndRecord(100.0)});
    ChainageOffset behind = a.ConvertToChOff(995.0, 2000.0, -1.0);
    EXPECT_NEAR(behind.chainage, -5.0, 1e-12);
    EXPECT_NEAR(behind.offset, 0.0, 1e-12);
    ChainageOffset on = a.ConvertToChOff(1050.0, 1997.0, -1.0);
    EXPECT_NEAR(on.chainage, 50.0, 1e-12) << "the last element is found despite the placeholder end";
    EXPECT_NEAR(on.offset, 3.0, 1e-12);
    ChainageOffset beyond = a.ConvertToChOff(1105.0, 2000.0, -1.0);
    EXPECT_EQ(beyond.chainage, -1.0);
    EXPECT_EQ(beyond.offset, -1.0);
    for (double preset : {998.5, 999.0}) {
        ChainageOffset projected = a.ConvertToChOff(1105.0, 2000.0, preset);
        EXPECT_NEAR(projected.chainage, 105.0, 1e-12);
        EXPECT_NEAR(projected.offset, 0.0, 1e-12);
    }
    for (double preset : {998.0, 999.9})
        EXPECT_EQ(a.ConvertToChOff(1105.0, 2000.0, preset).chainage, -1.0) << "window is open";
}

TEST(Alignment, PointOutsideACornerTakesTheNextStartAndItsDistance) {
    // Straight north, then straight east from (0, 100): the point (-10, 110) lies
    // beyond the first element's end and before the second's start.
    Alignment a({Record(kStraight, 0.0, 0.0, 0.0, 0.0),
                 Record(kStraight, 100.0, 0.0, 100.0, 90 * kDegreeInRadians),
                 EndRecord(200.0, 100.0, 100.0)});
    ChainageOffset c = a.ConvertToChOff(-10.0, 110.0, -1.0);
    EXPECT_NEAR(c.chainage, 100.0, 1e-12);
    EXPECT_NEAR(c.offset, std::hypot(10.0, 10.0), 1e-12);
}

TEST(Alignment, ManyCandidatesAreAllWeighed) {
    // A zigzag of straights east and back west, drifting north: a point east
    // of it lies ahead of every eastward start and behind every westward one, so each eastward
    // element is a candidate. The point is on the line of the last, the twelfth.
    std::vector<ElementSpec> zigzag;
    for (int i = 0; i < 24; ++i) zigzag.push_back({kStraight, 100.0, 0.0, false});
    auto records = ChainElements(zigzag, 0.0, 0.0, 0.0, 89 * kDegreeInRadians);
    for (size_t i = 1; i < records.size(); ++i) { // rebuild the chain with alternating bearings
        const HrzRecord& p = records[i - 1];
        const double bearing = (i % 2 ? 271 : 89) * kDegreeInRadians;
        records[i] =
            Record(i + 1 < records.size() ? kStraight : kEnd, p.startChainage + 100.0,
                   p.startEasting + 100.0 * p.sinBearing, p.startNorthing + 100.0 * p.cosBearing, bearing);
    }
    Alignment a(records);
    const HrzRecord& last = records[22];
    const double e = last.startEasting + 120.0 * last.sinBearing + 0.3 * last.cosBearing;
    const double n = last.startNorthing + 120.0 * last.cosBearing - 0.3 * last.sinBearing;
    ChainageOffset c = a.ConvertToChOff(e, n, -1.0);
    EXPECT_NEAR(c.chainage, 2300.0, 1e-9) << "the end of the nearest element";
    EXPECT_NEAR(c.offset, std::hypot(20.0, 0.3), 1e-9);
}

// Every element type, both hands, entry and exit transitions: chainage and offset
// round-trip through coordinates, and each element meets the next in position and
// bearing.
TEST(Alignment, RoundTripsOnEveryElementAndElementsMeet) {
    const auto records =
        ChainElements(alignor_test::MixedRoad(16), 1000.0, 512000.0, 6123000.0, 40 * kDegreeInRadians);
    Alignment a(records);
    for (size_t k = 0; k + 1 < records.size(); ++k) {
        const double from = records[k].startChainage, to = records[k + 1].startChainage;
        for (double f : {0.1, 0.5, 0.9}) {
            for (double offset : {-20.0, 0.0, 20.0}) {
                const double chainage = from + f * (to - from);
                double e = 0, n = 0;
                a.ConvertToXY(chainage, offset, e, n);
                const auto c = a.ChOffOnElement(static_cast<int>(k), e, n);
                ASSERT_TRUE(c) << "element " << k << " at " << chainage << ", " << offset;
                EXPECT_NEAR(c->chainage, chainage, 1e-8) << "element " << k << " type " << records[k].type;
                EXPECT_NEAR(c->offset, offset, 1e-8) << "element " << k;
                const ChainageOffset found = a.ConvertToChOff(e, n, -1.0);
                EXPECT_NEAR(found.chainage, chainage, 1e-8) << "element " << k;
                EXPECT_NEAR(found.offset, offset, 1e-8) << "element " << k;
            }
        }
        if (k + 2 < records.size()) {
            const double joint = records[k + 1].startChainage;
            const auto end = a.PointOnElement(static_cast<int>(k), joint, 0.0);
            const auto start = a.PointOnElement(static_cast<int>(k) + 1, joint, 0.0);
            ASSERT_TRUE(end && start);
            EXPECT_NEAR(end->easting, start->easting, 1e-9) << "joint " << k;
            EXPECT_NEAR(end->northing, start->northing, 1e-9) << "joint " << k;
            EXPECT_NEAR(std::remainder(end->theta - start->theta, kTwoPi), 0.0, 1e-12) << "joint " << k;
        }
    }
}

TEST(Alignment, ARecordWithoutANextOneStartsNoElement) {
    // An element file of one straight record (no end record) has no element at all.
    Alignment a({Record(kStraight, 0.0, 0.0, 0.0, 0.0)});
    double e = 5, n = 5;
    a.ConvertToXY(10.0, 0.0, e, n);
    EXPECT_EQ(e, -1.0);
    const ChainageOffset c = a.ConvertToChOff(0.0, -5.0, 998.5);
    EXPECT_EQ(c.chainage, -1.0);
    EXPECT_EQ(c.offset, -1.0);
}

// A point on the normal at a joint of two elements keeps the side it lies on,
// whichever of the two elements it is projected onto.
TEST(Alignment, PointsAtAJointKeepTheirSide) {
    const auto records =
        ChainElements(alignor_test::MixedRoad(16), 1000.0, 512000.0, 6123000.0, 40 * kDegreeInRadians);
    Alignment a(records);
    for (size_t k = 1; k + 1 < records.size(); ++k) {
        const double joint = records[k].startChainage;
        for (double offset : {-20.0, -2.0, 2.0, 20.0}) {
            double e = 0, n = 0;
            a.ConvertToXY(joint, offset, e, n);
            const ChainageOffset found = a.ConvertToChOff(e, n, -1.0);
            EXPECT_NEAR(found.chainage, joint, 1e-8) << "joint " << k << " offset " << offset;
            EXPECT_NEAR(found.offset, offset, 1e-8)
                << "joint " << k << " type " << records[k - 1].type << records[k].type;
        }
    }
}
