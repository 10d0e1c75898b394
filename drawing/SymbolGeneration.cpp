/*
 * Places a point's symbol from one row of a feature's visualisation table, working out its size,
 * rotation, scales and level first. ProcessIndividualSymbol drives this: it takes a base size,
 * lets the point's method replace position, scales and rotation from the points after it, then
 * inserts the symbol and any step lines. The method helpers return how many later points they
 * used, and that count is kept in the shared generation state. When those points arrive they draw
 * nothing and are only tied to the symbol in the depends table, so points must be processed in
 * grid order, with kEndOfString closing each string.
 */
#include "SymbolGeneration.h"

#include <algorithm>
#include <cmath>

#include "ControlShots.h"
#include "GenerationErrors.h"
#include "ParallelStrings.h"
#include "PlanGeometry.h"
#include "StringPoints.h"
#include "core/QivText.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/hosts/CadEntitiesPort.h"
#include "platform/cadengine/Document.h"
#include "survey/AttributeLine.h"

namespace drawing {

namespace {

// Result of ProcessSizeFormula when no default was requested and the formula is empty or its
// attribute has no value, which keeps that case distinct from a real size of 0.
constexpr double kNoSize = -999.999;
// The default size is the printing-scale denominator over this.
constexpr double kDefaultSizeDivisor = 500.0;

bool IsOneOf(std::string_view position, std::string_view letters) {
    return position.size() == 1 && letters.find(position[0]) != std::string_view::npos;
}

} // namespace

// Halves round to the even neighbour, so "2.5" gives 2 and "3.5" gives 4.
int WholeValue(std::string_view text) {
    return vb::ClampedInt(vb::RoundHalfEven(vb::Val(text)));
}

// Median of three. If a is the smallest, the answer is the smaller of the others; if the largest,
// the larger of them. Ties fall through to a, so 5, 5, 9 gives 5.
double midval(double a, double b, double c) {
    if (a < b && a < c) return std::min(b, c);
    if (b < a && c < a) return std::max(b, c);
    return a;
}

// p3 counts only when points is 3, so two-point callers can pass p2 again. With levels 10, 14 and
// 11, LevelMidPoint gives the median 11 while LevelAverage gives 11.67; for two points both rules
// give the mean. An unknown rule gives level 0, hence the callers' test for a rule above 0.
double GetZinsertionParameter(int points, int rule, const Point& p1, const Point& p2, const Point& p3) {
    const double z1 = p1[2], z2 = p2[2], z3 = p3[2];
    const bool three = points == 3;
    switch (rule) {
    case LevelFirst:
        return z1;
    case LevelLast:
        return three ? z3 : z2;
    case LevelAverage:
        return three ? (z1 + z2 + z3) / 3 : (z1 + z2) / 2;
    case LevelLowest:
        return three ? std::min({z1, z2, z3}) : std::min(z1, z2);
    case LevelHighest:
        return three ? std::max({z1, z2, z3}) : std::max(z1, z2);
    case LevelMidPoint:
        return three ? midval(z1, z2, z3) : (z1 + z2) / 2;
    default:
        return 0;
    }
}

double SymbolGeneration::attributeValue(int row, const char* key) const {
    std::string request = key;
    return vb::Val(AttributeLine::ExtractAttribute(request, std::string(ctx_.rows.Attribute(row))));
}

// Counts forward from row, ahead = 1 being the very next row. The first row at another outline
// level ends the search, so a method cannot borrow points from the following string.
int SymbolGeneration::nextPointRow(int row, int ahead) const {
    const vn::grid::Grid& feat = ctx_.rows.Feat();
    for (int next = row + 1; next < feat.Rows() && feat.Outline().Level(next) == kPointLevel; ++next)
        if (--ahead == 0) return next;
    return -1;
}

// Takes three forms of formula: a label holding '$' or ':' is looked up in the point's attributes
// and used unscaled, a number with an 'm' is in drawing units, and a plain number is a plotted
// size.
double SymbolGeneration::ProcessSizeFormula(const std::string& formula, int row, bool useDefault) {
    return vn::Guarded("ProcessSizeFormula", errors::ProcessSizeFormula, [&] {
        double size = useDefault ? ctx_.printScale / kDefaultSizeDivisor : kNoSize;
        if (formula.find('$') != std::string::npos || formula.find(':') != std::string::npos) {
            std::string request = formula;
            const std::string value =
                AttributeLine::ExtractAttribute(request, std::string(ctx_.rows.Attribute(row)));
            // A label without a value leaves the default, or kNoSize, in place.
            if (!value.empty()) size = vb::Val(value);
        } else if (!formula.empty()) {
            // Exactly one 'm' means metres, so "2mm" still counts as a plotted size. At a print
            // scale of 500, "2m" gives 2, while "2" and "2mm" give 2 * 500 / 1000 = 1.
            const bool metres = std::count(formula.begin(), formula.end(), 'm') == 1;
            size = metres ? vb::Val(formula) : vb::Val(formula) * ctx_.printScale / 1000;
        }
        return size;
    });
}

// Chooses between the incoming bearing b, the outgoing one and the direction halfway between them.
// The last point of a string has no outgoing leg and keeps b.
double SymbolGeneration::CalcAppropiateBrg(double b, int row, const Point& p, std::string position, int r) {
    return vn::Guarded("CalcAppropiateBrg", errors::CalcAppropiateBrg, [&] {
        if (!position.empty() && position[0] == '@') position = "F";
        if (IsOneOf(position, "ADG") && r > 0) return b; // left-justified: the incoming leg
        const int next = nextPointRow(row, 1);
        if (next < 0) return b;
        if (ctx_.rows.RawRow(next) <= 0) return 0.0;
        double outgoing = Bearing(p, ctx_.rows.RawPoint(next));
        // Half the reduced turn is added to b, rather than averaging the two bearings, because a
        // plain average goes wrong where bearings wrap round. With b = 0.2 and an outgoing bearing
        // of 0.6 the result is 0.4.
        if (!IsOneOf(position, "CFI") && r > 0) outgoing = b + Reduced(outgoing - b) / 2;
        return outgoing;
    });
}

// Centres the symbol between two points and stretches it to their distance. Without a second point
// it returns 0 with p and params untouched, so the symbol is placed as for a single point.
int SymbolGeneration::get2ptSymDetails(int row, Point& p, InsertionParameters& params) {
    const int second = nextPointRow(row, 1);
    if (second < 0) return 0;
    // p is both input and result, so the first point is copied before the mean overwrites it; the
    // distance, bearing and level below need the original.
    const Point p1 = p, p2 = ctx_.rows.RawPoint(second);
    p = Mean(p1, p2);
    params.xScale = PlanDistance(p1, p2);
    params.rotation = Bearing(p1, p2);
    if (params.levelRule > 0) p[2] = GetZinsertionParameter(2, params.levelRule, p1, p2, p2);
    return 1;
}

int SymbolGeneration::get3ptSymDetails(int row, Point& p, InsertionParameters& params) {
    // The step count may be coded on any of the three points; the first non-zero value wins, and
    // fractions are dropped.
    params.steps = static_cast<int>(attributeValue(row, "STEPS:"));
    const int second = nextPointRow(row, 1);
    if (second < 0) return 0;
    if (params.steps == 0) params.steps = static_cast<int>(attributeValue(second, "STEPS:"));
    const int third = nextPointRow(row, 2);
    if (third < 0) return 0;
    if (params.steps == 0) params.steps = static_cast<int>(attributeValue(third, "STEPS:"));
    const Point p1 = p, p2 = ctx_.rows.RawPoint(second), p3 = ctx_.rows.RawPoint(third);
    double distance = 0, offset = 0, bearing = 0;
    // The call fills distance, offset and bearing as well as returning the insertion point.
    // Distance becomes the y scale and offset the x scale.
    p = Vec(VN5::ScaleBetween3Points(Pt(p1), Pt(p2), Pt(p3), distance, offset, bearing));
    params.yScale = distance;
    params.rotation = bearing;
    params.xScale = offset;
    if (params.levelRule > 0) p[2] = GetZinsertionParameter(3, params.levelRule, p1, p2, p3);
    return 2;
}

// Two points give the length and the WID: attribute of either gives the width. With no second
// point or no width it returns 0 before changing p or params.
int SymbolGeneration::get2ptAndDimSymDetails(int row, Point& p, InsertionParameters& params) {
    double width = attributeValue(row, "WID:");
    const int second = nextPointRow(row, 1);
    if (second < 0) return 0;
    if (width == 0) width = attributeValue(second, "WID:");
    if (width == 0) return 0;
    const Point p1 = p, p2 = ctx_.rows.RawPoint(second);
    params.yScale = PlanDistance(p1, p2);
    params.rotation = Bearing(p1, p2);
    p = Mean(p1, p2);
    // Moves from the midpoint of the line sideways by half the width, so that the line becomes one
    // edge. The sign of the width picks the side: at rotation 0, a width of 3 moves x by +1.5 and
    // -3 moves it by -1.5, while the x scale is 3 in both cases.
    p[0] += std::cos(params.rotation) * width / 2;
    p[1] -= std::sin(params.rotation) * width / 2;
    if (params.levelRule > 0) p[2] = GetZinsertionParameter(2, params.levelRule, p1, p2, p2);
    params.xScale = std::abs(width);
    return 1;
}

// Returns the number of later points the method used: 1, 2, or 0 when the point stands alone. The
// level rule is read first because the helpers apply it to p.
int SymbolGeneration::UpdateInsertionParameters(int row, Point& p, InsertionParameters& params) {
    return vn::Guarded("UpdateInsertionParameters", errors::UpdateInsertionParameters, [&] {
        params.levelRule = WholeValue(ctx_.rows.Grids().ExtractCellData(ctx_.rows.Grids().gridFeat, row,
                                                                        FieldOrder.FeatMethod, "ZGEN:"));
        switch (ctx_.rows.Method(row)) {
        case MethodSymbolTwoPoints: {
            const int consumed = get2ptSymDetails(row, p, params);
            // The two-point helper sets only the x scale; copying it keeps the symbol's
            // proportions.
            if (consumed > 0) params.yScale = params.xScale;
            return consumed;
        }
        case MethodSymbolThreePoints:
        case MethodStepsThreePoints:
            return get3ptSymDetails(row, p, params);
        case MethodSymbolTwoPointsDim:
            return get2ptAndDimSymDetails(row, p, params);
        default:
            return 0;
        }
    });
}

// A spread "N,E,S,W" widens the symbol asymmetrically about the point.
void SymbolGeneration::applySpread(int row, InsertionParameters& params, double& dx, double& dy) const {
    std::string request = "$spr$";
    const std::string spread =
        AttributeLine::ExtractAttribute(request, std::string(ctx_.rows.Attribute(row)));
    if (spread.find(',') == std::string::npos) return;
    auto field = [&](int k) { return Qivutils::GetCommaField(k, spread); };
    if (!field(0).empty()) params.yScale = vb::Val(field(0));
    // The offset needs the north part alone, so it is taken before south is added. For "3,1,1,2",
    // dy = (3 - 1) / 2 = 1 and the y scale becomes 4; likewise dx = (1 - 2) / 2 = -0.5 and the x
    // scale becomes 3.
    if (const std::string s = field(2); !s.empty()) {
        dy = (params.yScale - vb::Val(s)) / 2;
        params.yScale += vb::Val(s);
    }
    if (!field(1).empty()) params.xScale = vb::Val(field(1));
    if (const std::string w = field(3); !w.empty()) {
        dx = (params.xScale - vb::Val(w)) / 2;
        params.xScale += vb::Val(w);
    }
}

void SymbolGeneration::markTextOver(const std::string& handle, const std::string& flag) {
    if (flag.empty()) return;
    cadengine::Document* doc = ctx_.cad.GetVD() ? ctx_.cad.GetVD()->Engine() : nullptr;
    if (cadengine::Entity* e = doc ? doc->FindByHandle(handle) : nullptr)
        e->SetXDataInteger("TXTOVER", WholeValue(flag));
}

// p is passed by reference and may come back moved to the position a multi-point method worked
// out.
void SymbolGeneration::ProcessIndividualSymbol(int n, int row, const std::string& feature,
                                               const VisTable& vis, Point& p, double b, int r) {
    vn::Guarded("ProcessIndividualSymbol", errors::ProcessIndividualSymbol, [&] {
        GenerationState& state = ctx_.state;
        if (n == kEndOfString) {
            // Drops any count left by a method whose string ended early, so the next string's
            // first points are not swallowed.
            state.pendingCount = 0;
            return;
        }
        if (state.Skips(n)) return;
        const std::string master(ctx_.rows.Handle(row));
        const std::string lineDetails = "SYM," + feature + ",LINE" + std::to_string(n);
        // This point was already used by an earlier symbol. It is recorded as another master of
        // that symbol, which lets a dependants search from it find the symbol too.
        if (state.pendingCount > 0) {
            --state.pendingCount;
            if (!state.pendingSymbol.empty() && !master.empty())
                ctx_.depends.AddDepends(master, state.pendingSymbol, lineDetails + state.pendingSuffix);
            return;
        }
        InsertionParameters params;
        params.xScale = ProcessSizeFormula(vis.Cell(n, 3), row, true);
        double dx = 0, dy = 0;
        if (vb::LCase(vis.Cell(n, 3)) == "$spr$") applySpread(row, params, dx, dy);
        const std::string& symbol = vis.Cell(n, 2);
        if (WholeValue(vis.Cell(n, 4)) == 2) params.rotation = CalcAppropiateBrg(b, row, p, "E", r);
        std::string suffix;
        if (const int method = ctx_.rows.Method(row); method != 0) {
            // Runs after the size, spread and rotation steps because a multi-point method
            // overrides their results.
            state.pendingCount = UpdateInsertionParameters(row, p, params);
            suffix = ",GEN" + std::string(ctx_.rows.Cell(row, FieldOrder.FeatMethod));
        }
        // A row without a symbol name still goes on to the step lines.
        if (!symbol.empty()) {
            if (Qivutils::InStrNoCase(ctx_.rows.Attribute(row), "SYM:NO") > 0) return; // nor step lines
            insertSymbol(row, feature, vis, n, {p[0] + dx, p[1] + dy, p[2]}, params, lineDetails, suffix);
        }
        if (params.steps > 0)
            AppendStepLines(ctx_.rows, ctx_.cad, ctx_.depends, p, params.xScale, params.yScale,
                            params.rotation, params.steps, row, false);
    });
}

// The symbol of row n at the point, recorded against the point; it becomes the
// pending symbol the later points of a multi-point method are tied to.
void SymbolGeneration::insertSymbol(int row, const std::string& feature, const VisTable& vis, int n,
                                    const Point& at, const InsertionParameters& params,
                                    const std::string& lineDetails, const std::string& suffix) {
    GenerationState& state = ctx_.state;
    const int orientation = WholeValue(vis.Cell(n, 4));
    const std::string handle = ctx_.cad.CREATEsymbol(
        {at[0], at[1], at[2]}, symbolFile(vis.Cell(n, 2)), params.xScale, params.rotation, params.yScale,
        feature, static_cast<std::int16_t>(WholeValue(vis.Cell(n, 1))), orientation == 1);
    // A symbol that could not be inserted takes no later points either.
    state.pendingSymbol = handle;
    if (handle.empty()) return;
    ctx_.depends.AddDepends(std::string(ctx_.rows.Handle(row)), handle, lineDetails + suffix);
    state.pendingSuffix = suffix;
    markTextOver(handle, vis.Cell(n, 7));
}

// Looks each name up once and keeps the answer, since the same few symbols recur over many points.
const std::string& SymbolGeneration::symbolFile(const std::string& name) {
    auto found = symbolFiles_.find(name);
    if (found == symbolFiles_.end()) found = symbolFiles_.emplace(name, ShippedSymbol(name)).first;
    return found->second;
}

} // namespace drawing
