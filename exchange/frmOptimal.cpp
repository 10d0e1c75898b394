/*
 * Lays the surveyed points out as one table along the road's horizontal alignment and turns that
 * table into the export text. Form_Load drives the chain: btnLoad_Click fills grd,
 * btnCreateOptimal_Click walks it from top to bottom into txt, and btnSave_Click later writes txt
 * to a file. Poles must be loaded before details, because each detail finds its place by comparing
 * its chainage with the rows already there. A detail belongs to the nearest pole row above it by
 * position alone, so reordering grd changes the spans.
 */
#include "frmOptimal.h"

#include "ExportSupport.h"
#include "clsOptimal.h"
#include "core/Messages.h"
#include "core/NoLevel.h"
#include "core/QivFormat.h"
#include "core/QivGeometry.h"
#include "core/QivText.h"
#include "core/VbNumber.h"
#include "survey/OrlithGrid.h"
#include "survey/frmGrids.h"
#include "survey/frmGridsRawRows.h"

#include <cstdio>

namespace vn::exchange {

namespace {

constexpr int kPoleLevel = 0, kDetailLevel = 1;
constexpr int kSpanBlankLines = 15;

// Neighbouring separators leave empty parts, so "5 - 3 - 2021" gives more than three and
// FormatSurveyDate keeps that text unchanged.
std::vector<std::string> DateParts(const std::string& text) {
    std::vector<std::string> parts(1);
    for (char c : vb::Trim(text)) {
        if (c == '-' || c == '/' || c == '.' || c == ' ')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

// Only three letters are compared, so a full month name matches its abbreviation; a part matching
// none is read as a number.
int MonthNumber(const std::string& part) {
    const std::string upper = vb::UCase(part.substr(0, 3));
    for (int month = 0; month < 12; ++month)
        if (upper == kMonthAbbreviations[month]) return month + 1;
    return vb::ClampedInt(vb::Val(part));
}

// A date text (day, month or month name, year; or year first) as "dd-mm-yyyy";
// a text that is no date is kept as it is.
std::string FormatSurveyDate(const std::string& text) {
    std::vector<std::string> parts = DateParts(text);
    if (parts.size() != 3) return text;
    // A four-character first part is taken as the year: "2021-3-5" becomes 5, 3, 2021 and comes
    // out as "05-03-2021".
    if (parts[0].size() == 4) std::swap(parts[0], parts[2]);
    const int day = vb::ClampedInt(vb::Val(parts[0])), month = MonthNumber(parts[1]);
    int year = vb::ClampedInt(vb::Val(parts[2]));
    // Short years split at 50: 49 becomes 2049 and 50 becomes 1950.
    if (parts[2].size() <= 2) year += year < 50 ? 2000 : 1900;
    if (day < 1 || day > 31 || month < 1 || month > 12 || year < 1) return text;
    char formatted[48];
    std::snprintf(formatted, sizeof formatted, "%02d-%02d-%04d", day, month, year);
    return formatted;
}

// The road control's offset with its sign reversed (no "-0.000").
std::string Reversed3(double offset) {
    // Negating a zero offset gives -0.0, and adding 0.0 turns that into plain zero before
    // formatting.
    return Qivutils::Format3DP(-offset + 0.0);
}

} // namespace

frmOptimal::frmOptimal(frmGrids& grids, OptimalRoad road) : grids_(grids), road_(std::move(road)) {}

void frmOptimal::Form_Load() {
    txt.clear();
    if (road_.isHzLoaded && !road_.isHzLoaded() && road_.generateFromPolyline) {
        const OrlithGrid& feat = grids_.gridFeat;
        // The row below the group's heading holds the handle to build from. If no heading is
        // found, nothing is built and btnLoad_Click returns without filling the table.
        const int group = feat.VSFlexgrid().FindRow("LINE Features", 1, 0, true, true);
        if (group > 0) road_.generateFromPolyline(CellText(feat, group + 1, feat.Columns().Index("Handle")));
    }
    btnLoad_Click();
    if (!grd.empty()) btnCreateOptimal_Click();
}

void frmOptimal::btnLoad_Click() {
    if (!road_.isHzLoaded || !road_.chainageOffset || !road_.isHzLoaded()) return;
    grd.clear();
    loadPoles();
    loadDetails();
    loaded = true;
}

// Poles stay in the order ForEachFeaturePoint delivers them, and their numbers and span names
// follow that order. A point without a raw row is left out, since its coordinates and code are
// read from there.
void frmOptimal::loadPoles() {
    const OrlithGrid& raw = grids_.gridRAW;
    const int xyzCol = raw.Columns().Index("373839"), codeCol = raw.Columns().Index("4");
    ForEachFeaturePoint(grids_, [&](const FeaturePoint& point) {
        if (point.feature != "LINE" || point.rawRow <= 0) return;
        OptimalRow row;
        row.level = kPoleLevel;
        row.id = point.id;
        row.rawRow = point.rawRow;
        row.xyz = CellText(raw, point.rawRow, xyzCol);
        row.code = CellText(raw, point.rawRow, codeCol);
        double c = 0, o = 0;
        road_.chainageOffset(XYZField(row.xyz, 0), XYZField(row.xyz, 1), c, o, false);
        row.chainage = Qivutils::Format3DP(c);
        row.offset = Reversed3(o);
        grd.push_back(std::move(row));
    });
}

// Puts each point just before the first row with a greater chainage, which also sorts the details
// within a span. With poles at 0, 50 and 100, a point at 30 goes between 0 and 50, and a later one
// at 20 between 0 and 30; points at -5 or 100 are left out.
void frmOptimal::loadDetails() {
    const OrlithGrid& raw = grids_.gridRAW;
    const int xyzCol = raw.Columns().Index("373839"), codeCol = raw.Columns().Index("4");
    ForEachFeaturePoint(grids_, [&](const FeaturePoint& point) {
        if (point.feature == "LINE" || point.feature == "STATION" || point.rawRow <= 0) return;
        OptimalRow row;
        row.level = kDetailLevel;
        row.id = point.id;
        row.rawRow = point.rawRow;
        row.xyz = CellText(raw, point.rawRow, xyzCol);
        row.attribs = point.attributes;
        row.code = CellText(raw, point.rawRow, codeCol);
        double c = 0, o = 0;
        road_.chainageOffset(XYZField(row.xyz, 0), XYZField(row.xyz, 1), c, o, true);
        const int before = FindRowBeforeChainage(c);
        if (before < 0) return;
        row.chainage = Qivutils::Format3DP(c);
        row.offset = Reversed3(o);
        grd.insert(grd.begin() + before + 1, std::move(row));
    });
}

// Compares with the stored three-decimal text. The test is strictly greater, so a point at the
// same chainage as an existing row lands after it.
int frmOptimal::FindRowBeforeChainage(double chainage) const {
    for (std::size_t row = 0; row < grd.size(); ++row)
        if (vb::Val(grd[row].chainage) > chainage) return static_cast<int>(row) - 1;
    return -1;
}

void frmOptimal::WriteOptimalHeader() {
    // Assigning, where the later writes append, discards the text of an earlier run. The 16 breaks
    // end the "*01" line and leave 15 blank ones; the 6 below leave 5 blank lines before the date.
    txt = "*01";
    for (int i = 0; i < 16; ++i) txt += "\r\n";
    txt += "*02";
    for (int i = 0; i < 6; ++i) txt += "\r\n";
    AppendTextLine(surveyDate());
}

std::string frmOptimal::surveyDate() const {
    const OrlithGrid& raw = grids_.gridRAW;
    const std::string date = CellText(raw, 1, raw.Columns().Index("51"));
    return date.empty() ? date : FormatSurveyDate(date);
}

// Sets the feature name from the survey code, so a caller that wants "POLE" must set it after this
// call.
void frmOptimal::FillRecordFromRow(clsOptimal& record, int row) const {
    const OptimalRow& from = grd.at(row);
    record.PointNum(from.id);
    record.FeatureName(from.code);
    record.chainage = vb::Val(from.chainage);
    record.Offset(vb::Val(from.offset));
    record.elevation = XYZField(from.xyz, 2);
    // A shot without a level (none, or the survey's mark -999) is written without one.
    const std::string level = vb::Trim(Qivutils::GetCommaField(2, from.xyz));
    record.hasElevation = !vn::IsSurveyNoLevelText(level);
    record.ProcessAttributeString(from.attribs);
}

// The first pole opens a *03 block. Each later pole first closes the block before it with a POLE
// line, then opens its own span with *04 and *03; the last pole only closes. After the header,
// three poles therefore give *03, *04, *03, *05, *99.
void frmOptimal::btnCreateOptimal_Click() {
    WriteOptimalHeader();
    clsOptimal record;
    int i = 0;
    for (int row = 0; row < static_cast<int>(grd.size()); ++row) {
        if (grd[row].level != kPoleLevel) continue;
        ++i;
        record.Reset();
        FillRecordFromRow(record, row);
        if (i == 1) {
            AppendTextLine("*03");
            record.FeatureName("POLE");
            record.featureStringNumber = 1;
            AppendTextLine(record.DwyLine());
            // The record is still filled, so this writes the same point again with tag 7 and no
            // remarks.
            record.featureTagCode = 7;
            record.remarks.clear();
            AppendTextLine(record.DwyLine());
        } else {
            record.featureStringNumber = static_cast<std::int16_t>(i);
            record.FeatureName("POLE");
            AppendTextLine(record.DwyLine());
            WriteSpanHeader(row, i);
            if (nextPole(row) < 0) break;
            AppendTextLine("*03");
            record.FeatureName("POLE");
            record.featureTagCode = 7;
            record.remarks.clear();
            AppendTextLine(record.DwyLine());
            for (const char* name : {"CP", "START"}) {
                record.FeatureName(name);
                record.featureTagCode = 1;
                AppendTextLine(record.DwyLine());
            }
        }
        // Unticking a pole drops its details, but the pole itself is already written and still
        // counts in the numbering.
        if (!grd[row].use) continue;
        for (int detail = row + 1; detail < static_cast<int>(grd.size()) && grd[detail].level == kDetailLevel;
             ++detail) {
            if (!grd[detail].use) continue;
            record.Reset();
            FillRecordFromRow(record, detail);
            AppendTextLine(record.DwyLine());
        }
    }
    AppendTextLine("*05");
    AppendTextLine("*99");
}

int frmOptimal::nextPole(int row) const {
    for (int next = row + 1; next < static_cast<int>(grd.size()); ++next)
        if (grd[next].level == kPoleLevel) return next;
    return -1;
}

int frmOptimal::poleOf(int row) const {
    while (row > 0 && grd[row].level != kPoleLevel) --row;
    return row;
}

void frmOptimal::WriteSpanHeader(int row, int i) {
    const int next = nextPole(row);
    if (next < 0) return;
    // Searching from the row above passes over the previous span's details to its pole. Row 0 has
    // no pole before it and stands in for itself.
    const int previous = row > 0 ? poleOf(row - 1) : row;
    auto bearing = [this](int from, int to) {
        return Qivutils::GetBearing(XYZField(grd[from].xyz, 0), XYZField(grd[from].xyz, 1),
                                    XYZField(grd[to].xyz, 0), XYZField(grd[to].xyz, 1));
    };
    // Bearing in minus bearing out: 90 in and 80 out give 10, flagged " 2"; only an exact zero is
    // flagged " 1".
    const double deflection = bearing(previous, row) - bearing(row, next);
    AppendTextLine("*04");
    AppendTextLine(Qivutils::PadString(std::to_string(i), 4) + "    " +
                   Qivutils::PadString(grd[row].id + " TO " + grd[next].id, 10) +
                   (deflection != 0.0 ? " 2" : " 1") +
                   Qivutils::PadString(vb::FormatFixed(deflection, 7), -10));
    for (int line = 0; line < kSpanBlankLines; ++line) AppendTextLine("");
}

// Saves txt as last built, so ticks changed through SetUse reach the file only after another
// btnCreateOptimal_Click. The target is settled before the checks because the refusals name it.
bool frmOptimal::btnSave_Click(std::string file) {
    if (file.empty()) file = ChooseTarget("Optimal Dat Files|*.dat", "OPTIMALFILES");
    if (file.empty()) return false;
    // An empty table gives no export: the file the user named is left as it was.
    if (!loaded)
        vn::RefuseInput("Nothing was exported to " + file +
                        ": no horizontal alignment is loaded and no LINE feature gives one");
    if (grd.empty())
        vn::RefuseInput("Nothing was exported to " + file +
                        ": no LINE feature point lies along the alignment");
    return WriteExportFile(file, txt + "\r\n");
}

bool frmOptimal::IsItalic(int row) const {
    // The pole's tick is looked up, not copied to its details, so ticking the pole again restores
    // each detail's own state.
    return !grd.at(row).use || (grd.at(row).level == kDetailLevel && !grd.at(poleOf(row)).use);
}

} // namespace vn::exchange
