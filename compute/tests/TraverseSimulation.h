#pragma once
// Traverses simulated from known truth, as raw rows, for the computations' tests.
#include "RawFixture.h"
#include "core/QivAngles.h"
#include "core/QivGeometry.h"
#include "core/VbNumber.h"

#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace vn::compute::test {

struct Point {
    std::string name;
    double E, N;
};

// A traverse A, T1.., B from truth, with backsights R at A and Q at B (angles only).
// Each station observes its neighbours once; the noise is added to every reading.
class Simulation {
public:
    Simulation(std::vector<Point> chain, Point r, Point q, double angleNoise, double distanceNoise)
        : chain_(std::move(chain)), r_(std::move(r)), q_(std::move(q)), angle_(0, angleNoise),
          distance_(0, distanceNoise) {}

    void Build(RawBuilder& raw, bool fixEnds) {
        if (fixEnds) {
            for (const Point& p : {chain_.front(), chain_.back(), r_, q_})
                raw.Station(p.name, Num(p.E), Num(p.N), "10");
        }
        for (std::size_t i = 0; i < chain_.size(); ++i) {
            std::vector<std::pair<Point, bool>> targets; // target, with distance
            if (i == 0 && fixEnds) targets.push_back({r_, false});
            if (i > 0) targets.push_back({chain_[i - 1], true});
            if (i + 1 < chain_.size()) targets.push_back({chain_[i + 1], true});
            if (i + 1 == chain_.size() && fixEnds) targets.push_back({q_, false});
            Observe(raw, chain_[i], targets);
        }
    }
    // The reading text of station -> target, as the program reads it back.
    double Reading(const std::string& at, const std::string& target) const {
        return readings_.at(at + ">" + target);
    }
    double MeanDistance(const std::string& a, const std::string& b) const {
        return (distances_.at(a + ">" + b) + distances_.at(b + ">" + a)) / 2;
    }

private:
    static std::string Num(double v) { return vb::NumberText(v); }
    static std::string Dms(double radians) {
        return Qivutils::RadToDMS(Qivutils::NormaliseAngle(radians), true, 2);
    }
    void Observe(RawBuilder& raw, const Point& at, const std::vector<std::pair<Point, bool>>& targets) {
        raw.Setup(at.name, "1.500");
        double orientation = 0.7 * (at.E + at.N);
        for (const auto& [t, withDistance] : targets) {
            double bearing = Qivutils::GetBearing(at.E, at.N, t.E, t.N);
            std::string ha = Dms(bearing - orientation + angle_(random_));
            readings_[at.name + ">" + t.name] = Qivutils::DMSToRad(ha);
            std::string sd;
            if (withDistance) {
                double d =
                    std::round((Qivutils::Dist2D(at.E, at.N, t.E, t.N) + distance_(random_)) * 1e4) / 1e4;
                distances_[at.name + ">" + t.name] = d;
                sd = Num(d);
            }
            raw.Control(t.name, "1.500", ha, "090.00'00\"", sd);
        }
    }
    std::vector<Point> chain_;
    Point r_, q_;
    std::mt19937 random_{11};
    std::normal_distribution<double> angle_, distance_;
    std::map<std::string, double> readings_, distances_;
};

inline const std::vector<Point> kChain = {
    {"A", 1000, 1000}, {"T1", 1150, 1080}, {"T2", 1290, 1010}, {"T3", 1420, 1120}, {"B", 1580, 1060}};
inline const Point kR{"R", 900, 1300}, kQ{"Q", 1700, 1300};

} // namespace vn::compute::test
