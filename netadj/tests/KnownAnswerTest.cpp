// Levelling and plan networks adjusted by the library and, independently, by a plain
// Gauss-Newton solution with explicit nuisance parameters in Eigen.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <map>
#include <optional>
#include <span>
#include <sstream>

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

// level_spread.txt: the same loop with misclosures of 6 mm (A-B-C) and 14 mm
// (A-B-C-D-A) and 2 mm readings, so that the level standard errors are millimetres.
const LevelRun kSpreadRuns[] = {
    {"A", "B", 1.4020, 0.1747}, {"B", "C", 0.9500, 2.3076}, {"C", "D", 0.3000, -2.3314},
    {"D", "A", 2.1000, 4.6003}, {"A", "C", 1.5000, 1.6235},
};

struct LevelSolution {
    std::map<std::string, double> level, standardError; // m
    double sigma0 = 0;
};

// Unknowns: ZB, ZC, ZD and one collimation height per set-up; H - Z - reading = 0.
LevelSolution SolveLevelsWithEigen(std::span<const LevelRun> runs, double readingError) {
    const std::map<std::string, int> unknown = {{"B", 0}, {"C", 1}, {"D", 2}};
    const int nRuns = static_cast<int>(runs.size()), nx = 3 + nRuns, nObs = 2 * nRuns;
    Eigen::MatrixXd a = Eigen::MatrixXd::Zero(nObs, nx);
    Eigen::VectorXd l(nObs);
    for (int r = 0; r < nRuns; ++r) {
        const LevelRun& lr = runs[r];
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
    const double w = 1.0 / (readingError * readingError);
    Eigen::MatrixXd n = w * a.transpose() * a;
    Eigen::VectorXd x = n.ldlt().solve(w * a.transpose() * l);
    Eigen::VectorXd v = a * x - l;
    const int f = nObs - nx;
    LevelSolution s;
    s.sigma0 = std::sqrt(w * v.squaredNorm() / f);
    Eigen::MatrixXd q = n.inverse();
    for (auto [name, i] : unknown) {
        s.level[name] = x(i);
        s.standardError[name] = std::sqrt(q(i, i)) * s.sigma0;
    }
    return s;
}

TEST(NetadjKnownAnswer, LevellingLoopMatchesIndependentSolution) {
    WorkFolder work;
    auto run = RunAdjustment(Testing::RequestFor(work, Testing::DataPath("level_loop.txt"), 1));
    ASSERT_EQ(run.outcome.result, 0) << run.progress;
    ASSERT_TRUE(run.outcome.converged);
    const LevelSolution expected = SolveLevelsWithEigen(kLevelRuns, 0.001);

    ASSERT_EQ(run.passes.size(), 1u);
    EXPECT_NEAR(run.passes[0].sigma0, expected.sigma0, 1e-6);
    EXPECT_NEAR(Named(run.points, "A").z, 10.0, 1e-9);
    for (const auto& [name, level] : expected.level) {
        const Point& p = Named(run.points, name);
        EXPECT_NEAR(p.z, level, 1e-6) << name;
        EXPECT_NEAR(std::sqrt(p.qZZ) * run.passes[0].sigma0, expected.standardError.at(name), 1e-6) << name;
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

// ------------------------------------------------------------ the listing's figures

// One coordinate line of a listing: the standard errors and the error ellipse.
struct ListedPoint {
    std::optional<double> pointError, major, minor, bearingDegrees, levelError;
};

double AngleTextDegrees(const std::string& text) { // "DDD.MM'SS\""
    return std::stoi(text.substr(0, 3)) + std::stoi(text.substr(4, 2)) / 60.0 +
           std::stoi(text.substr(7, 2)) / 3600.0;
}

// The coordinate lines as the listing writes them. After the level (columns 36-44)
// comes the plan part: a space and the point's standard error, the ellipse's axes and
// bearing (32 characters from column 45, the first number from column 46), or 33
// spaces when the point has none. The level standard error follows, " %6.*lf". That
// is the reading pinned here of the two the format allows ("33 spaces from column
// 46" against "from column 72"): the 33 spaces and then the value, so a level
// standard error without a plan part stands in columns 78-84, a space and the number.
std::map<std::string, ListedPoint> ListedPoints(const std::string& listingPath) {
    std::istringstream listing(Testing::ReadFile(listingPath));
    std::string line;
    while (std::getline(listing, line) && line.rfind("Final Coordinates and Error Ellipses:", 0) != 0) {
    }
    std::getline(listing, line); // the column header
    std::getline(listing, line); // an empty line
    std::map<std::string, ListedPoint> points;
    while (std::getline(listing, line) && !line.empty() && line != "\r") {
        if (line.back() == '\r') line.pop_back();
        std::string name = line.substr(0, 10);
        name.erase(0, name.find_first_not_of(' '));
        name.erase(name.find_last_not_of(' ') + 1);
        ListedPoint& p = points[name];
        if (line.size() <= 45) continue;
        std::istringstream fields(line.substr(45));
        std::vector<std::string> f;
        for (std::string field; fields >> field;) f.push_back(field);
        if (f.size() >= 4) {
            p.pointError = std::stod(f[0]);
            p.major = std::stod(f[1]);
            p.minor = std::stod(f[2]);
            p.bearingDegrees = AngleTextDegrees(f[3]);
        } else {
            EXPECT_EQ(line.substr(45, 33), std::string(33, ' ')) << line;
        }
        if (f.size() == 5 || f.size() == 1) p.levelError = std::stod(f.back());
    }
    return points;
}

// The listed level standard errors (4 decimals) against the independent solution,
// on a loop whose errors are millimetres.
TEST(NetadjKnownAnswer, ListedLevelStandardErrorsMatchIndependentSolution) {
    WorkFolder work;
    auto run = RunAdjustment(Testing::RequestFor(work, Testing::DataPath("level_spread.txt"), 1));
    ASSERT_TRUE(run.outcome.converged) << run.progress;
    const LevelSolution expected = SolveLevelsWithEigen(kSpreadRuns, 0.002);
    const auto listed = ListedPoints(work.File("listing.txt"));
    EXPECT_FALSE(listed.at("A").levelError.has_value()) << "a fixed level has none";
    for (const auto& [name, error] : expected.standardError) {
        ASSERT_GE(error, 0.001) << name;
        ASSERT_TRUE(listed.at(name).levelError.has_value()) << name;
        EXPECT_NEAR(*listed.at(name).levelError, error, 0.00005 + 1e-9) << name;
        EXPECT_FALSE(listed.at(name).pointError.has_value()) << name;
    }
    // The pinned reading: a level-only line has 33 spaces after its level (columns
    // 45-77) and then its standard error, " %6.*lf" in columns 78-84.
    std::istringstream lines(Testing::ReadFile(work.File("listing.txt")));
    bool seen = false;
    for (std::string line; std::getline(lines, line) && !seen;) {
        if (line.rfind(" B ", 0) != 0 || line.size() < 85) continue;
        seen = true;
        EXPECT_EQ(line.substr(45, 33), std::string(33, ' ')) << line;
        EXPECT_EQ(line.substr(78, 7), " " + Fixed(*listed.at("B").levelError, 6, 4)) << line;
    }
    EXPECT_TRUE(seen);
}

// The listed point standard errors, ellipse axes and bearings against the
// independent solution's covariances, the ellipse taken from their eigenvectors.
TEST(NetadjKnownAnswer, ListedErrorEllipsesMatchIndependentSolution) {
    WorkFolder work;
    auto run = RunAdjustment(Testing::RequestFor(work, Testing::DataPath("plan_small.txt"), 2));
    ASSERT_TRUE(run.outcome.converged) << run.progress;
    const PlanSolution expected = SolvePlanWithEigen();
    const auto listed = ListedPoints(work.File("listing.txt"));
    for (const auto& [name, c] : expected.covariance) {
        SCOPED_TRACE(name);
        const ListedPoint& p = listed.at(name);
        ASSERT_TRUE(p.pointError && p.major && p.minor && p.bearingDegrees);
        Eigen::SelfAdjointEigenSolver<Eigen::Matrix2d> axes(c);
        const double minor = std::sqrt(axes.eigenvalues()(0)), major = std::sqrt(axes.eigenvalues()(1));
        const Eigen::Vector2d direction = axes.eigenvectors().col(1); // (E, N) of the major axis
        double bearing = std::atan2(direction.x(), direction.y()) * 180 / kPiValue;
        bearing = std::fmod(bearing + 360, 180);
        const double half = 0.0005 + 1e-9; // 3 decimals
        EXPECT_NEAR(*p.pointError, std::sqrt(c.trace()), half);
        EXPECT_NEAR(*p.major, major, half);
        EXPECT_NEAR(*p.minor, minor, half);
        double off = std::fabs(*p.bearingDegrees - bearing);
        off = std::min(off, 180 - off);
        EXPECT_LT(off * 3600, 5.0) << *p.bearingDegrees << " against " << bearing;
    }
}

} // namespace
} // namespace Netadj
