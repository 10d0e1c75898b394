#include "DifferenceModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "DuplicateReport.h"
#include "FailureCodes.h"
#include "LargeMemory.h"
#include "ModelBoundary.h"
#include "ModelFiles.h"
#include "ModelRecords.h"
#include "ModelState.h"
#include "PointDump.h"
#include "PointLocation.h"
#include "RecordFile.h"
#include "Sections.h"
#include "SharedRoutines.h"
#include "TextFormat.h"
#include "TriangleFinder.h"

namespace TESSELLib {
namespace {

constexpr int32_t kMaxFeatures = 4000;

// The difference model's points as they are made, handed whole to its point file.
using DifferencePoints = RecordFile<PointRecord>::Records;

// A model's points and features, held apart: the source whose strings are carried
// over while the other surface's triangulation is open.
struct SourceModel {
    explicit SourceModel(const HeldModel& held) : points(held.points), features(held.features) {}
    std::span<const PointRecord> points;
    std::span<const FeatureRecord> features;
    const PointRecord& Point(int32_t pent) const { return points[static_cast<size_t>(pent - 1)]; }
    bool Has(int32_t pent) const { return pent >= 1 && pent <= static_cast<int32_t>(points.size()); }
};

template <class Record> bool WriteAll(const std::string& path, const std::vector<Record>& records) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = records.empty() ||
                         std::fwrite(records.data(), sizeof(Record), records.size(), file) == records.size();
    return std::fclose(file) == 0 && written;
}

// Carries the strings and points of a source over onto the open (current) surface.
class Transfer {
public:
    Transfer(ModelState& m, const SourceModel& source, int sign, DifferencePoints& points,
             std::vector<FeatureRecord>& features)
        : m_(m), finder_(m), src_(source), sign_(sign), points_(points), features_(features) {}

    bool Run() {
        if (src_.features.size() > size_t(kMaxFeatures)) return false;
        FindLoneLevels();
        for (size_t f = 0; f < src_.features.size(); ++f) {
            feature_ = src_.features[f];
            featureNumber_ = static_cast<int32_t>(f + 1);
            if (src_.Has(feature_.Start) && !TransferString(feature_.Start)) return false;
        }
        feature_ = FeatureRecord{};
        feature_.SetName("!!!!");
        featureNumber_ = 0;
        for (int32_t p = 1; p <= static_cast<int32_t>(src_.points.size()); ++p)
            if (src_.Point(p).find == 0 && !TransferString(p)) return false;
        return true;
    }

private:
    struct Open {
        bool open = false;
        int32_t first = 0, last = 0; // difference point numbers
        int32_t find = 0;
    };

    int32_t Leader(int32_t p) const {
        for (int steps = 0; src_.Has(p) && src_.Point(p).Has(kFag) && steps < 1000; ++steps)
            p = src_.Point(p).agent;
        return p;
    }

    bool TransferString(int32_t start) {
        start_ = start;
        run_ = false;
        startDifference_ = 0;
        lastEndClipped_ = false;
        bool closedSource = false;
        for (int32_t p = start, steps = 0; src_.Has(p) && steps <= static_cast<int32_t>(src_.points.size());
             ++steps) {
            if (!Step(p)) return false;
            const int32_t next = src_.Point(p).scent;
            if (next == start) closedSource = true;
            if (!ContinuesTo(next)) break;
            p = next;
        }
        Combine(closedSource);
        Close();
        return true;
    }

    // Whether the string goes on at `next`: a point of the same feature that is not
    // its start. A boundary link from a point of no feature ends at a point of a
    // feature, whose own string is carried over with that feature.
    bool ContinuesTo(int32_t next) const {
        return next != 0 && next != start_ && src_.Has(next) &&
               src_.Point(next).find == src_.Point(start_).find;
    }

    // One point of the source string and, when it starts a breakline segment, the
    // segment to the next point.
    bool Step(int32_t p) {
        const PointRecord& point = src_.Point(p);
        if (point.Has(kExcl)) {
            Close();
            return true;
        }
        const int32_t from = Leader(p);
        segmentSource_ = p;
        const PointRecord& a = src_.Point(from);
        if (point.scent != 0 && point.Has(kBseg) && src_.Has(point.scent)) {
            const PointRecord& b = src_.Point(Leader(point.scent));
            SetTracedLine(m_, a.x, a.y, a.z, b.x, b.y, b.z);
            bool startMoved = false, endMoved = false;
            if (ClipLine3D(m_, startMoved, endMoved) == 0) {
                Close();
                return true;
            }
            return TraceSegment(point, startMoved, endMoved);
        }
        const Extents& e = m_.extents;
        if (a.x < e.xmin || a.x > e.xmax || a.y < e.ymin || a.y > e.ymax) {
            Close();
            return true;
        }
        LoneLevel& found = loneLevels_[static_cast<size_t>(p - 1)];
        if (!found.known) {
            found.known = true;
            found.located = LevelAt(a.x, a.y, finder_.Find(a.x, a.y), found.level, found.position);
        }
        if (!found.located || found.position < 0) return false;
        const double level = found.level;
        if (level == kNoLevel) {
            DebugLog(m_, "thrive from 4\n");
            return true;
        }
        return Add(a.x, a.y, level, a.z, point.pt, true);
    }

    // The source points carried over alone (not starting a breakline segment): the
    // point whose position is taken, its leader when it is a duplicate follower.
    bool CarriedAlone(int32_t p, int32_t& from) const {
        const PointRecord& point = src_.Point(p);
        if (point.Has(kExcl) || (point.scent != 0 && point.Has(kBseg) && src_.Has(point.scent))) return false;
        from = Leader(p);
        const PointRecord& a = src_.Point(from);
        const Extents& e = m_.extents;
        return !(a.x < e.xmin || a.x > e.xmax || a.y < e.ymin || a.y > e.ymax);
    }

    // The current surface's level under every point carried over alone, found in
    // the order of a serpentine sweep over the points' cells, so that each search
    // walks from the triangle of the point before, close by, over records still in
    // the cache; the strings are carried over afterwards in their own order.
    void FindLoneLevels() {
        const int32_t count = static_cast<int32_t>(src_.points.size());
        ReserveLarge(loneLevels_, src_.points.size());
        loneLevels_.assign(src_.points.size(), LoneLevel{});
        const Extents& e = m_.extents;
        const int32_t side = std::max(1, static_cast<int32_t>(std::sqrt(double(count))));
        const double width = std::max((e.xmax - e.xmin) / side, 1e-9);
        const double height = std::max((e.ymax - e.ymin) / side, 1e-9);
        auto cell = [&](double v, double from, double size) {
            return static_cast<int32_t>(std::clamp(std::floor((v - from) / size), 0.0, double(side - 1)));
        };
        // Each point's place in the sweep, the cells counted out so that the points
        // fall into sweep order in one pass (within a cell, in point order).
        std::vector<int32_t> place, starts(static_cast<size_t>(side) * side + 1, 0);
        ReserveLarge(place, src_.points.size());
        place.assign(src_.points.size(), -1);
        for (int32_t p = 1; p <= count; ++p) {
            int32_t from = 0;
            if (!CarriedAlone(p, from)) continue;
            const PointRecord& a = src_.Point(from);
            if (!std::isfinite(a.x) || !std::isfinite(a.y)) continue; // no cell: found when carried over
            const int32_t row = cell(a.y, e.ymin, height), column = cell(a.x, e.xmin, width);
            place[static_cast<size_t>(p - 1)] = row * side + (row % 2 == 0 ? column : side - 1 - column);
            ++starts[static_cast<size_t>(place[static_cast<size_t>(p - 1)]) + 1];
        }
        for (size_t k = 1; k < starts.size(); ++k) starts[k] += starts[k - 1];
        std::vector<int32_t> order;
        std::vector<TriangleFinder::Plan> positions;
        ReserveLarge(order, static_cast<size_t>(starts.back()));
        ReserveLarge(positions, static_cast<size_t>(starts.back()));
        order.resize(static_cast<size_t>(starts.back()));
        positions.resize(order.size());
        for (int32_t p = 1; p <= count; ++p) {
            const int32_t at = place[static_cast<size_t>(p - 1)];
            if (at < 0) continue;
            const size_t slot = static_cast<size_t>(starts[static_cast<size_t>(at)]++);
            order[slot] = p;
            const PointRecord& a = src_.Point(Leader(p));
            positions[slot] = {a.x, a.y};
        }
        const std::vector<int32_t> triangles = finder_.FindAll(positions);
        for (size_t i = 0; i < order.size(); ++i) {
            LoneLevel& found = loneLevels_[static_cast<size_t>(order[i] - 1)];
            found.known = true;
            found.located =
                LevelAt(positions[i].x, positions[i].y, triangles[i], found.level, found.position);
        }
    }

    // The level at (x, y) in triangle `mut` when it holds the point, else found by
    // the general search; false when the point lies in no triangle.
    bool LevelAt(double x, double y, int32_t mut, double& level, int& position) {
        if (mut > 0 && LoadTriangle(m_, mut)) {
            position = LevelInTriangle(m_, x, y, level);
            if (position != 0) return true;
        }
        if (!LocatePoint(m_, x, y)) return false;
        position = LevelInTriangle(m_, x, y, level);
        return true;
    }

    // The level of the traced segment at (x, y), by |dx| + |dy| from its start.
    double SegmentLevel(double x, double y) const {
        const TraceState& t = m_.trace;
        const double whole = std::fabs(t.xr - t.xl) + std::fabs(t.yr - t.yl);
        if (whole <= 0.0) return t.zl;
        return t.zl + (t.zr - t.zl) * (std::fabs(x - t.xl) + std::fabs(y - t.yl)) / whole;
    }

    bool TraceSegment(const PointRecord& point, bool startMoved, bool endMoved) {
        const TraceState t = m_.trace;
        lastEndClipped_ = endMoved;
        if (startMoved) Close();
        if (!Starter(m_)) return false;
        double level = kNoLevel;
        if (LevelInTriangle(m_, t.xl, t.yl, level) < 0) return false;
        if (level != kNoLevel) {
            if (!Add(t.xl, t.yl, level, t.zl, startMoved ? 0 : point.pt, !startMoved)) return false;
            run_ = true;
            if (CurrentHidden(m_) && !AlongBreaklineEdge(m_)) {
                Close();
                run_ = false;
            }
        } else {
            DebugLog(m_, "thrive from 3\n");
            Close();
            run_ = false;
        }
        const int32_t end = point.scent;
        // An end that was not clipped is added by the next step of the string, or,
        // closing it, is the start's point; an end where the string stops is added
        // here.
        const bool endAddedElsewhere = !endMoved && (end == start_ || ContinuesTo(end));
        bool ok = true;
        auto step = [&](int event) {
            const WalkTriangle& w = m_.walk.current;
            switch (event) {
            case kWalkEntered: {
                const bool hidden = CurrentHidden(m_);
                if (!hidden) run_ = true;
                if (!run_) return true;
                double x = 0, y = 0, z = 0;
                CrossingPoint(m_, x, y, z);
                if (z != kNoLevel && !(ok = Add(x, y, z, SegmentLevel(x, y), 0, false))) return false;
                if (hidden) {
                    Close();
                    run_ = false;
                }
                return true;
            }
            case kWalkPivoted: {
                if (!(run_ || !CurrentHidden(m_) || AlongBreaklineEdge(m_))) return true;
                const WalkVertex& v = w.v[0];
                if (v.z == kNoLevel) {
                    DebugLog(m_, "thrive from 2\n");
                    return ok = false;
                }
                return ok = Add(v.x, v.y, v.z, SegmentLevel(v.x, v.y), 0, false);
            }
            case kWalkEnd: {
                if (!run_ || endAddedElsewhere) return true;
                double z = kNoLevel;
                if (LevelInTriangle(m_, t.xr, t.yr, z) < 0 || z == kNoLevel) {
                    DebugLog(m_, "thrive from 1\n");
                    return ok = false;
                }
                if (!(ok = Add(t.xr, t.yr, z, t.zr, endMoved ? 0 : src_.Point(end).pt, false))) return false;
                if (endMoved) Close();
                return true;
            }
            default:
                return true;
            }
        };
        return Piste(m_, step) && ok;
    }

    // Adds a difference point to the string being built, starting one when none is.
    bool Add(double x, double y, double surface, double source, int32_t pt, bool atSourcePoint) {
        if (surface == kNoLevel || source == kNoLevel) return false;
        const int32_t number = static_cast<int32_t>(points_.size()) + 1;
        if (!open_.open) {
            open_ = {true, number, number, 0};
            if (featureNumber_ != 0) {
                open_.find = static_cast<int32_t>(features_.size()) + 1;
                FeatureRecord f = feature_;
                f.Num = 0;
                features_.push_back(f);
                DebugLog(m_,
                         Text() << "initiate find2=" << featureNumber_ << " find3=" << open_.find << '\n');
            }
        }
        const PointRecord& s = src_.Point(segmentSource_);
        PointRecord p;
        p.pt = pt;
        p.x = x;
        p.y = y;
        p.z = sign_ * (surface - source);
        p.find = open_.find;
        p.scent = number + 1;
        p.Set(kStr, s.Has(kStr));
        p.Set(kBseg, s.Has(kBseg));
        p.Set(kLex, s.Has(kLex));
        p.Set(kRex, s.Has(kRex));
        GrowLarge(points_);
        points_.push_back(p);
        open_.last = number;
        if (open_.find != 0) features_[size_t(open_.find - 1)].Num += 1;
        if (atSourcePoint && segmentSource_ == start_ && startDifference_ == 0) {
            startDifference_ = number;
            startFind_ = open_.find;
        }
        return true;
    }

    PointRecord& Target(int32_t number) { return points_[static_cast<size_t>(number - 1)]; }

    // A closed source string ends in the difference point of its start: the last
    // piece joins the first when the string was split on the way.
    void Combine(bool closedSource) {
        if (!open_.open) return;
        if (!closedSource || startDifference_ == 0 || lastEndClipped_) {
            Target(open_.last).scent = 0;
            return;
        }
        if (open_.find != startFind_ && open_.find != 0 && startFind_ != 0) {
            DebugLog(m_, Text() << "\ncombine find2=" << featureNumber_ << " find3=" << open_.find << '\n');
            FeatureRecord& first = features_[size_t(startFind_ - 1)];
            for (int32_t p = open_.first; p <= open_.last; ++p) Target(p).find = startFind_;
            first.Num += features_.back().Num;
            first.Start = open_.first;
            features_.pop_back(); // the number given back
            open_.find = startFind_;
            open_.first = 0; // the first piece's record already holds the string
        }
        Target(open_.last).scent = startDifference_;
        if (open_.find != 0 && open_.first != 0) {
            FeatureRecord& f = features_[size_t(open_.find - 1)];
            f.Start = open_.first;
            f.End = open_.last;
        }
        open_.open = false;
    }

    // Ends the string being built: its last point links nowhere, and a feature
    // string's record gets its ends.
    void Close() {
        if (!open_.open) return;
        PointRecord& last = Target(open_.last);
        if (last.scent > open_.last || last.scent == 0) {
            last.scent = 0;
            last.Set(kBseg, false);
            last.Set(kLex, false);
            last.Set(kRex, false);
        }
        if (open_.find != 0) {
            FeatureRecord& f = features_[size_t(open_.find - 1)];
            f.Start = open_.first;
            f.End = open_.last;
        }
        open_.open = false;
    }

    struct LoneLevel {
        bool known = false, located = false;
        int position = 0; // as LevelInTriangle gives it
        double level = kNoLevel;
    };

    ModelState& m_;
    const TriangleFinder finder_;
    std::vector<LoneLevel> loneLevels_; // by source point number
    const SourceModel& src_;
    const int sign_;
    DifferencePoints& points_;
    std::vector<FeatureRecord>& features_;
    FeatureRecord feature_;
    int32_t featureNumber_ = 0;
    int32_t start_ = 0, segmentSource_ = 0;
    int32_t startDifference_ = 0, startFind_ = 0;
    bool lastEndClipped_ = false;
    bool run_ = false;
    Open open_;
};

// The merge of two marked surfaces, held apart, into the difference model's files,
// with its report: each surface's summary, feature report, debug dumps and
// duplicate report, then the difference model's own. Each step may be stopped at
// its debug message.
class TwoTri {
public:
    TwoTri(ModelState& m, HeldModel&& surface1, HeldModel&& surface2, const ModelFileSet& target)
        : m_(m), held_{std::move(surface1), std::move(surface2)}, target_(target) {}

    DifferenceResult Run() {
        if (Stopped("\n!Files12 Reopened!\n\n")) return DifferenceResult::kStopped;
        // The surfaces' reports are written straight into the difference model's.
        const bool reportOpened = m_.rpt.Open(target_.Name("RPT"), true);
        if (!WriteAll<PointRecord>(target_.Name("BXY"), {}) ||
            !WriteAll<FeatureRecord>(target_.Name("FTR"), {}) || !reportOpened)
            return Fail(kTargetFilesFailed);
        if (Stopped("\n!Files3 Opened!\n\n")) return DifferenceResult::kStopped;
        // Every point carried over alone makes one difference point, and the strings
        // carried over one more at each edge they cross: room for them and a quarter
        // more, so that the points made are seldom moved as they grow (room never
        // touched takes no memory).
        const size_t carried = held_[0].points.size() + held_[1].points.size();
        ReserveLarge(points_, carried + carried / 4);
        for (int i = 0; i < 2; ++i) {
            const DifferenceResult carried = CarryOnto(i);
            if (carried != DifferenceResult::kDone) return carried;
        }
        if (!m_.rpt.Append("\ndtm3 report\n***********\n\n") || !m_.rpt.Close())
            return Fail(kTargetFilesFailed);
        return WriteTarget();
    }

private:
    // Makes surface i current and carries the other's strings and points onto it,
    // its report going to the difference model's after its heading.
    DifferenceResult CarryOnto(int i) {
        static constexpr FailureCode kNotOpened[2] = {kSurface1NotOpened, kSurface2NotOpened};
        static constexpr FailureCode kNotCarried[2] = {kSurface2OntoSurface1Failed,
                                                       kSurface1OntoSurface2Failed};
        const std::string number = std::to_string(i + 1), otherNumber = std::to_string(2 - i);
        HoldModelApart(m_, std::move(held_[i]));
        if (!m_.rpt.Append("\ndtm" + number + " report\n***********\n\n") || !WriteModelSummary(m_))
            return Fail(kNotOpened[i]);
        ReportLine(m_, "opt" + number + "\n");
        if (Stopped("\n!triangulation " + number + " opened!\n\n")) return DifferenceResult::kStopped;
        const DifferenceResult reported = SurfaceReports();
        if (reported != DifferenceResult::kDone) return reported;
        const SourceModel other(held_[1 - i]);
        Transfer transfer(m_, other, i == 0 ? 1 : -1, points_, features_);
        if (!transfer.Run()) return Fail(kNotCarried[i]);
        const std::string done = "\n!features" + otherNumber + " with triangulation" + number + " done!\n\n";
        if (Stopped(done)) return DifferenceResult::kStopped;
        held_[i] = TakeModelApart(m_); // the source of the next turn
        return DifferenceResult::kDone;
    }

    // The current surface's feature report, debug dumps and duplicate report.
    DifferenceResult SurfaceReports() {
        if (!WriteFeatureReport(m_)) return Fail(kDifferenceReportFailed);
        if (Stopped("\n!Features Traced!\n\n")) return DifferenceResult::kStopped;
        if (!DumpPoints(m_)) return Fail(kDifferenceDumpFailed);
        if (!DumpTriangles(m_)) return Fail(kDifferenceTriangleDumpFailed);
        if (!ReportDuplicates(m_)) return Fail(kDifferenceDuplicatesFailed);
        if (Stopped("\n!Duplicate Pnts Report Done!\n\n")) return DifferenceResult::kStopped;
        return DifferenceResult::kDone;
    }

    // The difference model's points and features, then its summary (written by the
    // opening), feature report and point dump.
    DifferenceResult WriteTarget() {
        // The points stay in memory as the point file's records for its opening below.
        if (!m_.bxy.WriteWhole(target_.Name("BXY"), std::move(points_)) ||
            !WriteAll(target_.Name("FTR"), features_) || !WriteAll<TriangleRecord>(target_.Name("TRI"), {}) ||
            !WriteAll<PointRecord>(target_.Name("FRA"), {}))
            return Fail(kTargetFilesFailed);
        if (!OpenModel(m_, target_) || !WriteFeatureReport(m_)) return Fail(kDifferenceReportFailed);
        if (!DumpPoints(m_)) return Fail(kDifferenceDumpFailed);
        return CloseModelFiles(m_) ? DifferenceResult::kDone : Fail(kDifferenceReportFailed);
    }

    // Answered No at a debug message: the merge ends there, its files closed.
    bool Stopped(const std::string& message) {
        if (ShowMessage(m_, message) != kAnswerStop) return false;
        CloseModelFiles(m_);
        return true;
    }
    DifferenceResult Fail(FailureCode code) {
        CloseModelFiles(m_);
        FailWithCode(m_, code);
        return DifferenceResult::kMergeFailed;
    }

    ModelState& m_;
    HeldModel held_[2]; // surface 1, surface 2
    const ModelFileSet& target_;
    DifferencePoints points_;
    std::vector<FeatureRecord> features_;
};

} // namespace

DifferenceResult BuildDifferenceModel(ModelState& m, const ModelFileSet& surface1,
                                      const ModelFileSet& surface2, const ModelFileSet& target) {
    // Each surface is marked apart from its files, which stay as they are; the
    // marking's report lines go nowhere (the merge reports each surface afresh).
    const ModelFileSet* surfaces[2] = {&surface1, &surface2};
    const DifferenceResult failures[2] = {DifferenceResult::kBoundary1Failed,
                                          DifferenceResult::kBoundary2Failed};
    HeldModel marked[2];
    const bool reportsSuppressed = m.reportsSuppressed;
    m.reportsSuppressed = true;
    for (int i = 0; i < 2; ++i) {
        const bool done = OpenModelApart(m, *surfaces[i], MostBoundaryPoints) && MarkModelBoundary(m);
        marked[i] = TakeModelApart(m);
        CloseModelFiles(m);
        if (!done) {
            m.reportsSuppressed = reportsSuppressed;
            return failures[i];
        }
    }
    m.reportsSuppressed = reportsSuppressed;
    if (ShowMessage(m, "ABout to twotri") == kAnswerStop) return DifferenceResult::kStopped;
    TwoTri merge(m, std::move(marked[0]), std::move(marked[1]), target);
    const DifferenceResult merged = merge.Run();
    if (merged != DifferenceResult::kDone) return merged;
    ShowMessage(m, "ISO DONE!");
    return DifferenceResult::kDone;
}

} // namespace TESSELLib
