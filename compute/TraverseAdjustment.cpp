/*
 * Adjusts the selected traverse in up to three passes along its stations and writes each pass as
 * an HTML table. A pass carries the bearing forward by the reduced angles, computes each station
 * from the one before it and compares the computed end with the stored closing station. One
 * TraversePass object links the passes: the angular misclosure from one corrects the angles of the
 * next, and the easting and northing factors shift the stations in the last, so their order
 * matters.
 */
#include "TraverseAdjustment.h"

#include "HtmlLines.h"
#include "ReducedValues.h"
#include "StationSolving.h"
#include "StationStatus.h"
#include "TableCells.h"
#include "TraverseSearch.h"
#include "core/QivAngles.h"
#include "core/QivGeometry.h"
#include "core/VbNumber.h"
#include "core/VnError.h"

#include <cmath>
#include <cstdio>

namespace vn::compute::modVarnelComps {

namespace {

using Qivutils::kPi;

std::string Fixed(double value, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

std::string Angle(double radians) {
    return Qivutils::RadToDMS(Normalised(radians));
}

// Writes the rows of one pass's tables to the results page.
class PassTable {
public:
    explicit PassTable(const std::string& path) : path_(path) {}
    void Line(const std::string& tag, const std::string& text = {}) { PrintHTMLFile(path_, tag, text); }
    void Open() { Line("TABLE RULES=\"GROUPS\" BORDER=\"5\" FRAME=\"BORDER\" "); }
    void Head() {
        Open();
        for (const char* part : {"THEAD", "TFOOT"}) {
            Line(part);
            Line("TR");
            for (const char* h : {"Station", "Bearing", "Distance", "Angle", "Easting", "Northing"})
                Line("TH", h);
            Line("/TR");
            Line(std::string("/") + part);
        }
        Line("TBODY");
    }
    // A row of cells; an empty text is an empty cell.
    void Row(std::initializer_list<std::string> cells) {
        Line("TR");
        for (const std::string& cell : cells) cell.empty() ? Line("", "<TD></TD>") : Line("TD", cell);
        Line("/TR");
    }
    void ComputedRow(const std::string& name, const std::string& angle, double E, double N) {
        Line("TR");
        Line(HTMLAddTag("TD", "COLSPAN=\"3\""), name + " (COMPUTED - NOT STORED)");
        angle.empty() ? Line("", "<TD></TD>") : Line("TD", angle);
        Line("TD", Fixed(E, 3));
        Line("TD", Fixed(N, 3));
        Line("/TR");
    }

private:
    std::string path_;
};

double TravMisclosureOfSelection(Computation& c) {
    const auto& g = c.tables.VSTrav;
    // Row 0 is the heading, so route index 0 is row 1, and an index of -1 gives kNoValue.
    int row = c.selectedRouteIndex + 1;
    if (row < 1 || row >= g.Rows()) return kNoValue;
    auto value = vb::ParseNumber(g.TextView(row, 4));
    return value ? *value : kNoValue;
}

double StartBearingOf(Computation& c, const std::string& s0, const std::string& s1, std::string& ref) {
    // The sources in order: a fixed bearing (-1 means none), StartBrg when StartChkUseHA is off,
    // the first direction to s1 found in a set-up at s0, and StartBrg again if there is none. Only
    // the first can fill ref.
    double bearing = GetFixedBearing(c, s0, s1, ref, false);
    if (bearing != -1) return bearing;
    if (!c.Settings().StartChkUseHA) return c.Settings().StartBrg;
    const auto& ha = c.tables.VSHA;
    for (int setup : SetupRowsAt(c, s0)) {
        for (int t : ChildRows(ha, setup))
            if (ha.TextView(t, HATo) == s1)
                return ha.Cell(vn::grid::CellSetting::Data, t, HAValue).AsNumber();
    }
    return c.Settings().StartBrg;
}

void MisclosureTable(Computation& c, PassTable& page, TraversePass& pass, double sumAbsE, double sumAbsN,
                     const StnInfo& closing, int angles, bool angularApplied) {
    double eMisc = pass.closingE - closing.E, nMisc = pass.closingN - closing.N;
    double linear = std::hypot(eMisc, nMisc);
    page.Open();
    page.Row({"Traverse Length", Fixed(pass.length, 3) + " m"});
    page.Row({"Easting Misclosure", Fixed(eMisc * 1000, 1) + " mm"});
    page.Row({"Northing Misclosure", Fixed(nMisc * 1000, 1) + " mm"});
    page.Row({"Bearing of Misclosure", Angle(Qivutils::GetBearing(0, 0, eMisc, nMisc))});
    page.Row({"Length of Misclosure", Fixed(linear * 1000, 1) + " mm"});
    // A traverse that closes exactly has no finite ratio.
    page.Row({"Accuracy", linear < 5e-7 ? std::string("perfect") : "1:" + Fixed(pass.length / linear, 0)});
    // Kept in the pass for the angle correction of the next one. The caller works out
    // angularApplied beforehand, since this line overwrites the value it is taken from.
    pass.angularMisclosure = TravMisclosureOfSelection(c);
    if (!angularApplied && pass.angularMisclosure != kNoValue) {
        page.Row({"Angular Misclosure", Fixed(pass.angularMisclosure, 1) + " secs"});
        page.Row({"Angular Misclosure per station", Fixed(pass.angularMisclosure / angles, 1) + " secs"});
    }
    const std::string& method = c.Settings().CompTravMethod;
    bool transit = method == "Transit";
    pass.byDistance = false;
    // Rounding can leave tiny eastings on a due north line, so zero is judged against the length:
    // for 1000 m the limit is 0.000001 m. Dividing by less would give huge factors.
    const double negligible = 1e-9 * std::max(pass.length, 1.0);
    if (transit && (sumAbsE <= negligible || sumAbsN <= negligible)) {
        // Every leg north-south (or east-west): the Transit rule has nothing to share by.
        c.feedback.push_back(
            "Transit adjustment: the legs give no easting or northing to share the misclosure "
            "by; the Bowditch rule is used instead");
        transit = false;
        // Tells the next pass to multiply by leg length, although the method is still called
        // Transit.
        pass.byDistance = true;
    }
    if (transit) {
        pass.eastingFactor = -eMisc / sumAbsE;
        pass.northingFactor = -nMisc / sumAbsN;
    } else if (method == "Bowditch" || method == "Transit") {
        // The minus sign turns the misclosure into a correction. With 0.03 m over 600 m the factor
        // is -0.00005, so a 200 m leg moves by -0.01 m and all legs together by -0.03 m.
        pass.eastingFactor = pass.length > 0 ? -eMisc / pass.length : 0;
        pass.northingFactor = pass.length > 0 ? -nMisc / pass.length : 0;
    } else {
        pass.eastingFactor = eMisc;
        pass.northingFactor = nMisc;
    }
    page.Line("/TABLE");
}

} // namespace

void AdjustTraverse(Computation& c, const std::string& stationList, TraversePass& pass,
                    const std::string& status) {
    Guarded("AdjustTraverse", 1711, [&] {
        std::vector<std::string> s = RouteStations(stationList);
        if (s.size() < 2) return;
        const std::size_t U = s.size() - 1;
        std::string ref, endRef;
        double firstFixed = GetFixedBearing(c, s[0], s[1], ref, false);
        // A route back to its start counts as a loop unless fixed bearings orient it at both ends;
        // then it is handled like a traverse between two references.
        bool closedOnItself = s[U] == s[0] && !(firstFixed != -1 && !ref.empty() &&
                                                GetFixedBearing(c, s[U], s[U - 1], endRef, false) != -1);
        // The loop A, B, C, A has three legs and three angles; the route A, B, C, D has three legs
        // and four angles, both ends included. A misclosure of 20 seconds over four angles gives
        // -5 seconds each, turned into radians below.
        int angles = static_cast<int>(closedOnItself ? U : U + 1);
        double correction = -(pass.angularMisclosure / 3600) * kPi / 180 / angles;
        bool factorsIn = pass.eastingFactor != 0 || pass.northingFactor != 0;
        bool transit = c.Settings().CompTravMethod == "Transit" && !pass.byDistance;

        if (StationStatus(GetStnInfo(c, s[0]).status).IsAssumed()) {
            UpdateStation(c, s[0], kNoValue, kNoValue, kNoValue, std::string(StationStatus::kFixEN));
            c.assumedStarts.insert(s[0]);
        }

        PassTable page(c.strTempTrav);
        page.Head();
        ref.clear();
        double bearing = StartBearingOf(c, s[0], s[1], ref);
        StnInfo start = GetStnInfo(c, s[0]);
        if (!ref.empty()) {
            StnInfo r = GetStnInfo(c, ref);
            page.Row({ref});
            page.Row({"", Angle(Qivutils::GetBearing(r.E, r.N, start.E, start.N))});
        }
        page.Row({s[0], "", "", "", Fixed(start.E, 3), Fixed(start.N, 3)});
        // Outside a loop the start angle's share of the correction goes into the first bearing. In
        // a loop that angle closes the traverse and gets its share at the end.
        if (!closedOnItself) bearing += correction;

        double sumAbsE = 0, sumAbsN = 0;
        pass.length = 0;
        StnInfo next;
        for (std::size_t i = 0; i < U; ++i) {
            // Read from the station table, where the previous leg stored it with its shift; this
            // is how the shifts add up along the route.
            StnInfo here = GetStnInfo(c, s[i]);
            if (i >= 1) {
                double angle = GetReducedHA(c, s[i], s[i - 1], s[i + 1]) + correction;
                page.Row({s[i], "", "", Angle(angle), Fixed(here.E, 3), Fixed(here.N, 3)});
                // The bearing back is bearing + pi, and the angle is turned from there. Arriving
                // at 90 degrees with an angle of 180 gives 90 + 180 + 180 = 450, that is 90 again,
                // straight on.
                bearing = Normalised(bearing + angle + kPi);
            }
            double d = GetHD(c, s[i], s[i + 1]);
            page.Row({"", Angle(bearing), Fixed(d, 3)});
            pass.length += d;
            ComputeStnFromStn(here, next, d, bearing, 0);
            // Taken before the shift is added, to match the sums by which the Transit factors were
            // divided.
            double dE = std::abs(next.E - here.E), dN = std::abs(next.N - here.N);
            sumAbsE += dE;
            sumAbsN += dN;
            next.E += pass.eastingFactor * (transit ? dE : d);
            next.N += pass.northingFactor * (transit ? dN : d);
            // The closing station is not stored, because the misclosure is measured against its
            // present coordinates.
            if (i + 1 < U) UpdateStation(c, s[i + 1], next.E, next.N, kNoValue, status);
        }
        pass.closingE = next.E;
        pass.closingN = next.N;

        std::string closingAngle;
        if (closedOnItself) {
            double angle = GetReducedHA(c, s[0], s[U - 1], s[1]);
            if (angle != -1) closingAngle = Angle(angle + correction);
        } else if (GetFixedBearing(c, s[U], s[U - 1], endRef, false) != -1 && !endRef.empty()) {
            double angle = GetReducedHA(c, s[U], s[U - 1], endRef);
            if (angle != -1) closingAngle = Angle(angle + correction);
        }
        page.ComputedRow(s[U], closingAngle, pass.closingE, pass.closingN);
        page.Line("/TBODY");
        page.Line("/TABLE");
        if (!factorsIn)
            MisclosureTable(c, page, pass, sumAbsE, sumAbsN, GetStnInfo(c, s[U]), angles,
                            pass.angularMisclosure != 0);
    });
}

void ProcessTraverse(Computation& c) {
    Guarded("ProcessTraverse", 1710, [&] {
        if (c.selectedRoute.empty()) return;
        std::string list = c.selectedRoute.substr(0, c.selectedRoute.find(':'));
        PrintHTMLFile(c.strTempTrav, "H1", "TRAVERSE ADJUSTMENT");
        PrintHTMLFile(c.strTempTrav, "H2", "Initial Results");
        TraversePass pass;
        AdjustTraverse(c, list, pass, std::string(StationStatus::kTrv));
        const CompSettings& cs = c.Settings();
        if (cs.CompBalanceAngles && pass.angularMisclosure != kNoValue) {
            PrintHTMLFile(c.strTempTrav, "H2", "Angle Balance (" + Num(pass.angularMisclosure) + " seconds)");
            // The first factors belong to uncorrected angles. At zero they let this pass measure
            // afresh and work out new ones.
            pass.eastingFactor = pass.northingFactor = 0;
            AdjustTraverse(c, list, pass, std::string(StationStatus::kAdj));
        } else {
            PrintHTMLFile(c.strTempTrav, "H2", "No Angle Balance Performed");
            // Zero keeps the last pass from correcting angles, or from taking kNoValue for a
            // number of seconds.
            pass.angularMisclosure = 0;
        }
        if (cs.CompTravMethod != "None") {
            PrintHTMLFile(c.strTempTrav, "H2", "Coordinate Adjustment (" + cs.CompTravMethod + ")");
            AdjustTraverse(c, list, pass, std::string(StationStatus::kAdj));
        }
    });
}

// One adjustment is attempted in any case. More follow only with chkReduceMinor set and routes
// left after ResetStations, at most as many as the station table has rows when the loop begins.
void btnAdjust_Click_Handler(Computation& c) {
    Guarded("btnAdjust_Click_Handler", 1728, [&] {
        ProcessTraverse(c);
        ResetStations(c, true);
        // Each adjusted traverse becomes control, so the list shrinks; the bound
        // only guards against a list that would not.
        for (int guard = c.tables.STNGrid.Rows(); c.chkReduceMinor && !c.routeList.empty() && guard > 0;
             --guard) {
            ProcessTraverse(c);
            ResetStations(c, true);
        }
    });
}

} // namespace vn::compute::modVarnelComps
