#include "BatterIntercept.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "ModelFiles.h"
#include "ModelRecords.h"
#include "ModelState.h"
#include "PointLocation.h"
#include "Sections.h"
#include "SharedRoutines.h"
#include "TextFormat.h"

namespace TESSELLib {
namespace {

constexpr double kLevelTie = 0.0001;       // ground and line this close in level meet
constexpr double kNearSegmentEnd = 0.0001; // a crossing this near a segment's end is the next one's
constexpr double kSmall = 1e-9;
constexpr double kShortestOuter = 0.0001; // a fan needs outer vectors at least this long

double Manhattan(double x0, double y0, double x1, double y1) {
    return std::fabs(x1 - x0) + std::fabs(y1 - y0);
}

// The level of the line a -> b at (x, y), interpolated by |dx| + |dy| from a.
double LevelAlong(const BatterPoint& a, const BatterPoint& b, double x, double y) {
    const double whole = Manhattan(a.x, a.y, b.x, b.y);
    return whole > 0.0 ? a.z + (b.z - a.z) * Manhattan(a.x, a.y, x, y) / whole : a.z;
}

// The ground level at (x, y) from the current triangle's weights; false when one of
// its vertices has no level.
bool GroundFromWeights(ModelState& m, double x, double y, double& z) {
    double w[3];
    BarycentricWeights(m, x, y, w);
    z = 0.0;
    for (int i = 0; i < 3; ++i) {
        const double level = m.walk.current.v[i].z;
        if (level == kNoLevel) return false;
        z += w[i] * level;
    }
    return true;
}

// The step of a walk along a line with levels, watching the difference d = ground
// level - line level for the first change of sign.
class MeetingStep {
public:
    MeetingStep(ModelState& m, const BatterPoint& a, const BatterPoint& b, bool splitting)
        : m_(m), a_(a), b_(b), splitting_(splitting) {}

    bool operator()(int event) {
        switch (event) {
        case kWalkStart: {
            double ground = 0.0;
            if (!GroundFromWeights(m_, a_.x, a_.y, ground)) return false;
            double d = ground - a_.z;
            if (d > kLevelTie) {
                result.kind = -1;
            } else if (d < -kLevelTie) {
                result.kind = 1;
            } else {
                d = 0.0;
                if (!splitting_) return Meet(a_.x, a_.y);
            }
            Remember(d, a_.x, a_.y);
            return true;
        }
        case kWalkEntered: {
            double x = 0, y = 0, z = 0;
            CrossingPoint(m_, x, y, z);
            return z != kNoLevel && Take(z - LevelAlong(a_, b_, x, y), x, y);
        }
        case kWalkPivoted: {
            const WalkVertex& v = m_.walk.current.v[0];
            return v.z != kNoLevel && Take(v.z - LevelAlong(a_, b_, v.x, v.y), v.x, v.y);
        }
        case kWalkEnd: {
            double ground = 0.0;
            if (!GroundFromWeights(m_, b_.x, b_.y, ground)) return false;
            const double d = ground - b_.z;
            return std::fabs(d) < kLevelTie || Take(d, b_.x, b_.y);
        }
        default:
            return true;
        }
    }

    GroundMeeting result;

private:
    bool Take(double d, double x, double y) {
        if (result.kind == 0) {
            result.kind = d > 0 ? -1 : d < 0 ? 1 : 0;
        } else if (d == 0.0) {
            return Meet(x, y);
        } else if ((d > 0) != (dp_ > 0)) {
            return Meet((d * xp_ - dp_ * x) / (d - dp_), (d * yp_ - dp_ * y) / (d - dp_));
        }
        Remember(d, x, y);
        return true;
    }
    void Remember(double d, double x, double y) {
        dp_ = d;
        xp_ = x;
        yp_ = y;
    }
    // Stops the walk at the meeting; its triangle is where the next search starts.
    bool Meet(double x, double y) {
        result.found = true;
        result.x = x;
        result.y = y;
        m_.trace.lastFound = m_.walk.current.mut;
        return false;
    }

    ModelState& m_;
    const BatterPoint a_, b_;
    const bool splitting_;
    double dp_ = 0.0, xp_ = 0.0, yp_ = 0.0;
};

class BatterBuilder {
public:
    BatterBuilder(ModelState& m, const BatterOptions& o, BatterRun& run, std::string& reason)
        : m_(m), o_(o), run_(run), reason_(reason) {}

    bool Build() { return BuildFacets() && JoinCorners() && FindFeet() && WalkToe(); }

private:
    size_t Count() const { return run_.facets.size(); }
    // The facet before facet j round the string, -1 at the start of an open one.
    long Previous(size_t j) const {
        if (j > 0) return static_cast<long>(j - 1);
        return o_.closed ? static_cast<long>(Count() - 1) : -1;
    }
    bool Fail(const std::string& why) {
        reason_ = why;
        return false;
    }

    // A facet per segment; one with no ground along its top is taken as fill, and
    // the report says so, with where it lies.
    bool BuildFacets() {
        const size_t n = run_.segments.size();
        for (size_t i = 0; i < n; ++i) {
            const BatterPoint& t1 = run_.given[i];
            const BatterPoint& t2 = run_.given[(i + 1) % run_.given.size()];
            BatterSegment s = run_.segments[i];
            if (s.cf == 0) {
                DebugLog(m_, "plum cf warning 1\n");
                ReportLine(m_, Text() << "facet " << static_cast<int32_t>(i + 1)
                                      << " has no ground along its top from x=" << Fixed{t1.x, 6}
                                      << " y=" << Fixed{t1.y, 6} << " to x=" << Fixed{t2.x, 6}
                                      << " y=" << Fixed{t2.y, 6} << ": taken as fill\n");
                s = {1, o_.fill};
            }
            auto facet = BuildFacet(t1, t2, s.grade);
            if (!facet)
                return Fail(Text() << "facet " << static_cast<int32_t>(i + 1)
                                   << " has no plane (a segment of no length)");
            facet->cf = s.cf;
            run_.facets.push_back(*facet);
        }
        open_.assign(Count(), false);
        return true;
    }

    // Each corner, from the string's end towards its start: a convex corner with
    // round corners keeps two feet (a fan fills it later); any other shares one foot
    // on the line where the two facets' planes meet.
    bool JoinCorners() {
        const size_t corners = o_.closed ? Count() : Count() - 1;
        for (size_t c = corners; c-- > 0;) {
            BatterFacet& a = run_.facets[c];
            BatterFacet& b = run_.facets[(c + 1) % Count()];
            const double turn = PlanArea(a.f2.x, a.f2.y, a.t2.x, a.t2.y, b.f1.x, b.f1.y);
            if (o_.roundCorners && turn > kSmall) {
                open_[c] = true;
                continue;
            }
            BatterPoint dir{a.m * b.n - a.n * b.m, a.n * b.l - a.l * b.n, a.l * b.m - a.m * b.l};
            if (dir.x * dir.x + dir.y * dir.y + dir.z * dir.z < kSmall)
                dir = {(a.f2.x - a.t2.x) + (b.f1.x - b.t1.x), (a.f2.y - a.t2.y) + (b.f1.y - b.t1.y),
                       (a.f2.z - a.t2.z) + (b.f1.z - b.t1.z)};
            if (dir.z * a.grade < 0) dir = {-dir.x, -dir.y, -dir.z};
            a.f2 = b.f1 = {a.t2.x + dir.x, a.t2.y + dir.y, a.t2.z + dir.z};
        }
        return true;
    }

    // Where the batter from top point t through outer point f meets the ground.
    std::optional<BatterPoint> FindBatterFoot(const BatterPoint& t, const BatterPoint& f) {
        const double dx = f.x - t.x, dy = f.y - t.y, dz = f.z - t.z, h = std::hypot(dx, dy);
        if (h < kSmall) return std::nullopt;
        const Extents& e = m_.extents;
        const double scale = ((e.xmax - e.xmin) + (e.ymax - e.ymin)) / h;
        SetTracedLine(m_, t.x, t.y, t.z, t.x + dx * scale, t.y + dy * scale, t.z + dz * scale);
        bool startMoved = false, endMoved = false;
        if (ClipLine3D(m_, startMoved, endMoved) != -1) return std::nullopt;
        const TraceState& c = m_.trace;
        const BatterPoint from{c.xl, c.yl, c.zl}, to{c.xr, c.yr, c.zr};
        const GroundMeeting meet = FindGroundMeeting(m_, from, to, false);
        if (!meet.found) {
            DebugLog(m_, "foot of batter not found\n");
            return std::nullopt;
        }
        return BatterPoint{meet.x, meet.y, LevelAlong(from, to, meet.x, meet.y)};
    }

    bool FootOf(const BatterPoint& t, BatterPoint& f) {
        auto foot = FindBatterFoot(t, f);
        if (!foot)
            return Fail(Text() << "foot of batter not found from x=" << Fixed{t.x, 6}
                               << " y=" << Fixed{t.y, 6});
        f = *foot;
        return true;
    }

    // The feet of every facet; a shared corner's foot is found once.
    bool FindFeet() {
        for (size_t j = 0; j < Count(); ++j) {
            BatterFacet& f = run_.facets[j];
            const long p = Previous(j);
            if (p >= 0 && p < static_cast<long>(j) && !open_[size_t(p)])
                f.f1 = run_.facets[size_t(p)].f2;
            else if (!FootOf(f.t1, f.f1))
                return false;
            const bool sharedWithFirst = o_.closed && j + 1 == Count() && !open_[j];
            if (sharedWithFirst)
                f.f2 = run_.facets[0].f1;
            else if (!FootOf(f.t2, f.f2))
                return false;
        }
        return true;
    }

    bool Add(const BatterPoint& p) {
        if (run_.given.size() + run_.generated.size() + 1 > kMaxBatterTablePoints)
            return Fail("more than 1000 given and generated points");
        run_.generated.push_back(p);
        return true;
    }
    bool AddUnlessLast(const BatterPoint& p) {
        const BatterPoint& last = run_.generated.back();
        if (last.x == p.x && last.y == p.y && last.z == p.z) return true;
        return Add(p);
    }

    // The toe: from the first foot, each facet's walk along the line where it meets
    // the ground, open corners filled by fans.
    bool WalkToe() {
        if (!Add(o_.closed ? run_.facets.back().f2 : run_.facets.front().f1)) return false;
        DebugLog(m_, "Start pluck\n");
        for (size_t j = 0; j < Count(); ++j) {
            const long p = Previous(j);
            if (p >= 0 && open_[size_t(p)] && !Fan(run_.facets[size_t(p)], run_.facets[j])) return false;
            if (!AddUnlessLast(run_.facets[j].f1) || !Plimsole(run_.facets[j])) return false;
            run_.listedUpTo.push_back(run_.generated.size());
        }
        return true;
    }

    // The point of the edge verti-vertj of the current triangle where the facet's
    // plane meets it, from the ends' signed heights above the plane.
    bool PlaneEdgeCut(BatterPoint& cut) {
        const WalkVertex* v = m_.walk.current.v;
        const WalkVertex& a = v[0].hare < v[1].hare ? v[0] : v[1];
        const WalkVertex& b = v[0].hare < v[1].hare ? v[1] : v[0];
        const double span = b.hare - a.hare;
        if (span < kSmall) return false;
        cut.x = (a.x * b.hare - b.x * a.hare) / span;
        cut.y = (a.y * b.hare - b.y * a.hare) / span;
        cut.z = a.z == kNoLevel || b.z == kNoLevel ? kNoLevel : (a.z * b.hare - b.z * a.hare) / span;
        return true;
    }

    // Walks from the facet's start foot to its end foot along the line where its
    // plane meets the ground, adding a point at every edge and vertex passed.
    bool Plimsole(const BatterFacet& f) {
        SetTracedLine(m_, f.f1.x, f.f1.y, f.f1.z, f.f2.x, f.f2.y, f.f2.z);
        if (!ClipLineToExtents(m_)) return Fail("the toe leaves the model");
        SetSidePlane(m_, {f.l, f.m, f.n, f.p, f.cf});
        bool added = true;
        auto step = [&](int event) {
            BatterPoint p;
            switch (event) {
            case kWalkEntered:
                if (!PlaneEdgeCut(p)) return false;
                added = Add(p);
                return added;
            case kWalkPivoted: {
                const WalkVertex& v = m_.walk.current.v[0];
                added = Add({v.x, v.y, v.z});
                return added;
            }
            case kWalkEnd:
                if (CurrentHidden(m_)) DebugLog(m_, "warning: batter out of bounds\n");
                return true;
            default:
                return true;
            }
        };
        const bool walked = Starter(m_) && Piste(m_, step);
        if (!added) return false;
        if (!walked)
            return Fail(Text() << "the toe walk failed from x=" << Fixed{f.f1.x, 6}
                               << " y=" << Fixed{f.f1.y, 6});
        return Add(f.f2);
    }

    // Fills the corner between facets a and b with a fan of thin facets turning
    // counter-clockwise from a's outer direction to b's, the grade going linearly
    // from a's to b's.
    bool Fan(const BatterFacet& a, const BatterFacet& b) {
        double ax = a.f2.x - a.t2.x, ay = a.f2.y - a.t2.y, bx = b.f1.x - b.t1.x, by = b.f1.y - b.t1.y;
        const double ra = std::hypot(ax, ay), rb = std::hypot(bx, by);
        if (a.cf != b.cf || ra < kShortestOuter || rb < kShortestOuter) {
            DebugLog(m_, Text() << "bray cf warning bt1->cf=" << a.cf << " bt2->cf=" << b.cf
                                << " r1=" << Fixed{ra, 6} << " r2=" << Fixed{rb, 6} << '\n');
            return true;
        }
        ax /= ra, ay /= ra, bx /= rb, by /= rb;
        const double angle = std::acos(std::clamp(ax * bx + ay * by, -1.0, 1.0));
        const int steps = static_cast<int>(angle / o_.fanStep) + 1;
        const BatterPoint& t = a.t2;
        BatterPoint outer{t.x + ax * ra, t.y + ay * ra, t.z + a.grade * ra};
        BatterPoint foot = a.f2;
        run_.fans.push_back(steps);
        for (int i = 1; i <= steps; ++i) {
            const double turn = angle * i / steps, grade = a.grade + (b.grade - a.grade) * i / steps;
            const double ux = ax * std::cos(turn) - ay * std::sin(turn);
            const double uy = ax * std::sin(turn) + ay * std::cos(turn);
            const BatterPoint next{t.x + ux * ra, t.y + uy * ra, t.z + grade * ra};
            BatterFacet fan;
            fan.t1 = fan.t2 = t;
            fan.grade = grade;
            fan.cf = a.cf;
            if (!PlaneThroughPoints(t, outer, next, fan)) return Fail("a fan facet has no plane");
            fan.f1 = foot;
            fan.f2 = next;
            if (i == steps)
                fan.f2 = b.f1;
            else if (!FootOf(t, fan.f2))
                return false;
            if (!AddUnlessLast(fan.f1) || !Plimsole(fan)) return false;
            foot = fan.f2;
            outer = next;
        }
        return true;
    }

    ModelState& m_;
    const BatterOptions& o_;
    BatterRun& run_;
    std::string& reason_;
    std::vector<bool> open_; // per facet: the corner after it is filled by a fan
};

} // namespace

GroundMeeting FindGroundMeeting(ModelState& m, const BatterPoint& a, const BatterPoint& b, bool splitting) {
    SetTracedLine(m, a.x, a.y, a.z, b.x, b.y, b.z);
    MeetingStep step(m, a, b, splitting);
    if (Starter(m)) Piste(m, std::ref(step));
    return step.result;
}

bool SplitString(ModelState& m, const std::vector<BatterPoint>& points, const BatterOptions& options,
                 BatterRun& run, std::string& reason) {
    run.given.assign(1, points.front());
    run.segments.clear();
    auto gradeOf = [&](int cf) { return cf < 0 ? options.cut : options.fill; };
    auto tooMany = [&] {
        if (3 * run.given.size() < kMaxBatterTablePoints) return false;
        reason = "more than 333 string points with the cut/fill crossings";
        return true;
    };
    // The segment from the last given point to `to`, cut at each crossing.
    auto split = [&](const BatterPoint& to) {
        const BatterPoint start = run.given.back();
        BatterPoint from = start;
        for (;;) {
            GroundMeeting meet;
            if (std::hypot(to.x - from.x, to.y - from.y) >= kSmall)
                meet = FindGroundMeeting(m, from, to, true);
            run.segments.push_back({meet.kind, gradeOf(meet.kind)});
            if (!meet.found || Manhattan(meet.x, meet.y, to.x, to.y) < kNearSegmentEnd) return true;
            from = {meet.x, meet.y, LevelAlong(start, to, meet.x, meet.y)};
            run.given.push_back(from);
            if (tooMany()) return false;
        }
    };
    for (size_t i = 1; i < points.size(); ++i) {
        if (!split(points[i])) return false;
        run.given.push_back(points[i]);
        if (tooMany()) return false;
    }
    if (options.closed && !split(points.front())) return false;
    return !tooMany();
}

bool ComputeBatter(ModelState& m, const std::vector<BatterPoint>& points, const BatterOptions& options,
                   BatterRun& run, std::string& reason) {
    if (!SplitString(m, points, options, run, reason)) return false;
    ShowMessage(m, Text() << "Preped " << static_cast<int32_t>(run.given.size()));
    BatterBuilder builder(m, options, run, reason);
    return builder.Build();
}

bool WriteBatterReport(ModelState& m, const BatterRun& run) {
    auto xyz = [](const BatterPoint& p) -> std::string {
        return Text() << "x=" << Fixed{p.x, 6} << " y=" << Fixed{p.y, 6} << " z=" << Fixed{p.z, 6} << '\n';
    };
    const auto given = static_cast<int32_t>(run.given.size());
    if (!ReportLine(m, Text() << "nfacets=" << static_cast<int32_t>(run.facets.size()) << " ntpts=" << given
                              << " nbpts=" << given + static_cast<int32_t>(run.generated.size()) << '\n'))
        return false;
    size_t listed = 0;
    for (size_t i = 0; i < run.facets.size(); ++i) {
        const BatterFacet& f = run.facets[i];
        bool ok = ReportLine(m, Text() << "facet " << static_cast<int32_t>(i + 1) << " cf=" << f.cf
                                       << " g=" << Fixed{f.grade, 6} << " l=" << Fixed{f.l, 6}
                                       << " m=" << Fixed{f.m, 6} << " n=" << Fixed{f.n, 6} << '\n') &&
                  ReportLine(m, "t1->" + xyz(f.t1)) && ReportLine(m, "t2->" + xyz(f.t2)) &&
                  ReportLine(m, "f1->" + xyz(f.f1)) && ReportLine(m, "f2->" + xyz(f.f2));
        if (!ok) return false;
        const size_t upTo = i < run.listedUpTo.size() ? run.listedUpTo[i] : listed;
        for (; listed < upTo; ++listed)
            if (!ReportLine(m, "pt->" + xyz(run.generated[listed]))) return false;
    }
    for (size_t i = 0; i < run.given.size(); ++i)
        if (!ReportLine(m,
                        Text() << "given point " << static_cast<int32_t>(i + 1) << ' ' << xyz(run.given[i])))
            return false;
    for (size_t i = 0; i < run.generated.size(); ++i)
        if (!ReportLine(m, Text() << "generated pt " << given + static_cast<int32_t>(i + 1) << ' '
                                  << xyz(run.generated[i])))
            return false;
    return true;
}

} // namespace TESSELLib
