/*
 * Turns typed COGO entries into points and describes or edits the line between two reference
 * points. CogoEntryFault checks an entry's fields as text and EvaluateCogoEntry then works the
 * point out, so both switch on the same first character and must agree on the order of the fields.
 * ComputeConnectionReport and EditConnection share Measure, which supplies the differences that
 * one formats and the other scales. AnalyseRadius stands apart and averages circles over a run of
 * points. Nothing is kept between calls, and angles are in radians except inside the report, which
 * works in degrees.
 */
#include "CogoGeometry.h"

#include "core/QivAngles.h"
#include "core/QivFormat.h"
#include "core/QivGeometry.h"
#include "core/QivText.h"
#include "core/VbNumber.h"
#include "core/VbNumberFields.h"

#include <algorithm>
#include <cmath>

namespace vn::compute {

using Qivutils::kHalfPi;

namespace {

// The height of `from` is not carried into the result.
pt3d Polar(const pt3d& from, double bearing, double distance) {
    pt3d p;
    Qivutils::Polar2D(from.x, from.y, bearing, distance, p.x, p.y);
    return p;
}

int CommaCount(std::string_view text) {
    return static_cast<int>(std::count(text.begin(), text.end(), ','));
}

// Kept in step by hand with the cases of EvaluateCogoEntry that use ref2 or b12. The match is on
// capitals, as in the switch there.
constexpr std::string_view kLettersUsingRef2 = "FLRCT";

// A bearing may be written as the window writes it, in degrees, minutes and
// seconds ("090.00'00\"").
bool IsAngleText(std::string_view name, const std::string& field) {
    // ParseDMS works on a copy, so the field stays as typed.
    std::string text = field, sign;
    std::int16_t degrees = 0, minutes = 0, seconds = 0, fraction = 0;
    return name == "bearing" && field.find('\'') != std::string::npos &&
           Qivutils::ParseDMS(text, sign, degrees, minutes, seconds, fraction);
}

} // namespace

bool CogoEntryUsesRef2(std::string_view entry) {
    return !entry.empty() && kLettersUsingRef2.find(entry[0]) != std::string_view::npos;
}

// An entry of no known form also gives "" here, because EvaluateCogoEntry turns it down by
// returning false. "f10" is one: the letters are capitals only and it has no comma.
std::string CogoEntryFault(std::string_view entry) {
    if (entry.empty()) return {};
    const std::string_view rest = entry.substr(1);
    auto fields = [&](std::initializer_list<const char*> names, std::string_view text) -> std::string {
        const int taken = CommaCount(text) + 1, given = static_cast<int>(names.size());
        // A decimal comma shows up as an extra field: "@10,5,3" holds 3 values where 2 are taken.
        // A one-field form skips this count, and its text goes to the check below with any comma
        // still in it.
        if (given > 1 && taken != given)
            return "the entry \"" + std::string(entry) + "\" holds " + std::to_string(taken) +
                   " values where it takes " + std::to_string(given) + " (a decimal comma?)";
        int n = 0;
        for (const char* name : names) {
            // A one-field form takes its whole text; a two-field form needs both.
            const std::string field =
                names.size() == 1 ? std::string(text) : Qivutils::GetCommaField(n++, text);
            if (std::string fault = vb::CoordinateTextFault(name, field);
                !fault.empty() && !IsAngleText(name, field))
                return fault;
        }
        return {};
    };
    switch (entry[0]) {
    case '@':
        return fields({"easting difference", "northing difference"}, rest);
    case '>':
        return fields({"bearing", "distance"}, rest);
    case 'F':
    case 'R':
    case 'L':
        return fields({"distance"}, rest);
    case 'C':
        return fields({"chainage", "offset"}, rest);
    case 'T':
        return fields({"first distance", "second distance"}, rest);
    default:
        // With no leading letter the first character belongs to the easting, so the whole entry is
        // passed and not `rest`.
        return CommaCount(entry) == 1 ? fields({"easting", "northing"}, entry) : std::string();
    }
}

// Only the 'T' form reads the heights of the references. Field texts are not checked here, so
// CogoEntryFault has to be asked first if a partly numeric field is to be refused.
bool EvaluateCogoEntry(std::string_view entry, const pt3d& ref1, const pt3d& ref2, pt3d& result) {
    if (entry.empty()) return false;
    const std::string_view rest = entry.substr(1);
    // Bearing of the line from Ref 1 to Ref 2. A quarter turn added to it points right of the
    // line, and one taken away points left.
    const double b12 = Qivutils::GetBearing(ref1.x, ref1.y, ref2.x, ref2.y);
    auto field = [&](int n) { return Qivutils::GetCommaFieldVal(n, rest); };
    switch (entry[0]) {
    case '@':
        result = {ref1.x + field(0), ref1.y + field(1), 0};
        return true;
    case '>':
        result = Polar(ref1, Qivutils::DMSToRad(Qivutils::GetCommaField(0, rest)), field(1));
        return true;
    case 'F':
        // Continues the line beyond Ref 2: with references (0,0) and (0,100), "F10" gives (0,110).
        result = Polar(ref2, b12, vb::Val(rest));
        return true;
    case 'R':
        result = Polar(ref2, b12 + kHalfPi, vb::Val(rest));
        return true;
    case 'L':
        result = Polar(ref2, b12 - kHalfPi, vb::Val(rest));
        return true;
    case 'C':
        // Runs the chainage from Ref 1, not Ref 2, then steps off to the right: between (0,0) and
        // (0,100), "C50,2" gives (2,50). A negative offset falls on the left.
        result = Polar(Polar(ref1, b12, field(0)), b12 + kHalfPi, field(1));
        return true;
    case 'T':
        return VN5::Calc2DistInter(ref1.x, ref1.y, ref1.z, ref2.x, ref2.y, ref2.z, field(0), field(1),
                                   result.x, result.y, result.z);
    default:
        if (CommaCount(entry) != 1) return false;
        result = {Qivutils::GetCommaFieldVal(0, entry), Qivutils::GetCommaFieldVal(1, entry), 0};
        return true;
    }
}

std::string PointText(const pt3d& p) {
    return Qivutils::Format3DP(p.x) + "," + Qivutils::Format3DP(p.y) + "," + Qivutils::Format3DP(p.z);
}

pt3d PointOfText(std::string_view text) {
    return {Qivutils::GetCommaFieldVal(0, text), Qivutils::GetCommaFieldVal(1, text),
            Qivutils::GetCommaFieldVal(2, text)};
}

namespace {

// The differences the report shows, zeros replaced so the divisions hold.
struct Connection {
    double dE, dN, VD, HD, SD;
};

// Only an exact zero is replaced. A line due east with dN = 0 then gives atan(10 / 1e-10), which
// is 90 degrees, without a division by zero.
double NonZero(double v) {
    return v == 0 ? 1e-10 : v;
}

Connection Measure(const pt3d& a, const pt3d& b) {
    const double dE = b.x - a.x, dN = b.y - a.y, VD = b.z - a.z;
    return {NonZero(dE), NonZero(dN), NonZero(VD), NonZero(std::hypot(dE, dN)),
            NonZero(std::sqrt(dE * dE + dN * dN + VD * VD))};
}

constexpr double kRadiansPerDegree = 1.0 / Qivutils::kDegreesPerRadian;

std::string Dms(double degrees) {
    return Qivutils::RadToDMS(degrees * kRadiansPerDegree);
}

} // namespace

bool ComputeConnectionReport(const pt3d& ref1, const pt3d& ref2, ConnectionReport& report) {
    if (ref2 == pt3d{}) return false;
    const Connection c = Measure(ref1, ref2);
    const double ratio = c.HD / c.VD;
    // Zenith angle: 90 for a level line, 45 when the rise equals the plan distance, above 90 when
    // Ref 2 is lower.
    const double va = 90.0 - std::atan(c.VD / c.HD) * Qivutils::kDegreesPerRadian;
    double bearing = std::atan(c.dE / c.dN) * Qivutils::kDegreesPerRadian;
    // atan alone can't tell opposite quadrants apart. For dE 10, dN -10 it gives -45, and adding
    // 180 makes 135; for dE -10, dN 10 the -45 becomes 315 below.
    if (c.dN < 0) bearing += 180;
    if (bearing > 360) bearing -= 360;
    if (bearing < 0) bearing += 360;
    using Qivutils::Format3DP;
    report.plan = Format3DP(c.HD);
    report.deltaE = Format3DP(c.dE);
    report.deltaN = Format3DP(c.dN);
    report.bearing = Dms(bearing);
    // Plan distance, differences and bearing are filled by now since they need no heights.
    if (ref1.z < -998 || ref2.z < -998) {
        report.slope = report.ratio = report.percentage = report.va = report.vertical = "N/A";
        return true;
    }
    report.slope = Format3DP(c.SD);
    report.vertical = Format3DP(c.VD);
    report.va = Dms(va);
    // The sign goes in front of the "1:", so a fall of 1 in 20 reads "-1:20.000". EditConnection
    // relies on this form.
    report.ratio = ratio < 0 ? "-1:" + Format3DP(-ratio) : "1:" + Format3DP(ratio);
    // The grade as the percentage, so that a typed percentage shows again as typed.
    report.percentage = Format3DP(100.0 * c.VD / c.HD) + "%";
    return true;
}

pt3d EditConnection(ReportBox box, std::string_view value, const pt3d& ref1, const pt3d& ref2,
                    const ConnectionReport& report) {
    const Connection c = Measure(ref1, ref2);
    const double v = vb::Val(value);
    pt3d moved = ref2;
    switch (box) {
    case ReportBox::DeltaE:
        moved.x = ref1.x + v;
        break;
    case ReportBox::DeltaN:
        moved.y = ref1.y + v;
        break;
    case ReportBox::Vertical:
        moved.z = ref1.z + v;
        break;
    case ReportBox::Plan:
        // Scales both differences by the same factor, which keeps the bearing. With differences 3
        // and 4, plan distance 5 and 10 typed, Ref 2 lands 6 and 8 away; its height stays.
        moved.x = ref1.x + v * c.dE / c.HD;
        moved.y = ref1.y + v * c.dN / c.HD;
        break;
    case ReportBox::Slope:
        moved = {ref1.x + v * c.dE / c.SD, ref1.y + v * c.dN / c.SD, ref1.z + v * c.VD / c.SD};
        break;
    case ReportBox::Ratio: {
        std::string text(value);
        // Removing "1:" leaves the sign with the number: "-1:20" becomes "-20", and a plan
        // distance of 100 puts Ref 2 5 below Ref 1.
        if (const auto at = text.find("1:"); at != std::string::npos) text.erase(at, 2);
        moved.z = ref1.z + c.HD / vb::Val(text);
        break;
    }
    case ReportBox::Percentage:
        moved.z = ref1.z + v * c.HD / 100.0;
        break;
    case ReportBox::Bearing:
        // Zenith and slope come from the report's text, so `report` must be the one computed for
        // these same two points.
        moved = Qivutils::PolarPt3D(ref1, Qivutils::DMSToRad(VN5::enteredAsDMS(value)),
                                    Qivutils::DMSToRad(report.va), vb::Val(report.slope));
        break;
    }
    return moved;
}

RadiusAnalysis AnalyseRadius(const std::vector<pt2d>& points) {
    RadiusAnalysis a;
    pt2d lastCentre, centreSum;
    double radiusSum = 0;
    // Written as i + 2 because size() - 2 would wrap round for fewer than two points.
    for (std::size_t i = 0; i + 2 < points.size(); ++i) {
        const pt3d p1{points[i].x, points[i].y, 0}, p2{points[i + 1].x, points[i + 1].y, 0},
            p3{points[i + 2].x, points[i + 2].y, 0};
        pt2d centre = lastCentre;
        double radius = VN5::circus(p1, p2, p3, centre);
        // A radius of 0 means circus found no circle, so Simpleosculate is tried. Its radius may
        // carry a sign, which is dropped before averaging.
        if (radius == 0) {
            pt3d osculating{centre.x, centre.y, 0};
            VN5::Simpleosculate(p1, p2, p3, osculating, radius);
            radius = std::abs(radius);
            if (radius != 0) centre = {osculating.x, osculating.y};
        }
        // The first circle sets both extremes, as their starting 0 would otherwise remain the
        // minimum.
        if (a.circles == 0 || a.minimum > radius) a.minimum = radius;
        if (a.circles == 0 || radius > a.maximum) a.maximum = radius;
        ++a.circles;
        radiusSum += radius;
        centreSum.x += centre.x, centreSum.y += centre.y;
        lastCentre = centre;
    }
    if (a.circles == 0) return a;
    // A plain mean over overlapping triples: four points give two circles of equal weight.
    a.best = radiusSum / a.circles;
    a.centre = {centreSum.x / a.circles, centreSum.y / a.circles};
    return a;
}

} // namespace vn::compute
