/*
 * Lays a pattern polyline, text or block again and again along a master polyline. Positions are
 * worked out as a chainage and an offset, turned into plan points by PointAt, and the entities
 * made from them are recorded in the depends table under the master's handle. ApplyRoadPaint can
 * first stretch the pattern to the master's length or to its survey points, and scale its offsets
 * by a width taken from the survey string through CalcWidthAtChain. The details of each part carry
 * a FLUFF mark, by which RemovePatternParts finds the parts again.
 */
#include "RoadPaint.h"

#include <cmath>

#include "DependsTable.h"
#include "GenerationErrors.h"
#include "PlanGeometry.h"
#include "StringPoints.h"
#include "SymbolGeneration.h"
#include "core/Messages.h"
#include "core/ProgramLog.h"
#include "core/QivChainage.h"
#include "core/VnError.h"
#include "core/hosts/CadEntitiesPort.h"
#include "platform/cadengine/Document.h"
#include "survey/frmGrids.h"

namespace drawing {

namespace {

constexpr double kRepeatStart = 0.001;   // the first repeat starts this far in
constexpr double kContinuousTol = 0.001; // a pattern ending this near its repeat length runs on
// Serves as a sentinel: searches for the next vertex stop here instead of running off the table.
constexpr double kBeyondEnd = 999999;    // the chainage table's last entry
constexpr double kNoValue = -999;        // a size formula without a value gives this or less
// Starting distance of the nearest-vertex search; a point with no vertex closer than this is given
// index 0.
constexpr double kFarAway = 99999;

// Entry 0 = 0, one entry per interior vertex, the plan length, then kBeyondEnd.
std::vector<double> ChainageTable(const PointArray& master) {
    // Legs of 10 and 15 give 0, 10, 25, 999999, so the plan length is the last entry but one. A
    // single vertex gives length 0.
    std::vector<double> table{0};
    for (std::size_t i = 1; i < master.size(); ++i)
        table.push_back(table.back() + PlanDistance(master[i - 1], master[i]));
    table.push_back(kBeyondEnd);
    return table;
}

// On failure p is left as it was, so callers must test the result before using it.
bool PointAt(const PointArray& master, double chainage, double offset, Point& p, double& bearing) {
    Qivutils::pt3d q;
    if (!VN5::varObjFullChainageCalc(master, static_cast<int>(master.size()), chainage, offset, q, bearing))
        return false;
    p = Vec(q);
    return true;
}

// The laying loops step by the repeat, so a zero or negative one would never reach the end of the
// master. The form of the test also refuses a repeat that is not a number.
bool TooShort(double repeat, const char* member) {
    if (repeat > 0) return false;
    INIutils::WriteLog(std::string_view(std::string(member) + ": a pattern repeat of no length is not laid"));
    return true;
}

// The pattern's laying state along the master, repeat after repeat.
struct PaintRun {
    // Held by reference: the master's vertices must outlive the run.
    const PointArray& master;
    // xs are distances along the master from the start of a repeat; ys are offsets, positive to
    // the left.
    std::vector<double> xs, ys, table;
    double repeat = 0, length = 0;
    bool continuous = false, cross = false;
    double d = 0, o = 0; // the previous pattern point laid
    int g = 1;           // the first master vertex at or beyond the current point
    PointArray out;

    PaintRun(const PointArray& m, const cadengine::PolylineEntity& pattern, double r) : master(m), repeat(r) {
        for (const cadengine::Vertex& v : pattern.vertices) xs.push_back(v.point.x), ys.push_back(v.point.y);
        table = ChainageTable(master);
        length = table[table.size() - 2];
    }
    // Call this after the stretching is done, since the last x is compared with the final repeat.
    // With a repeat of 2, the vertices (0,0), (1,0.5), (2,0) run on into the next repeat and
    // become one polyline; two vertices at the same x are a bar across the line.
    void classify() {
        const std::size_t n = xs.size();
        continuous =
            n > 1 && xs[0] == 0 && ys[n - 1] == ys[0] && std::fabs(xs[n - 1] - repeat) < kContinuousTol;
        cross = n == 2 && xs[0] == xs[1];
    }
    // Offsets keep their size, and the caller must change repeat to match.
    void stretch(double factor) {
        for (double& x : xs) x *= factor;
    }
};

} // namespace

RoadPaint::RoadPaint(frmGrids& grids, CadEntitiesPort& cad, DependsTable& depends, StringPoints& strings,
                     SymbolGeneration& symbols)
    : grids_(grids), cad_(cad), depends_(depends), strings_(strings), symbols_(symbols) {}

// The stored details of the master's own row (",STR,KERB,LINE1,") and its survey master.
std::string RoadPaint::masterDetails(const std::string& handle, std::string& surveyMaster) const {
    const int row = depends_.RowOfDependant(handle);
    // A master without a depends row gives empty details and leaves surveyMaster unchanged, so no
    // survey points are found to fit to.
    if (row < 0) return {};
    surveyMaster = std::string(depends_.Master(row));
    return std::string(depends_.Details(row));
}

std::string RoadPaint::makePolyline(const PointArray& points, const cadengine::PolylineEntity& pattern,
                                    const PaintTarget& target, const std::string& lineStyle) {
    bool closed = pattern.IsClosed();
    const std::string handle = cad_.CREATEpoly(points, target.layer, static_cast<std::int16_t>(target.colour),
                                               lineStyle, closed, pattern.hatchName);
    // The control closes a part whose ends meet; the part keeps the pattern's
    // own closing and fill. Most parts need neither: an edit would journal and
    // re-index each of them for nothing.
    cadengine::Document* doc = cad_.GetVD() ? cad_.GetVD()->Engine() : nullptr;
    // Null when there is no document or the handle names no polyline; the handle is still returned
    // so that the caller can record it.
    auto* pl = cadengine::As<cadengine::PolylineEntity>(doc ? doc->FindByHandle(handle) : nullptr);
    if (pl && (pl->IsClosed() != pattern.IsClosed() || pl->fillStyle != pattern.fillStyle))
        doc->EditAs<cadengine::PolylineEntity>(*pl, [&](cadengine::PolylineEntity& x) {
            x.SetClosed(pattern.IsClosed());
            x.fillStyle = pattern.fillStyle;
        });
    return handle;
}

// Returns the number of polylines made. The order is fitting, the length check, classifying, then
// laying repeat by repeat; each step relies on the xs and repeat left by the one before.
int RoadPaint::ApplyRoadPaint(const PaintMaster& master, const cadengine::PolylineEntity& pattern,
                              double repeat, const PaintTarget& target, int lineType,
                              const std::string& widthFormula, int flags) {
    return vn::Guarded("ApplyRoadPaint", errors::ApplyRoadPaint, [&] {
        PaintRun run(master.vertices, pattern, repeat);
        if (run.xs.empty() || master.vertices.size() < 2) return 0;
        std::string surveyMaster;
        const std::string details =
            target.style + ",FLUFF," + widthFormula + masterDetails(master.handle, surveyMaster);
        const std::string lineStyle = lineType != 0 ? "DIRECT" + std::to_string(lineType) : "";
        std::vector<int> nodes;
        double scaled = 0;
        // Fits the pattern to the first gap between survey points and makes the repeat span two
        // gaps. With a repeat of 2 and gaps of 6 and 4, the xs are tripled and the repeat becomes
        // 10.
        if ((flags & FitFirstTwoNodes) && master.vertices.size() > 2) {
            nodes = GetSurveyNodeIndices(surveyMaster, master.vertices);
            if (nodes.size() > 2) {
                const double a = LengthAlongVertices(nodes[0], nodes[1], master.vertices);
                run.stretch(a / run.repeat);
                run.repeat = a + LengthAlongVertices(nodes[1], nodes[2], master.vertices);
            }
        }
        if (flags & FitWholeRepeats) {
            // A length of 23 and a repeat of 5 give 4.6, so 5 repeats of 4.6 with the xs shortened
            // by 0.92. A count of one or none leaves the pattern alone.
            const double c = std::nearbyint(run.length / run.repeat); // a half goes to the even number
            if (c > 1) {
                run.stretch(run.length / (run.repeat * c));
                run.repeat = run.length / c;
            }
        }
        if (flags & FitNodePairs) {
            nodes = GetSurveyNodeIndices(surveyMaster, master.vertices);
            // scaled is the length the xs stand for at present; each later rescaling is relative
            // to it.
            scaled = run.repeat;
        }
        // Checked here rather than on entry because the fits above may have changed the repeat.
        if (TooShort(run.repeat, "ApplyRoadPaint")) return 0;
        run.classify();
        const bool start = flags & StartElement, end = flags & EndElement;
        int made = 0;
        // Closes the part collected so far. Fewer than two points make no polyline, and the points
        // are cleared either way so that they cannot leak into the next part.
        const auto laid = [&] {
            if (run.out.size() > 1) {
                const std::string h = makePolyline(run.out, pattern, target, lineStyle);
                if (!h.empty()) depends_.AddDepends(master.handle, h, details), ++made;
            }
            run.out.clear();
        };
        const auto emit = [&](double c, double y) {
            // Where continuous repeats join, the last vertex of one and the first of the next can
            // share chainage and offset; the second is dropped.
            if (c == run.d && y == run.o) return;
            const double w = widthFormula.empty() ? 1.0 : CalcWidthAtChain(c, widthFormula, master.handle);
            Point p;
            double bearing = 0;
            // The sign turns the pattern's left-positive offset into the core's right-positive
            // one: y 0.5 with width 2 is laid 1 to the left.
            if (PointAt(master.vertices, c, -y * w, p, bearing)) run.out.push_back(p);
        };
        double e = kRepeatStart;
        // k counts survey points and moves by two, because with node pairs one repeat covers a
        // painted gap and the gap after it.
        for (int k = 0;; k += 2, e += run.repeat) {
            const bool last = e >= run.length;
            // One closing pass is made just inside the end of the master, whatever remains of the
            // last repeat. For a length of 10 and a repeat of 4 the passes start at 0.001, 4.001,
            // 8.001 and 9.999.
            if (last) e = run.length - kRepeatStart;
            // The vertex index is found afresh for each repeat, as the previous one may have ended
            // further along than this one begins.
            run.g = 1;
            while (e + run.xs[0] > run.table[run.g]) ++run.g;
            // StartElement keeps the first repeat and EndElement the closing pass. With neither,
            // the closing pass is used by continuous patterns and skipped by separate ones.
            const bool skip =
                (start && e > kRepeatStart) || (end && !last) || (!end && !run.continuous && last);
            // Done for skipped repeats too, since the repeat set here is what carries e to the
            // next pair of points.
            if ((flags & FitNodePairs) && scaled != 0)
                ScalePatternToFitNextTwoPoints(k, master.vertices, nodes, run.xs, run.repeat, scaled);
            for (std::size_t j = 0; !skip && j < run.xs.size(); ++j) {
                double c = run.xs[j] + e, y = run.ys[j];
                // A pattern edge that passes a bend of the master gets an extra point there, or it
                // would cut the corner. From chainage 8, offset 0 to chainage 12, offset 1, a bend
                // at 10 receives offset 0.5.
                if (!run.cross && j > 0 && c > run.d && c > run.table[run.g]) {
                    const double v = run.table[run.g];
                    // The offset has to be worked out before c is overwritten, as it uses the old
                    // c.
                    y = run.o + (y - run.o) / (c - run.d) * (v - run.d), c = v;
                    ++run.g, --j; // the bend first, then this vertex again
                } else if (!run.cross && j > 0 && run.d > c && run.g > 1 && c < run.table[run.g - 1]) {
                    // The same for an edge running backwards, such as the return side of an
                    // outline: the bend behind is laid and g steps back. Entry 0 is the master's
                    // start, not a bend, so g stays at 1 or more.
                    const double v = run.table[run.g - 1];
                    y = run.o + (y - run.o) / (c - run.d) * (v - run.d), c = v;
                    --run.g, --j;
                }
                // The closing pass starts at the end of the master, so a bar is moved back one
                // repeat. With length 20, repeat 5 and x 1 it lies at 15.999.
                if (run.cross && end) c -= run.repeat;
                emit(c, y);
                // The offset is remembered without the width factor, because the interpolation at
                // bends works on pattern offsets and emit applies the width afterwards.
                run.d = c, run.o = y;
            }
            // Separate patterns become one polyline per repeat; a continuous one gathers its
            // points until the loop ends.
            if (!run.continuous) laid();
            if (last) break;
        }
        if (run.continuous) laid();
        return made;
    });
}

// Returns the number of texts made. Texts keep the pattern's height, and their spacing is never
// stretched to fit the master.
int RoadPaint::ApplyRoadText(const PaintMaster& master, const cadengine::TextEntity& pattern, double repeat,
                             const PaintTarget& target) {
    return vn::Guarded("ApplyRoadText", errors::ApplyRoadText, [&] {
        if (TooShort(repeat, "ApplyRoadText") || master.vertices.size() < 2) return 0;
        std::string surveyMaster;
        const std::string details = target.style + ",FLUFF" + masterDetails(master.handle, surveyMaster);
        const std::vector<double> table = ChainageTable(master.vertices);
        const double length = table[table.size() - 2];
        cadengine::Document* doc = cad_.GetVD() ? cad_.GetVD()->Engine() : nullptr;
        int made = 0;
        // The pattern's own x is the first chainage: x 2, repeat 10 and length 25 give texts at 2,
        // 12 and 22. Nothing is placed at or past the end.
        for (double c = pattern.insertion.x; c < length; c += repeat) {
            Point p;
            double bearing = 0;
            if (!PointAt(master.vertices, c, -pattern.insertion.y, p, bearing)) continue;
            double height = pattern.height;
            std::string position = "E";
            // The pattern is drawn along the x axis, so its rotation is turned by the master's
            // direction; on a line heading east nothing is added.
            const std::string h =
                cad_.CREATEtext(p, pattern.text, height, pattern.rotation + (M_PI / 2 - bearing), position,
                                "", target.layer, static_cast<std::int16_t>(target.colour), "", false, "");
            if (h.empty()) continue;
            // Justification and width factor are no arguments of the creating call, so they are
            // copied onto the finished entity.
            if (auto* t = cadengine::As<cadengine::TextEntity>(doc ? doc->FindByHandle(h) : nullptr))
                doc->EditAs<cadengine::TextEntity>(*t, [&](cadengine::TextEntity& x) {
                    x.horizontalJustify = pattern.horizontalJustify;
                    x.verticalJustify = pattern.verticalJustify;
                    x.widthFactor = pattern.widthFactor;
                });
            depends_.AddDepends(master.handle, h, details);
            ++made;
        }
        return made;
    });
}

// Works as ApplyRoadText does, with a block in place of the text; the pattern's x scale is the one
// passed on.
int RoadPaint::ApplyRoadSymbol(const PaintMaster& master, const cadengine::InsertEntity& pattern,
                               double repeat, const PaintTarget& target) {
    return vn::Guarded("ApplyRoadSymbol", errors::ApplyRoadSymbol, [&] {
        if (TooShort(repeat, "ApplyRoadSymbol") || master.vertices.size() < 2) return 0;
        std::string surveyMaster;
        const std::string details = target.style + ",FLUFF" + masterDetails(master.handle, surveyMaster);
        const std::vector<double> table = ChainageTable(master.vertices);
        const double length = table[table.size() - 2];
        int made = 0;
        for (double c = pattern.insertion.x; c < length; c += repeat) {
            Point p;
            double bearing = 0;
            if (!PointAt(master.vertices, c, -pattern.insertion.y, p, bearing)) continue;
            // The engine keeps rotations anticlockwise; the symbol call takes them clockwise.
            const double rotation = pattern.rotation + (M_PI / 2 - bearing);
            const std::string h =
                cad_.CREATEsymbol(p, pattern.blockName, pattern.xScale, -rotation, 0, target.layer,
                                  static_cast<std::int16_t>(target.colour), false);
            if (h.empty()) continue;
            depends_.AddDepends(master.handle, h, details);
            ++made;
        }
        return made;
    });
}

int RoadPaint::RemovePatternParts(const std::string& masterHandle) {
    // The count comes from the change in table rows, so it has to be read before the removal.
    const int before = depends_.Rows();
    depends_.RemoveSpecifiDependancies(masterHandle, ",FLUFF,");
    return before - depends_.Rows();
}

// Evaluates the formula at each point of the survey string behind the master, paired with the
// chainage of that point. Both lists have the same length and order.
RoadPaint::Samples RoadPaint::widthSamples(const std::string& formula, const std::string& masterHandle) {
    const std::optional<OrlithNode> node = grids_.GetFeatNodeByAnyChildHandle(masterHandle);
    const int level = node ? node->level() : 0;
    // A handle that leads to neither a string nor a point is an error: the user gets a message and
    // the run is ended by the raise.
    if (level != kStringLevel && level != kPointLevel) {
        VN5::ShowMessage("Realtionship err");
        vn::Raise(errors::CalcWidthAtChain, "The string behind " + masterHandle + " was not found");
    }
    SurveyRows rows(grids_);
    const int stringRow = level == kPointLevel ? rows.StringOf(node->Row()) : node->Row();
    Samples s;
    Point previous;
    // Starts where the first repeat starts, so that sample and pattern chainages share an origin.
    double r = kRepeatStart;
    for (int row = rows.FirstPoint(stringRow); row < rows.PointsEnd(stringRow); ++row) {
        const Point p = rows.RawPoint(row);
        if (row > rows.FirstPoint(stringRow)) r += PlanDistance(previous, p);
        previous = p;
        s.chainage.push_back(r);
        // Points without a value are stored too, to keep the two lists in step; CalcWidthAtChain
        // sorts them out.
        s.value.push_back(symbols_.ProcessSizeFormula(formula, row, false));
    }
    return s;
}

// Gives the factor for the pattern's offsets at a chainage. The samples are taken anew on each
// call, so the cost grows with pattern points times survey points.
double RoadPaint::CalcWidthAtChain(double chainage, const std::string& formula,
                                   const std::string& masterHandle) {
    return vn::Guarded("CalcWidthAtChain", errors::CalcWidthAtChain, [&] {
        const Samples s = widthSamples(formula, masterHandle);
        const int n = static_cast<int>(s.value.size());
        if (n == 0) return 1.0;
        // Finds the first sample at or beyond the chainage, stopping at the last one, so that prev
        // and stop bracket it. A single sample has no predecessor and is read by the forward
        // search below.
        int stop = 1;
        while (stop < n - 1 && s.chainage[stop] < chainage) ++stop;
        if (n == 1) stop = 0;
        const auto has = [&](int i) { return s.value[i] > kNoValue; };
        const int prev = stop - 1;
        if (prev >= 0 && has(prev)) {
            const double r0 = s.chainage[prev], r1 = s.chainage[stop];
            // Linear between the two: width 2 at 0.001 and 4 at 10.001 give 3 at 5.001. Coinciding
            // points would divide by zero, so they take the earlier value, as does a missing value
            // ahead.
            if (has(stop) && r1 > r0)
                return s.value[prev] + (s.value[stop] - s.value[prev]) / (r1 - r0) * (chainage - r0);
            return s.value[prev];
        }
        // With no value just behind, the nearest earlier one is preferred, then the first one
        // ahead; with none anywhere, 1.0 leaves the offsets unscaled.
        for (int i = prev - 1; i >= 0; --i)
            if (has(i)) return s.value[i];
        for (int i = std::max(stop, 0); i < n; ++i)
            if (has(i)) return s.value[i];
        return 1.0;
    });
}

// Gives, for each live survey point of the string, the index of the master vertex that stands for
// it. An empty result makes the fitting steps leave the pattern as it is.
std::vector<int> RoadPaint::GetSurveyNodeIndices(const std::string& surveyMaster, const PointArray& master) {
    return vn::Guarded("GetSurveyNodeIndices", errors::GetSurveyNodeIndices, [&] {
        std::optional<OrlithNode> node =
            surveyMaster.empty() ? std::nullopt : grids_.GetSurveyNode(surveyMaster);
        if (!node) return std::vector<int>{};
        SurveyRows rows(grids_);
        const int stringRow = node->level() == kPointLevel ? rows.StringOf(node->Row()) : node->Row();
        PointArray pts;
        const int count = strings_.GetFeatureString(stringRow, pts, kLivePointsOnly);
        std::vector<int> nodes;
        const int p = static_cast<int>(master.size());
        for (int i = 0; i < count; ++i) {
            // With at least as many survey points as vertices, points and vertices are paired by
            // position; a curved master with more vertices needs the search for the nearest one.
            // Equal distances go to the lower index.
            if (count >= p) {
                nodes.push_back(i);
                continue;
            }
            double best = kFarAway;
            int index = 0;
            for (int v = 0; v < p; ++v)
                if (const double dist = PlanDistance(pts[i], master[v]); dist < best) best = dist, index = v;
            nodes.push_back(index);
        }
        return nodes;
    });
}

double RoadPaint::LengthAlongVertices(int first, int last, const PointArray& master) {
    double length = 0;
    // The second test stops at the last vertex even if an index lies beyond it. A last index not
    // above the first gives 0.
    for (int i = first; i < last && i + 1 < static_cast<int>(master.size()); ++i)
        length += PlanDistance(master[i], master[i + 1]);
    return length;
}

// Refits the pattern to the gap from survey point k to the next and sets the repeat that leads to
// point k + 2. Once no gap is left, both stay as they are.
void RoadPaint::ScalePatternToFitNextTwoPoints(int k, const PointArray& master, const std::vector<int>& nodes,
                                               std::vector<double>& xs, double& repeat, double& scaled) {
    const int count = static_cast<int>(nodes.size());
    if (k >= count - 1) return;
    const double a = LengthAlongVertices(nodes[k], nodes[k + 1], master);
    if (a <= 0) return; // coinciding survey points: the pattern keeps its scale
    // The factor is relative to the previous fit: after a gap of 6, a gap of 3 halves the xs.
    for (double& x : xs) x *= a / scaled;
    scaled = a;
    // The last gap has none after it, so the former repeat is kept.
    if (k < count - 2) repeat = a + LengthAlongVertices(nodes[k + 1], nodes[k + 2], master);
}

} // namespace drawing
