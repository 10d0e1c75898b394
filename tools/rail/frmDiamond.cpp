/*
 * Fills a grid with the trolley points found in the feature tree, works out both rail heads and
 * the centre line of each, and hands them on to the survey, the drawing or a file. The grid is the
 * shared state: loading writes the survey point and readings as text, the rail computation reads
 * them back and fills the rail columns, and the output buttons read those. Loading must therefore
 * come before the rail points, and the rail points before any output. Output skips rows whose rail
 * cells are empty.
 */
#include "frmDiamond.h"

#include "OrientationCheck.h"
#include "RailConstants.h"
#include "RailGeometry.h"
#include "TrolleyRecord.h"
#include "WinAlcExport.h"
#include "core/QivGeometry.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/hosts/CadEntitiesPort.h"
#include "survey/FieldOrder.h"
#include "survey/frmGrids.h"
#include "tools/roads/AlignmentQueries.h"

#include <cmath>
#include <numbers>

namespace vn::rail {

namespace {

// Indexed by DiamondColumn, so the order here must follow the enum; the first entry belongs to the
// fixed column 0.
constexpr const char* kHeaders[kDiamondColumns] = {
    "",          "ID",         "Survey",      "Gauge",     "Cant",     "Paddle",     "Left",
    "Right",     "CL",         "CL Chainage", "CL Offset", "Lift",     "Slue",       "ControlRow",
    "Dist(Stn)", "Dist(Test)", "ID_B",        "ID_C",      "Coords_D", "DistOffset", "Correction"};

constexpr const char* kTrolleyFeature = "Diamond Features";

std::string Fixed3(double value) {
    return vb::FormatFixed(value, 3);
}

// The set-up that observed a raw row: the nearest "SETUP" row above it (a
// shot is the child of the orientation row before it, which is not the
// set-up); 0 when there is none.
int SetupRowOf(const frmGrids& grids, int rawRow) {
    for (int row = rawRow - 1; row >= 1; --row)
        if (grids.gridRAW.VSFlexgrid().TextView(row, 0) == kKindSetup) return row;
    return 0;
}

// A deleted raw row is one whose first cell is italic; a cell without properties of its own counts
// as not deleted.
bool IsDeleted(const vn::grid::Grid& raw, int row) {
    const vn::grid::CellProps* props = raw.CellPropsAt(row, 0);
    return props && props->italic;
}

} // namespace

frmDiamond::frmDiamond(DiamondHost h) : host(std::move(h)) {
    ResetTrolleyGrid();
}

// The reset has to come first, because loading appends rows and would otherwise list the points
// twice.
void frmDiamond::Form_Load() {
    ResetTrolleyGrid();
    LoadTrolleyFeatures();
    CreateGeismarFeatures();
}

void frmDiamond::ResetTrolleyGrid() {
    grdDiamond = vn::grid::Grid(1, kDiamondColumns, 1, 1);
    for (int col = 0; col < kDiamondColumns; ++col) grdDiamond.SetTextMatrix(0, col, kHeaders[col]);
}

void frmDiamond::AddStatusLine(const std::string& line) {
    txtStatus += "\r\n" + line;
}

void frmDiamond::LoadTrolleyFeatures() {
    if (!host.grids) return;
    OrlithGrid& feat = host.grids->gridFeat;
    // Without the feature group this runs to the end of the grid, and the loop below then finds no
    // rows.
    int group = 1;
    while (group < feat.Rows() && !vb::EqualsNoCase(feat.TextMatrix(group, 0), kTrolleyFeature)) ++group;
    // The group ends at the next row of outline level 1 or less. Only level 3 rows are read as
    // points; other levels inside the group are passed over.
    for (int row = group + 1; row < feat.Rows() && feat.RowOutlineLevel(row) > 1; ++row) {
        if (feat.RowOutlineLevel(row) != 3) continue;
        const std::string attribute = feat.TextMatrix(row, FieldOrder.FeatAttribute);
        if (vb::UCase(attribute).find("GEISMAR") == std::string::npos) continue;
        const double rawRow = vb::Val(feat.TextMatrix(row, FieldOrder.FeatRaw));
        const vn::grid::Grid& raw = host.grids->gridRAW.VSFlexgrid();
        // Compared while still a double, so that a number too large for the raw grid is dropped
        // before the cast to int. Text that reads as 0 is dropped too.
        if (rawRow <= 0 || rawRow >= raw.Rows() || IsDeleted(raw, static_cast<int>(rawRow))) continue;
        addTrolleyRow(row, static_cast<int>(rawRow));
    }
}

// A reading outside its tolerances is reported but still gets its row. The readings go into the
// grid in metres, so a gauge field of 1435 is stored as 1.435.
void frmDiamond::addTrolleyRow(int featureRow, int rawRow) {
    const std::string id = host.grids->gridRAW.TextMatrix(rawRow, std::string_view("5"));
    const TrolleyReading reading =
        ReadTrolleyRecord(host.grids->gridFeat.TextMatrix(featureRow, FieldOrder.FeatAttribute));
    for (const std::string& line : ToleranceFailures(reading, id)) AddStatusLine(line);
    const int row = grdDiamond.Rows();
    grdDiamond.SetRows(row + 1);
    grdDiamond.SetTextMatrix(row, ColID, id);
    grdDiamond.SetTextMatrix(row, ColSurvey,
                             host.grids->gridRAW.TextMatrix(rawRow, std::string_view("373839")));
    grdDiamond.SetTextMatrix(row, ColGauge, vb::NumberText(reading.gauge));
    grdDiamond.SetTextMatrix(row, ColCant, vb::NumberText(reading.cant));
    grdDiamond.SetTextMatrix(row, ColPaddle, vb::NumberText(reading.paddle));
    const int setup = SetupRowOf(*host.grids, rawRow);
    // An empty cell, not 0, stands for a point with no set-up above it.
    grdDiamond.SetTextMatrix(row, ColControlRow, setup > 0 ? std::to_string(setup) : std::string());
}

Qivutils::pt3d frmDiamond::PointAt(int row, int col) const {
    return Qivutils::CSVToPt3D(grdDiamond.TextView(row, col));
}

double frmDiamond::NumberAt(int row, int col) const {
    return vb::Val(grdDiamond.TextView(row, col));
}

// Grid row 1 is point 0 of the list. The first and last data rows have no neighbours on one side
// and so give kNoBearing. The list is rebuilt from the grid texts on each call.
double frmDiamond::TrackBearingAt(int row) const {
    std::vector<Qivutils::pt3d> points;
    for (int r = 1; r < grdDiamond.Rows(); ++r) points.push_back(PointAt(r, ColSurvey));
    return row < 1 ? kNoBearing : vn::rail::TrackBearingAt(points, static_cast<std::size_t>(row - 1));
}

// Can be run again on a loaded grid, since it works from the survey and reading columns, which it
// does not change. The count of rows without rail points starts afresh each time.
void frmDiamond::CreateGeismarFeatures() {
    vn::Guarded("CreateGeismarFeatures", 1511, [&] {
        const bool aligned = host.roads && host.roads->IsHzLoaded();
        rowsWithoutRailPoints = 0;
        for (int row = 1; row < grdDiamond.Rows(); ++row) {
            const RailPoints rails = ComputeRailPoints(row, aligned);
            const std::string id = grdDiamond.TextMatrix(row, ColID);
            if (rails.status == RailPoints::NoBearing)
                AddStatusLine("Bearing Tolerance Failure at point " + id);
            if (rails.status == RailPoints::OffAlignment) AddStatusLine("Off the alignment at point " + id);
            if (rails.status != RailPoints::Found) {
                ++rowsWithoutRailPoints;
                continue;
            }
            // This is the chainage of the survey point, not of the centre line. The track-machine
            // export passes over rows where it is empty.
            if (aligned) grdDiamond.SetTextMatrix(row, ColChainage, Fixed3(rails.chainage));
            writeRailPoints(row, rails, aligned);
        }
        grdDiamond.Columns().AutoSize(0, kDiamondColumns - 1);
    });
}

// The first rail head lies oL from the prism, the second oR, square to the
// track: to the right of the track bearing, or along the alignment's normal
// through the survey point. Until the end the pair's x holds the offsets.
RailPoints frmDiamond::ComputeRailPoints(int row, bool aligned) const {
    RailPoints rails;
    // On level track with gauge 1.435 and paddle 0 the offsets are about 0.081 and 1.516, and both
    // rail heads lie 0.314 below the prism.
    const CrossSection section =
        TrolleyCrossSection(NumberAt(row, ColGauge), NumberAt(row, ColCant), NumberAt(row, ColPaddle));
    const Qivutils::pt3d survey = PointAt(row, ColSurvey);
    const double bearing = TrackBearingAt(row);
    // The exact comparison holds because kNoBearing is returned unaltered. The test applies with
    // an alignment too, although the bearing is not used there, so a row without a bearing gets no
    // rail points either way.
    if (bearing == kNoBearing) return rails.status = RailPoints::NoBearing, rails;
    rails.left = {section.offsetFirst, 0, survey.z - section.depthFirst};
    rails.right = {section.offsetSecond, 0, survey.z - section.depthSecond};
    if (aligned) {
        if (!railPointsOnAlignment(survey, rails)) rails.status = RailPoints::OffAlignment;
    } else {
        for (Qivutils::pt3d* rail : {&rails.left, &rails.right})
            Qivutils::Polar2D(survey.x, survey.y, bearing + std::numbers::pi / 2, rail->x, rail->x, rail->y);
    }
    // After a failed alignment query this midpoint has no meaning; callers must look at the status
    // before using the points.
    rails.centre = Qivutils::MidPt3D(rails.left, rails.right);
    return rails;
}

// With the survey point right of the alignment (offset above 0) the rails lie
// towards the alignment and their left and right are exchanged.
bool frmDiamond::railPointsOnAlignment(const Qivutils::pt3d& survey, RailPoints& rails) const {
    double offset = 0, notWanted = vn::roads::kNotWanted;
    if (!host.roads->QuickGetChnOff(survey.x, survey.y, rails.chainage, offset, notWanted, false))
        return false;
    // With offset 2.0 and rail offsets 0.081 and 1.516 the rails fall at 1.919 and 0.484, so the
    // second is the left one and the swap below puts it there. With offset -2.0 they fall at
    // -1.919 and -0.484, already in order.
    const bool swapped = offset > 0;
    const double sign = swapped ? -1.0 : 1.0;
    for (Qivutils::pt3d* rail : {&rails.left, &rails.right}) {
        double z = vn::roads::kNotWanted, b = vn::roads::kNotWanted;
        // The rail's x is its offset going in and its easting coming out. The level goes to a
        // separate variable, so the rail keeps the z taken from the survey point.
        if (!host.roads->QuickGetXY(rails.chainage, offset + sign * rail->x, rail->x, rail->y, z, b))
            return false;
    }
    if (swapped) std::swap(rails.left, rails.right);
    return true;
}

void frmDiamond::writeRailPoints(int row, const RailPoints& rails, bool aligned) {
    grdDiamond.SetTextMatrix(row, ColLeft, Qivutils::Pt3DToCSV(rails.left));
    grdDiamond.SetTextMatrix(row, ColRight, Qivutils::Pt3DToCSV(rails.right));
    grdDiamond.SetTextMatrix(row, ColCL, Qivutils::Pt3DToCSV(rails.centre));
    if (!aligned) return;
    // The offset is measured at the centre line, so the alignment is queried again; the chainage
    // found here is not stored. If the query fails the cell is emptied, and the export writes a
    // blank field for it.
    double chainage = 0, offset = 0, notWanted = vn::roads::kNotWanted;
    const bool found =
        host.roads->QuickGetChnOff(rails.centre.x, rails.centre.y, chainage, offset, notWanted, false);
    grdDiamond.SetTextMatrix(row, ColOffset, found ? Fixed3(offset) : std::string());
}

// The coordinates come from the grid texts, so the shots carry the three decimals written there.
int frmDiamond::btnAddPoints_Click() {
    if (!host.grids) return 0;
    int added = 0;
    static const std::pair<int, const char*> kCodes[] = {
        {ColLeft, "LRAIL"}, {ColRight, "RRAIL"}, {ColCL, "CL"}};
    for (int row = 1; row < grdDiamond.Rows(); ++row) {
        for (const auto& [col, code] : kCodes) {
            if (grdDiamond.TextView(row, col).empty()) continue;
            std::string pointId;
            RawRows::AddShot(host.grids->gridRAW, code, PointAt(row, col), pointId);
            ++added;
        }
    }
    return added;
}

// One polyline is drawn for each column. Empty rows do not break it: with row 3 empty, rows 2 and
// 4 are joined directly.
void frmDiamond::btnCopyToCad_Click() {
    if (!host.cad) return;
    static const std::pair<int, std::int16_t> kLines[] = {{ColLeft, 1}, {ColRight, 3}, {ColCL, 2}};
    for (const auto& [col, colour] : kLines) {
        std::vector<std::vector<double>> points;
        for (int row = 1; row < grdDiamond.Rows(); ++row) {
            if (grdDiamond.TextView(row, col).empty()) continue;
            const Qivutils::pt3d p = PointAt(row, col);
            points.push_back({p.x, p.y, p.z});
        }
        // A column with fewer than two points has no line to draw.
        if (points.size() < 2) continue;
        bool closed = false;
        host.cad->CREATEpoly(points, "CAD", colour, "", closed, "");
    }
    host.cad->Redraw();
}

std::string frmDiamond::btnGenerateWinALC_Click() {
    const std::string folder = host.workFolder ? host.workFolder() : std::string(".");
    const std::string path = folder + "/" + kWinAlcFile;
    // The export builds its text in the status box, so messages shown there before are lost.
    WriteWinAlcFile(*this, path);
    if (host.showTextFile) host.showTextFile(path);
    return path;
}

void frmDiamond::btnShuffle_Click() {
    RunShuffle(*this);
}

DiamondLayout LayoutDiamond(int windowWidth, int windowHeight, int buttonWidth, int buttonHeight) {
    DiamondLayout layout{};
    layout.gridLeft = 100;
    layout.gridTop = 100;
    layout.gridWidth = windowWidth - (buttonWidth + 300);
    // The grid takes half the height left after 400 is set aside: a window 8400 high gives a grid
    // of 4000 and a status box starting at 4200.
    layout.gridHeight = static_cast<int>(std::lround((windowHeight - 400) / 2.0));
    layout.statusTop = layout.gridTop + layout.gridHeight + 100;
    layout.buttonsLeft = layout.gridLeft + layout.gridWidth + 100;
    // With buttons 400 high the tops are 100, 600, 1100, 1600 and 2100.
    for (int k = 0; k < 5; ++k) layout.buttonTop[k] = 100 + k * (buttonHeight + 100);
    return layout;
}

} // namespace vn::rail
