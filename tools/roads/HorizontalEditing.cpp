/*
 * Fills and edits the horizontal alignment grid, one row per element under a heading row.
 * GridsFromPolyline and ImportTrd rebuild the rows from drawn points or a TRD file, while the
 * editing commands change one row and carry the effect down the rest. Those commands share a
 * pattern: check the row, ask for a value, write it, then let ShiftChainages move the start
 * chainages and RecomputeCoordinates follow the geometry. Chainages have to be right before
 * coordinates are recomputed, because each element is evaluated at the next row's start chainage.
 * The grid text is the only store, so each step reads back values already rounded by the one
 * before.
 */
#include "HorizontalEditing.h"

#include "GridGeometry.h"
#include "RoadTolerances.h"
#include "core/Messages.h"
#include "core/QivAngles.h"
#include "core/QivText.h"
#include "core/VbNumber.h"
#include "core/VbNumberFields.h"
#include "platform/profile/FileContents.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

namespace vn::roads {

namespace {

using vn::grid::Grid;

// Arc radii and TRD radii at or beyond this mean a straight.
constexpr double kTrdStraightRadius = 999999.0;

// Trimmed, so padding around the cell's text does not defeat the comparisons with "Arc",
// "Straight" and the other types.
std::string TypeOf(const Grid& g, int row) {
    return vb::Trim(g.TextView(row, kHrzType));
}

bool Blank(const Grid& g, int row, int col) {
    return vb::Trim(g.TextView(row, col)).empty();
}

// Row 0 holds the headings and is no element, so the first valid row is 1.
bool ValidRow(const Grid& g, int row) {
    return row >= 1 && row < g.Rows();
}

std::string Dms(double radians) {
    return Qivutils::RadToDMS(radians);
}

double BearingAt(const Grid& g, int row) {
    return Qivutils::DMSToRad(g.TextView(row, kHrzStartBrg));
}

// Bearings run clockwise from north, so atan2 takes the easting difference first. It answers
// within -pi to pi, and a negative result gains a full circle: a leg due west (de -1, dn 0) gives
// -90 degrees and comes back as 270.
double PlanBearing(double de, double dn) {
    double b = std::atan2(de, dn);
    return b < 0 ? b + 2.0 * std::numbers::pi : b;
}

// Tells whether a row describes an element that has an end to work out. An "End" row or an untyped
// one does not, an arc also needs its radius, and a transition needs both its radius and its
// origin.
bool RowComplete(const Grid& g, int row) {
    const std::string type = TypeOf(g, row);
    if (type.empty() || type == "End") return false;
    for (int col : {kHrzStartChain, kHrzEasting, kHrzNorthing, kHrzStartBrg, kHrzLength})
        if (Blank(g, row, col)) return false;
    if (type == "Arc" && Blank(g, row, kHrzRadius)) return false;
    return !(type == "Transition" && (Blank(g, row, kHrzRadius) || Blank(g, row, kHrzOrigin)));
}

// Asks with the cell as default; nullopt when cancelled.
std::optional<std::string> AskCell(const Grid& g, int row, int col, const std::string& prompt,
                                   const AskFunction& ask) {
    const std::string reply = ask(prompt, g.TextMatrix(row, col));
    if (reply.empty()) return std::nullopt;
    return reply;
}

// Keeps row 0, the headings, and drops the rows below it.
void CutToHeadings(Grid& g) {
    g.SetRows(1);
}

} // namespace

// Each vertex must hold at least x and y, as they are read unchecked; a missing level becomes 0.
// The bulge is 0 throughout, so each leg comes out straight.
void GridsFromVertices(RoadGrids& grids, const std::vector<std::vector<double>>& vertices) {
    std::vector<PolylinePoint> points;
    for (const auto& p : vertices) points.push_back({p[0], p[1], p.size() > 2 ? p[2] : 0.0, 0.0});
    GridsFromPolyline(grids, points);
}

namespace {

// The plan shape of one leg: a straight, or the arc of its bulge.
struct Leg {
    double length = 0;
    double startBearing = 0;
    double endBearing = 0;
    double radius = 0; // signed, positive turning right; 0 on a straight
};

// Works out a leg from its chord and the bulge at its first vertex. A chord of 10 due north with
// bulge 1 has a sweep of 180 degrees: radius 5, stored as -5 because it turns left, length 15.708,
// start bearing 90 and end bearing 270. A zero chord is returned as a straight, since no radius
// can be had from it.
Leg LegBetween(const PolylinePoint& a, const PolylinePoint& b) {
    const double de = b.x - a.x, dn = b.y - a.y, chord = std::hypot(de, dn);
    const double chordBearing = PlanBearing(de, dn);
    if (a.bulge == 0.0 || chord == 0.0) return {chord, chordBearing, chordBearing, 0.0};
    // The bulge is tan(sweep / 4), anticlockwise positive; bearings run clockwise,
    // so an anticlockwise arc turns its bearing down by the sweep.
    const double sweep = 4.0 * std::atan(a.bulge);
    // A chord is 2 R sin(sweep / 2), solved here for R. The sweep is taken without its sign so
    // that the radius stays positive until turnRight gives it a direction.
    const double radius = chord / (2.0 * std::sin(std::fabs(sweep) / 2.0));
    const double turnRight = sweep < 0 ? 1.0 : -1.0;
    // Brings a bearing into 0 up to a full circle. fmod keeps the sign of its argument, so the
    // circle is added and the remainder taken again: -90 degrees becomes 270.
    auto whole = [](double b) {
        const double circle = 2.0 * std::numbers::pi;
        const double w = std::fmod(std::fmod(b, circle) + circle, circle);
        return circle - w < 1e-12 ? 0.0 : w; // a hair below north is north
    };
    // The tangents at the two ends lie half the sweep to either side of the chord's bearing, and
    // the arc length is the radius times the sweep.
    return {radius * std::fabs(sweep), whole(chordBearing + sweep / 2.0), whole(chordBearing - sweep / 2.0),
            turnRight * radius};
}

} // namespace

// Walks the points once, carrying the chainage from leg to leg. Each point but the last describes
// the leg that starts there; the last becomes the "End" row in both grids. With no points both
// grids are left with their headings only.
void GridsFromPolyline(RoadGrids& grids, const std::vector<PolylinePoint>& points) {
    Grid& h = grids.gridHRZ;
    Grid& v = grids.gridVRT;
    CutToHeadings(h);
    CutToHeadings(v);
    const int n = static_cast<int>(points.size());
    double chainage = 0.0, endBearing = 0.0, gradient = 0.0;
    for (int i = 0; i < n; ++i) {
        const PolylinePoint& p = points[static_cast<size_t>(i)];
        const bool last = i == n - 1;
        // The last point has no leg of its own, so it takes length 0 and the bearing on which the
        // leg before ended.
        const Leg leg =
            last ? Leg{0, endBearing, endBearing, 0} : LegBetween(p, points[static_cast<size_t>(i) + 1]);
        // The grade in percent along the leg's true length: a rise of 2 over 50 gives 4. A leg of
        // no length gets 0 instead of a division by zero. The last point skips this step, so its
        // row repeats the grade of the leg before.
        if (!last)
            gradient =
                leg.length > 0 ? (points[static_cast<size_t>(i) + 1].z - p.z) / leg.length * 100.0 : 0.0;
        const std::string type = last ? "End" : leg.radius != 0.0 ? "Arc" : "Straight";
        const int row =
            AppendGridRow(h, {std::to_string(i), type, Fixed3(chainage), Fixed3(p.x), Fixed3(p.y),
                              Dms(leg.startBearing), leg.radius != 0.0 ? Fixed3(leg.radius) : ""});
        h.SetTextMatrix(row, kHrzLength, Fixed3(leg.length));
        AppendGridRow(v, {std::to_string(i), last ? "End" : "Straight", Fixed3(chainage), Fixed3(p.z)});
        // The row number from the horizontal grid serves here too: both grids were cut to their
        // headings and gain one row per pass, so their rows run in step.
        v.SetTextMatrix(row, kVrtGradient, vb::FormatFixed(gradient, 6));
        v.SetTextMatrix(row, kVrtLength, Fixed3(leg.length));
        chainage += leg.length;
        endBearing = leg.endBearing;
    }
}

namespace {

// A bearing's minutes and seconds each below 60 ("090.75'00\"" is no bearing).
bool MinutesAndSecondsBelowSixty(const std::string& bearing) {
    // Takes the minutes between the point and the minute mark and the seconds between the two
    // marks: 045.30'15" yields 30 and 15.
    const std::size_t dot = bearing.find('.'), minuteMark = bearing.find('\''),
                      secondMark = bearing.find('"');
    const auto minutes = vb::ParseNumber(bearing.substr(dot + 1, minuteMark - dot - 1));
    const auto seconds = vb::ParseNumber(bearing.substr(minuteMark + 1, secondMark - minuteMark - 1));
    return minutes && seconds && *minutes >= 0 && *minutes < 60 && *seconds >= 0 && *seconds < 60;
}

// Why a TRD element line cannot be read ("" when it can): five comma fields,
// all but the bearing numbers by the number rule (VbNumberFields.h). More
// fields than five holding text are decimal commas splitting the values.
std::string TrdLineFault(const std::string& line) {
    const std::vector<std::string> fields = Qivutils::SplitFields(line, ',');
    if (fields.size() < 5) return "expected E,N,chainage,bearing,radius";
    // Empty fields after the fifth are let through, so trailing commas do no harm.
    for (std::size_t n = 5; n < fields.size(); ++n)
        if (!vb::Trim(fields[n]).empty())
            return "expected E,N,chainage,bearing,radius, found " + std::to_string(fields.size()) +
                   " fields (a decimal comma?)";
    // Index 3 is left out because the bearing is not a plain number; it has its own check below.
    for (int n : {0, 1, 2, 4}) {
        const std::string field = vb::Trim(fields[static_cast<std::size_t>(n)]);
        if (!vb::ParseNumber(field))
            return "expected a number in field " + std::to_string(n + 1) + ", found \"" + field +
                   "\", which " + vb::NumberFault(field);
    }
    // The bearing is kept as its text: read by the same rule here, so that no
    // "NaN" or "1e308" degrees reach the grid.
    if (const std::string bearing = vb::Trim(fields[3]);
        !BearingOfText(bearing) || !MinutesAndSecondsBelowSixty(bearing))
        return "expected a bearing in field 4 (degrees, minutes and seconds: 045.30'15\"), found \"" +
               bearing + "\"";
    return {};
}

// Consecutive equal straights and arcs merged, the lengths from the chainages.
void TidyTrdElements(Grid& h) {
    // The last row becomes "End" before the merging, so it can never equal the element above it
    // and is not merged away.
    h.SetTextMatrix(h.Rows() - 1, kHrzType, "End");
    for (int row = 1; row < h.Rows() - 1;) {
        const std::string a = TypeOf(h, row), b = TypeOf(h, row + 1);
        // The radii are compared with their sign, so a left and a right arc of the same size stay
        // apart.
        const bool sameArc =
            a == "Arc" && b == "Arc" && CellValue(h, row, kHrzRadius) == CellValue(h, row + 1, kHrzRadius);
        // Straights are compared by their bearing text, not by value, so the same direction
        // written in two ways stays as two rows.
        const bool sameStraight = a == "Straight" && b == "Straight" &&
                                  h.TextView(row, kHrzStartBrg) == h.TextView(row + 1, kHrzStartBrg);
        // After a removal the row is not advanced, so a whole run of equal elements folds into its
        // first row, which keeps its own start chainage and coordinates.
        if (sameArc || sameStraight)
            h.RemoveItem(row + 1);
        else
            ++row;
    }
    // Done after the merging so that a length spans the whole merged element: equal straights
    // starting at 0 and 100 before an arc at 250 leave one straight of length 250.
    for (int row = 1; row < h.Rows() - 1; ++row)
        h.SetTextMatrix(row, kHrzLength,
                        Fixed3(CellValue(h, row + 1, kHrzStartChain) - CellValue(h, row, kHrzStartChain)));
}

} // namespace

std::string ImportTrd(Grid& h, const std::string& path) {
    std::error_code ec;
    // The error code form keeps a path that cannot be examined from throwing here; the open below
    // then reports it.
    if (std::filesystem::is_directory(path, ec)) return path + " is a folder, not a TRD alignment file";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        const std::string why = vn::files::WhyUnreadable(path);
        return path + ": " + (why.empty() ? "the file cannot be read" : why);
    }
    // The whole file is read into a copy first: the alignment loaded stays as
    // it is unless the file is a sound TRD file.
    Grid read = h;
    // Works on the copy, which keeps the headings of the grid passed in.
    CutToHeadings(read);
    std::string line;
    if (!std::getline(in, line) || vb::Trim(line).rfind("MXDEF", 0) != 0)
        return path + " is not a TRD alignment file: line 1 should start with MXDEF";
    // The radius's sign is the arc's direction (negative to the left); an arc
    // of radius 0 has no curve to follow. The closing line is no element: its
    // radius is not read, so a 0 is refused once another line follows it.
    std::string zeroRadius;
    for (int number = 2; std::getline(in, line); ++number) {
        // The file is opened in binary, so a Windows line ending leaves its carriage return on the
        // line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (vb::Trim(line).empty()) continue;
        if (const std::string fault = TrdLineFault(line); !fault.empty())
            return path + ", line " + std::to_string(number) + ": " + fault;
        // Reached only when a further line with text has been read without a fault, which shows
        // that the earlier line with radius 0 was not the closing one.
        if (!zeroRadius.empty()) return path + zeroRadius;
        const auto field = [&](int n) { return Qivutils::GetCommaFieldVal(n, line); };
        if (field(4) == 0.0)
            zeroRadius = ", line " + std::to_string(number) +
                         ": expected a radius in field 5 other than 0 (9999999 for a straight), found \"" +
                         vb::Trim(Qivutils::SplitFields(line, ',')[4]) + "\"";
        const std::string bearing = vb::Trim(Qivutils::SplitFields(line, ',')[3]);
        // The sign is the direction, so the size alone decides: -500 is an arc, while 999999 or
        // more either way is a straight and leaves the radius cell empty.
        const bool arc = std::fabs(field(4)) < kTrdStraightRadius;
        AppendGridRow(read,
                      {std::to_string(read.Rows()), arc ? "Arc" : "Straight", Fixed3(field(2)),
                       Fixed3(field(0)), Fixed3(field(1)), bearing, arc ? vb::NumberText(field(4)) : ""});
    }
    // The file's last line closes the alignment; it is no element.
    if (read.Rows() < 3) return path + " holds no alignment: expected at least two element lines after MXDEF";
    read.RemoveItem(read.Rows() - 1);
    TidyTrdElements(read);
    // The caller's grid changes here and nowhere earlier, which is why each refusal above can
    // simply return.
    h = std::move(read);
    return {};
}

// The checks run before applyRoad, and a failure there or in the query returns before a row is
// added. The new start is the row's start chainage plus its length, with coordinates and bearing
// asked for at offset 0.
bool HrzNextStart(Grid& h, int row, const std::function<bool()>& applyRoad, AlignmentQueries& queries) {
    if (!ValidRow(h, row)) return false;
    if (!RowComplete(h, row)) {
        VN5::ShowMessage("Line Incomplete");
        return false;
    }
    if (!applyRoad()) return false;
    const double c = CellValue(h, row, kHrzStartChain) + CellValue(h, row, kHrzLength);
    // kNotWanted in z marks the level as not asked for, since the horizontal row has no use for
    // it.
    double x = 0, y = 0, z = kNotWanted, b = 0;
    if (!queries.QuickGetXY(c, 0, x, y, z, b)) return false;
    AppendGridRow(h, {std::to_string(row + 1), "End", Fixed3(c), Fixed3(x), Fixed3(y), Dms(b)});
    return true;
}

void ShiftChainages(Grid& h, int row, double chainage) {
    // Taken before the loop, which overwrites the very cell it is read from. Moving a start from
    // 100 to 120 gives 20, so a later row at 250 goes to 270.
    const double d = chainage - CellValue(h, row, kHrzStartChain);
    for (int r = row; r < h.Rows(); ++r) {
        h.SetTextMatrix(r, kHrzStartChain, Fixed3(CellValue(h, r, kHrzStartChain) + d));
        if (TypeOf(h, r) == "Transition")
            h.SetTextMatrix(r, kHrzOrigin, Fixed3(CellValue(h, r, kHrzOrigin) + d));
    }
}

// The end of the element before is evaluated at the row's own start chainage
// (the element's curve followed exactly), so the rows meet to the grid's decimals.
void RecomputeCoordinates(Grid& h, int row, bool withBearings) {
    // Row 1 has no element before it and so keeps its coordinates, whatever row is passed.
    for (int r = std::max(row, 2); r < h.Rows(); ++r) {
        // Read again for each row, because the coordinates just written to one row are the start
        // from which the next row is worked out.
        const std::vector<HorizontalElement> elements = HorizontalElements(h);
        // The elements count from 0 and the grid rows from 1, so r - 2 is the element of row r -
        // 1.
        const HorizontalElement& before = elements[r - 2];
        // An untyped or "End" row has no curve to follow, so the row after it keeps its
        // coordinates.
        if (before.type == 0 || before.type == 'E') continue;
        const PlanPoint end = PointOnElement(before, CellValue(h, r, kHrzStartChain));
        h.SetTextMatrix(r, kHrzEasting, Fixed3(end.easting));
        h.SetTextMatrix(r, kHrzNorthing, Fixed3(end.northing));
        if (withBearings) h.SetTextMatrix(r, kHrzStartBrg, Dms(end.bearing));
    }
}

// Turns the selected row itself into the transition; no row is added. The limits on r make sure
// that a row exists on both sides, one a straight and the other an arc.
bool InsertTransition(Grid& h, int r, const AskFunction& ask) {
    const bool entry =
        r >= 2 && r <= h.Rows() - 2 && TypeOf(h, r - 1) == "Straight" && TypeOf(h, r + 1) == "Arc";
    const bool exit =
        r >= 2 && r <= h.Rows() - 2 && TypeOf(h, r - 1) == "Arc" && TypeOf(h, r + 1) == "Straight";
    if (!entry && !exit) {
        VN5::ShowMessage("Transistions can only be 'Auto Generated' between Straights & Arcs");
        return false;
    }
    const double radius = std::fabs(CellValue(h, entry ? r + 1 : r - 1, kHrzRadius));
    const auto reply = AskCell(h, r, kHrzLength, "Transistion Length To Insert", ask);
    if (!reply) return false;
    const double length = TypedReply("Transistion Length To Insert", *reply);
    // The row's present length is the gap between its neighbours; a transition no longer than that
    // is refused before any cell is changed.
    if (length <= CellValue(h, r, kHrzLength)) {
        VN5::ShowMessage("Transistion Length Must be larger than Segment Gap");
        return false;
    }
    const double start = CellValue(h, r, kHrzStartChain);
    h.SetTextMatrix(r, kHrzType, "Transition");
    h.SetTextMatrix(r, kHrzLength, Fixed3(length));
    // The origin is the chainage of the end that touches the straight: the start on entry, the far
    // end on exit. The radius cell holds length times radius, not a radius. With length 60, radius
    // 300 and start 500, an entry stores origin 500 and 18000, an exit origin 560 and -18000.
    h.SetTextMatrix(r, kHrzOrigin, Fixed3(entry ? start : start + length));
    h.SetTextMatrix(r, kHrzRadius, Fixed3(entry ? length * radius : -length * radius));
    // The row after must begin where the transition now ends before coordinates are recomputed.
    ShiftChainages(h, r + 1, start + length);
    RecomputeCoordinates(h, r, false);
    return true;
}

// Turns the row and those after it by the same angle, so the kinks and curves between them keep
// their shape.
bool EditBearing(Grid& h, int row, const AskFunction& ask) {
    if (!ValidRow(h, row)) return false;
    const auto reply = AskCell(h, row, kHrzStartBrg, "New Segment Brg", ask);
    if (!reply) return false;
    // Old bearing minus new, read before the loop rewrites the cell. Changing 90 to 100 degrees
    // gives -10, and a later row at 355 goes to 365 and wraps to 5.
    const double d = BearingAt(h, row) - Qivutils::DMSToRad(*reply);
    for (int r = row; r < h.Rows(); ++r) {
        double b = std::fmod(BearingAt(h, r) - d, 2.0 * std::numbers::pi);
        if (b < 0) b += 2.0 * std::numbers::pi;
        h.SetTextMatrix(r, kHrzStartBrg, Dms(b));
    }
    RecomputeCoordinates(h, row, false);
    return true;
}

bool EditLength(Grid& h, int row, const AskFunction& ask) {
    // The last row is refused because no row after it could take up the new length.
    if (!ValidRow(h, row) || row >= h.Rows() - 1) return false;
    const auto reply = AskCell(h, row, kHrzLength, "New Segment Length", ask);
    if (!reply) return false;
    const double length = TypedReply("New Segment Length", *reply);
    h.SetTextMatrix(row, kHrzLength, Fixed3(length));
    // The row's own start stays put. The next row moves to that start plus the new length and the
    // rest follow by the same amount; the bearings are left as they are.
    ShiftChainages(h, row + 1, CellValue(h, row, kHrzStartChain) + length);
    RecomputeCoordinates(h, row + 1, false);
    return true;
}

bool EditChainage(Grid& h, int row, const AskFunction& ask) {
    if (!ValidRow(h, row)) return false;
    const std::string prompt = "New Start Chainage for Element " + std::to_string(row);
    const auto reply = AskCell(h, row, kHrzStartChain, prompt, ask);
    if (!reply) return false;
    const double chainage = TypedReply(prompt, *reply);
    // The element before is stretched or cut to reach the new start: with it at 100 and this row
    // moved from 250 to 260, its length becomes 160. Row 1 has nothing before it, so only the
    // chainages shift and the coordinates stay.
    if (row > 1)
        h.SetTextMatrix(row - 1, kHrzLength, Fixed3(chainage - CellValue(h, row - 1, kHrzStartChain)));
    ShiftChainages(h, row, chainage);
    if (row > 1) RecomputeCoordinates(h, row, false);
    return true;
}

bool RecalcFromGeometry(Grid& h, int row) {
    // The work starts at the row below the selected one, which must be neither missing nor the
    // last row.
    const int r = row + 1;
    if (r < 1 || r >= h.Rows() - 1) return false;
    const auto yes = [](const std::string& q) {
        return VN5::ShowMessage(q, vb::YesNo + vb::Question) == vb::Yes;
    };
    if (!yes("Recalculate Coordinates from Geometry from Chn:" + h.TextMatrix(r, kHrzStartChain)))
        return false;
    if (!yes("Warning This will remove any Kinks")) return false;
    // With bearings on, each start bearing is replaced by the end bearing of the element before,
    // which is what takes the kinks out.
    RecomputeCoordinates(h, r, true);
    return true;
}

std::string ChnOffCheck(AlignmentQueries& queries, const AskFunction& ask) {
    const std::string reply = ask("Enter Chainage,Offset", "");
    if (reply.empty()) return "";
    double x = 0, y = 0, z = 0, b = 0;
    const char* prompt = "Enter Chainage,Offset";
    // When the road gives no answer the values are set to zero, so the text shown never carries
    // half-filled results.
    if (!queries.QuickGetXY(TypedReplyField(prompt, reply, 0), TypedReplyField(prompt, reply, 1), x, y, z, b))
        x = y = z = b = 0;
    const std::string text = "Chn:off:\t" + reply + "\nX,Y:\t" + Fixed3(x) + "," + Fixed3(y) + "\nZ:\t" +
                             Fixed3(z) + "\nBrg:\t" + Dms(b);
    VN5::ShowMessage(text);
    return text;
}

std::string ENCheck(AlignmentQueries& queries, const AskFunction& ask) {
    const std::string reply = ask("Enter E,N", "");
    if (reply.empty()) return "";
    double c = 0, o = 0, z = kNotWanted;
    const char* prompt = "Enter E,N";
    // As in ChnOffCheck, a failed query is shown as zeros. The level is marked as not wanted and
    // does not appear in the text.
    if (!queries.QuickGetChnOff(TypedReplyField(prompt, reply, 0), TypedReplyField(prompt, reply, 1), c, o, z,
                                false))
        c = o = 0;
    const std::string text = "E,N:\t" + reply + "\nChain:\t" + Fixed3(c) + "\nOffset:\t" + Fixed3(o);
    VN5::ShowMessage(text);
    return text;
}

} // namespace vn::roads
