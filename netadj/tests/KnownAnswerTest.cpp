// Levelling and plan networks adjusted by the library and, independently, by a plain
// Gauss-Newton solution with explicit nuisance parameters in Eigen.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <map>

#include "NetadjTestSupport.h"

namespace Netadj {
namespace {

using Testing::RunAdjustment;
using Testing::WorkFolder;

constexpr double kPiValue = 3.14159265358979323846;

const Point& Named(const std::vector<Point>& points, const std::string& name) {
    for (const Point& p : points) {
        if (p.name == name) return p;
    }
    throw std::runtime_error("no point " + name);
}

struct LevelRun {
    const char* from;
    const char* to;
    double back, fore;
};

// level_loop.txt: A fixed at 10.000, one staff set-up per run, 1 mm readings.
const LevelRun kLevelRuns[] = {
    {"A", "B", 1.4020, 0.1687}, {"B", "C", 0.9500, 2.3076}, {"C", "D", 0.3000, -2.3234},
    {"D", "A", 2.1000, 4.6003}, {"A", "C", 1.5000, 1.6235},
};

TEST(NetadjKnownAnswer, LevellingLoopMatchesIndependentSolution) {
    WorkFolder work;
    auto run = RunAdjustment(Testing::RequestFor(work, Testing::DataPath("level_loop.txt"), 1));
    ASSERT_EQ(run.outcome.result, 0) << run.progress;
    ASSERT_TRUE(run.outcome.converged);

    // Unknowns: ZB, ZC, ZD and one collimation height per set-up; H - Z - reading = 0.
    const std::map<std::string, int> unknown = {{"B", 0}, {"C", 1}, {"D", 2}};
    const int nRuns = std::size(kLevelRuns), nx = 3 + nRuns, nObs = 2 * nRuns;
    Eigen::MatrixXd a = Eigen::MatrixXd::Zero(nObs, nx);
    Eigen::VectorXd l(nObs);
    for (int r = 0; r < nRuns; ++r) {
        const LevelRun& lr = kLevelRuns[r];
        int row = 2 * r;
        for (auto [point, reading] : {std::pair{lr.from, lr.back}, std::pair{lr.to, lr.fore}}) {
            a(row, 3 + r) = 1;
            double known = 0;
            if (std::string(point) == "A") {
                known = 10.0;
            } else {
                a(row, unknown.at(point)) = -1;
            }
            l(row) = known + reading; // H - Z = reading + known part
            ++row;
        }
    }
    const double w = 1.0 / (0.001 * 0.001);
    Eigen::MatrixXd n = w * a.transpose() * a;
    Eigen::VectorXd x = n.ldlt().solve(w * a.transpose() * l);
    Eigen::VectorXd v = a * x - l;
    const int f = nObs - nx;
    const double sigma0 = std::sqrt(w * v.squaredNorm() / f);
    Eigen::MatrixXd q = n.inverse();

    ASSERT_EQ(run.passes.size(), 1u);
    EXPECT_NEAR(run.passes[0].sigma0, sigma0, 1e-6);
    EXPECT_NEAR(Named(run.points, "A").z, 10.0, 1e-9);
    for (auto [name, i] : unknown) {
        const Point& p = Named(run.points, name);
        EXPECT_NEAR(p.z, x(i), 1e-6) << name;
        EXPECT_NEAR(std::sqrt(p.qZZ) * run.passes[0].sigma0, std::sqrt(q(i, i)) * sigma0, 1e-6) << name;
    }
}

struct PlanObservation {
    const char* station;
    const char* target;
    double direction; // gon
    double distance;  // m, horizontal (zenith 100 gon)
};

// plan_small.txt: points 1 and 2 fixed; 3" directions, 10 ppm distances.
const PlanObservation kPlanObservations[] = {
    {"1", "2", 87.6544, 300.0030},  {"1", "3", 31.8828, 234.3055},  {"1", "4", 144.6991, 192.0947},
    {"2", "1", 50.0000, 299.9960},  {"2", "3", 105.7716, 234.3095}, {"2", "4", 5.7716, 234.3110},
    {"2", "5", 165.5958, 206.1538}, {"3", "1", 244.3284, 234.3100}, {"3", "2", 155.8716, 234.3045},
    {"3", "5", 93.7549, 200.9985},  {"3", "4", 205.8716, 331.3628}, {"4", "1", 279.3447, 192.0927},
    {"4", "2", 378.0716, 234.3080}, {"4", "3", 328.0716, 331.3583}, {"5", "2", 215.5958, 206.1568},
    {"5", "3", 293.6549, 200.9955},
};

struct PlanSolution {
    std::map<std::string, Eigen::Vector2d> coordinates;
    std::map<std::string, Eigen::Matrix2d> covariance; // sigma0^2 Q
    double sigma0 = 0;
};

PlanSolution SolvePlanWithEigen() {
    std::map<std::string, Eigen::Vector2d> xy = {{"1", {1000, 1000}},
                                                 {"2", {1300, 1000}},
                                                 {"3", {1150.04, 1179.98}},
                                                 {"4", {1119.97, 850.05}},
                                                 {"5", {1350.05, 1200.03}}};
    const std::map<std::string, int> unknown = {{"3", 0}, {"4", 2}, {"5", 4}};
    const std::map<std::string, int> orientation = {{"1", 6}, {"2", 7}, {"3", 8}, {"4", 9}, {"5", 10}};
    const int nx = 11, nObs = 2 * std::size(kPlanObservations);
    const double sigmaDirection = 3.0 / 3600 * 10 / 9 * kPiValue / 200, ppm = 10e-6;
    Eigen::VectorXd o = Eigen::VectorXd::Zero(5);
    Eigen::MatrixXd a(nObs, nx);
    Eigen::VectorXd r(nObs), w(nObs);
    for (int iteration = 0; iteration < 20; ++iteration) {
        a.setZero();
        int row = 0;
        for (const PlanObservation& ob : kPlanObservations) {
            const Eigen::Vector2d d = xy[ob.target] - xy[ob.station];
            const double d2 = d.squaredNorm(), len = std::sqrt(d2);
            const int oi = orientation.at(ob.station);
            double t = std::atan2(d.x(), d.y()) - o(oi - 6) - ob.direction * kPiValue / 200;
            t = std::remainder(t, 2 * kPiValue);
            r(row) = t;
            w(row) = 1 / (sigmaDirection * sigmaDirection);
            a(row, oi) = -1;
            r(row + 1) = (len - ob.distance) / len;
            w(row + 1) = 1 / (ppm * ppm);
            for (auto [name, sign] : {std::pair{ob.target, 1.0}, std::pair{ob.station, -1.0}}) {
                auto it = unknown.find(name);
                if (it == unknown.end()) continue;
                a(row, it->second) += sign * d.y() / d2;
                a(row, it->second + 1) += -sign * d.x() / d2;
                a(row + 1, it->second) += sign * d.x() / d2;
                a(row + 1, it->second + 1) += sign * d.y() / d2;
            }
            row += 2;
        }
        Eigen::MatrixXd n = a.transpose() * w.asDiagonal() * a;
        Eigen::VectorXd step = n.ldlt().solve(-a.transpose() * w.asDiagonal() * r);
        for (auto [name, i] : unknown) xy[name] += step.segment<2>(i);
        o += step.tail(5);
        if (step.head(6).norm() < 1e-11) break;
    }
    PlanSolution s;
    Eigen::MatrixXd n = a.transpose() * w.asDiagonal() * a;
    s.sigma0 = std::sqrt(r.dot(w.asDiagonal() * r) / (nObs - nx));
    Eigen::MatrixXd q = n.inverse();
    for (auto [name, i] : unknown) s.covariance[name] = q.block<2, 2>(i, i) * s.sigma0 * s.sigma0;
    s.coordinates = xy;
    return s;
}

TEST(NetadjKnownAnswer, PlanDirectionsAndDistancesMatchIndependentSolution) {
    WorkFolder work;
    auto run = RunAdjustment(Testing::RequestFor(work, Testing::DataPath("plan_small.txt"), 2));
    ASSERT_EQ(run.outcome.result, 0) << run.progress;
    ASSERT_TRUE(run.outcome.converged) << run.progress;
    PlanSolution expected = SolvePlanWithEigen();
    ASSERT_EQ(run.passes.size(), 1u);
    const double sigma0 = run.passes[0].sigma0;
    EXPECT_NEAR(sigma0, expected.sigma0, 1e-6);
    for (const auto& [name, xy] : expected.coordinates) {
        const Point& p = Named(run.points, name);
        EXPECT_NEAR(p.e, xy.x(), 1e-6) << name;
        EXPECT_NEAR(p.n, xy.y(), 1e-6) << name;
    }
    for (const auto& [name, c] : expected.covariance) {
        const Point& p = Named(run.points, name);
        EXPECT_NEAR(std::sqrt(p.qEE) * sigma0, std::sqrt(c(0, 0)), 1e-6) << name;
        EXPECT_NEAR(std::sqrt(p.qNN) * sigma0, std::sqrt(c(1, 1)), 1e-6) << name;
        EXPECT_NEAR(p.qEN * sigma0 * sigma0, c(0, 1), 1e-9) << name;
    }
    EXPECT_EQ(Named(run.points, "1").planStatus, 'F');
}

} // namespace
} // namespace Netadj
