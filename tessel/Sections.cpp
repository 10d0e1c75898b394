#include "Sections.h"

#include <algorithm>
#include <cstdio>

#include "FailureCodes.h"
#include "ModelFiles.h"
#include "ModelState.h"
#include "PointLocation.h"
#include "SharedRoutines.h"
#include "StringEdges.h"
#include "TextFormat.h"

namespace TESSELLib {
namespace {

// A point of the section and the survey point found there, if any.
struct SectionPoint {
    double x = 0.0, y = 0.0, z = kNoLevel;
    bool found = false;
    PointRecord string;
};

// The level at (x, y) in the current triangle and, at a vertex, its point or, on
// an edge that carries a string, the segment's start point. False when the walk
// round a vertex failed or an excluded point was met.
bool PointInfoAt(ModelState& m, double x, double y, SectionPoint& out) {
    const WalkTriangle& w = m.walk.current;
    out.x = x;
    out.y = y;
    int code = LevelInTriangle(m, x, y, out.z);
    if (code < 0) return false;
    if (code == 4 || code == 2 || code == 1) {
        int corner = code == 4 ? 0 : (code == 2 ? 1 : 2);
        if (!ReadPoint(m, w.v[corner].pent)) return false;
        out.found = true;
        out.string = m.point;
    } else if (code == 3 || code == 5 || code == 6) {
        int opposite = code == 3 ? 0 : (code == 5 ? 1 : 2);
        int along = StringAlongEdge(m, w.v[(opposite + 1) % 3].pent, w.v[(opposite + 2) % 3].pent);
        if (along < 0) return false;
        if (along > 0 && m.point.Has(kStr)) {
            out.found = true;
            out.string = m.point;
        }
    }
    return true;
}

std::string SectionLine(ModelState& m, const SectionPoint& p, bool leaving) {
    Text line;
    line << Fixed{p.x, 6} << ", " << Fixed{p.y, 6} << ", " << Fixed{p.z, 6} << ',' << (leaving ? "-," : " ,");
    if (p.found && p.string.Has(kBseg))
        line << "B,";
    else if (p.found && p.string.Has(kStr))
        line << "S,";
    else
        line << " ,";
    if (p.found) {
        line << ' ' << p.string.pt << ", " << p.string.find << ',';
        if (p.string.find != 0 && ReadFeature(m, p.string.find)) line << '<' << m.feature.Name() << '>';
    }
    line << '\n';
    return line.str();
}

// The step routine of a section: writes the visible runs of the profile.
class SectionWriter {
public:
    explicit SectionWriter(ModelState& m) : m_(m) {}

    bool operator()(int event) {
        const TraceState& t = m_.trace;
        const WalkTriangle& w = m_.walk.current;
        SectionPoint p;
        switch (event) {
        case kWalkStart:
            inRun_ = false;
            if (!PointInfoAt(m_, t.xl, t.yl, p)) return false;
            break;
        case kWalkEnd:
            if (!PointInfoAt(m_, t.xr, t.yr, p)) return false;
            break;
        case kWalkEntered:
            CrossingPoint(m_, p.x, p.y, p.z);
            break;
        case kWalkPivoted:
            if (!ReadPoint(m_, w.v[0].pent)) return false;
            p = {w.v[0].x, w.v[0].y, w.v[0].z, true, m_.point};
            break;
        default:
            return true;
        }
        return Write(p);
    }

private:
    bool Write(const SectionPoint& p) {
        bool leaving = CurrentHidden(m_) && !AlongBreaklineEdge(m_);
        bool undefined = p.z == kNoLevel;
        if (!inRun_ && (undefined || leaving)) return true;
        if (inRun_ && undefined) {
            inRun_ = false;
            return true;
        }
        inRun_ = !leaving;
        return ReportLine(m_, SectionLine(m_, p, leaving));
    }

    ModelState& m_;
    bool inRun_ = false;
};

bool Stopped(ModelState& m, const std::string& text) {
    return ShowMessage(m, text) == kAnswerStop;
}

// A leg's debug text: the head, then "x,y to x,y" of its ends.
std::string LegText(const char* head, const TraceState& t) {
    return Text() << head << Fixed{t.xl, 3} << ',' << Fixed{t.yl, 3} << " to " << Fixed{t.xr, 3} << ','
                  << Fixed{t.yr, 3};
}

} // namespace

namespace {

// The part of the traced line inside the model's x/y extents, as the parameters t0
// and t1 along it (0 at its start, 1 at its end); false when the line misses them.
bool ClipParameters(ModelState& m, double& t0, double& t1) {
    const TraceState& w = m.trace;
    const Extents& e = m.extents;
    double dx = w.xr - w.xl, dy = w.yr - w.yl;
    t0 = 0.0;
    t1 = 1.0;
    // Moves t0 up (or t1 down) to where the line meets the side that its start
    // (or end) lies beyond; false when both ends lie beyond that side.
    auto side = [&](double from, double to, double lo, double hi, double origin, double d, double& t,
                    bool raise) {
        double bound = from < lo ? lo : (from > hi ? hi : from);
        if (bound == from) return true;
        if ((from < lo && to < lo) || (from > hi && to > hi)) return false;
        double s = (bound - origin) / d;
        t = raise ? std::max(t, s) : std::min(t, s);
        return true;
    };
    return side(w.xl, w.xr, e.xmin, e.xmax, w.xl, dx, t0, true) &&
           side(w.yl, w.yr, e.ymin, e.ymax, w.yl, dy, t0, true) &&
           side(w.xr, w.xl, e.xmin, e.xmax, w.xl, dx, t1, false) &&
           side(w.yr, w.yl, e.ymin, e.ymax, w.yl, dy, t1, false) && t1 >= t0;
}

struct ClippedLine {
    double x0, y0, z0, x1, y1, z1;
};

// Moves the line's ends to the parameters t0 and t1.
ClippedLine MoveEnds(ModelState& m, double t0, double t1) {
    const TraceState& w = m.trace;
    ClippedLine c{w.xl + t0 * (w.xr - w.xl), w.yl + t0 * (w.yr - w.yl), w.zl + t0 * (w.zr - w.zl),
                  w.xl + t1 * (w.xr - w.xl), w.yl + t1 * (w.yr - w.yl), w.zl + t1 * (w.zr - w.zl)};
    SetTracedLine(m, c.x0, c.y0, c.z0, c.x1, c.y1, c.z1);
    return c;
}

} // namespace

bool AlongBreaklineEdge(ModelState& m) {
    const WalkTriangle& w = m.walk.current;
    if (!m.walk.lineMode) return false;
    for (int e = 0; e < 3; ++e)
        if (w.brk[e] && w.v[(e + 1) % 3].side == 0 && w.v[(e + 2) % 3].side == 0) return true;
    return false;
}

bool ClipLineToExtents(ModelState& m) {
    double t0 = 0.0, t1 = 1.0;
    if (!ClipParameters(m, t0, t1)) return false;
    if (t0 == 0.0 && t1 == 1.0) return true;
    ClippedLine c = MoveEnds(m, t0, t1);
    if (t0 > 0.0)
        ReportLine(m, Text() << "clipped xl=" << Fixed{c.x0, 6} << " yl=" << Fixed{c.y0, 6} << '\n');
    if (t1 < 1.0)
        ReportLine(m, Text() << "clipped xr=" << Fixed{c.x1, 6} << " yr=" << Fixed{c.y1, 6} << '\n');
    return true;
}

int ClipLine3D(ModelState& m, bool& startMoved, bool& endMoved) {
    double t0 = 0.0, t1 = 1.0;
    startMoved = endMoved = false;
    if (!ClipParameters(m, t0, t1)) return 0;
    if (t0 == 0.0 && t1 == 1.0) return 1;
    ClippedLine c = MoveEnds(m, t0, t1);
    startMoved = t0 > 0.0;
    endMoved = t1 < 1.0;
    if (startMoved)
        DebugLog(m, Text() << "clipped xl=" << Fixed{c.x0, 6} << " yl=" << Fixed{c.y0, 6}
                           << " zl=" << Fixed{c.z0, 6} << '\n');
    if (endMoved)
        DebugLog(m, Text() << "clipped xr=" << Fixed{c.x1, 6} << " yr=" << Fixed{c.y1, 6}
                           << " zr=" << Fixed{c.z1, 6} << '\n');
    return -1;
}

int32_t WriteSection(ModelState& m, const ModelFileSet& set, const std::string& polyline) {
    TraceState& trace = m.trace;
    std::remove(set.Name("RPT").c_str());
    if (Stopped(m, "Start " + set.Given())) return 1;
    DebugLog(m, "!! Beginning Section !!\n");
    if (!OpenModel(m, set)) {
        FailWithCode(m, kModelNotOpened);
        return -1;
    }
    if (Stopped(m, "\n!Files Reopened!\n\n") || Stopped(m, "Section " + polyline)) return 1;
    for (int leg = 0;; ++leg) {
        trace.lastFound = 0;
        SetTracedLine(m, CsvNumber(2 * leg, polyline), CsvNumber(2 * leg + 1, polyline), 0.0,
                      CsvNumber(2 * leg + 2, polyline), CsvNumber(2 * leg + 3, polyline), 0.0);
        if (Stopped(m, LegText("Pre - Martianed ", trace))) return 1;
        if (!ClipLineToExtents(m)) {
            CloseModelFiles(m);
            return 0;
        }
        if (Stopped(m, LegText("Martianed to ", trace))) return 1;
        if (!Starter(m)) {
            FailWithCode(m, kLineStartNotFound);
            return -1;
        }
        if (Stopped(m, "starter'd")) return 1;
        if (!Piste(m, SectionWriter(m))) {
            FailWithCode(m, kLineWalkFailed);
            return -1;
        }
        if (Stopped(m, "piste'd")) return 1;
        std::string next(CsvField(2 * leg + 4, polyline));
        if (Stopped(m, Text() << "NEXT X=" << next << ' ' << static_cast<long long>(next.size()))) return 1;
        if (next.empty()) {
            CloseModelFiles(m);
            Stopped(m, "closed");
            return 1;
        }
    }
}

} // namespace TESSELLib
