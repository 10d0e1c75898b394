// The shapes of the computations window's tables: columns, headers and the
// grid-wide settings they are built with.
#include "Computation.h"
#include "StationStatus.h"

#include "core/clsGeodesy.h"

#include <initializer_list>
#include <utility>

namespace vn::compute {

namespace {

// Leaves the grid with nothing but its header row, so any data rows it held are gone. Headers fill
// the columns from the left, so their order in each call must match the column enum of that table.
void Shape(vn::grid::Grid& grid, int cols, std::initializer_list<const char*> headers) {
    grid.SetCols(cols);
    grid.SetRows(1);
    grid.SetFixedRows(1);
    grid.SetFixedCols(0);
    int col = 0;
    for (const char* header : headers) grid.SetTextMatrix(0, col++, header);
}

// The number format the columns show their values with; the cells keep full precision.
void Formats(vn::grid::Grid& grid, std::initializer_list<std::pair<int, const char*>> formats) {
    for (const auto& [col, format] : formats) grid.Columns().SetFormat(col, format);
}

} // namespace

// Both overrides only forward to the clsGeodesy object, which is held by reference and so must
// outlive this adapter.
void GeodesyScaleSource::SetuserDatumFromDCFile(const std::string& record) {
    geodesy_.SetuserDatumFromDCFile(record);
}

double GeodesyScaleSource::GetScale(double E, double N) {
    return geodesy_.GetScale(E, N);
}

// The Computation constructor runs this before anything is read into the tables. Calling it again
// on tables in use would drop their rows, because Shape cuts each one back to its header.
void SetupTables(CompTables& t) {
    Shape(t.VSSettings, 3, {"", "", ""});
    // This has to follow Shape, which sets the fixed columns to zero.
    t.VSSettings.SetFixedCols(1);
    Shape(t.gridCONTROL, CtlColumnCount,
          {"Setup", "Use", "Obs No", "From", "To", "Inst Ht", "Tgt Ht", "HA", "VA", "SD", "Bearing",
           "Circle Correction"});
    Shape(t.VSHA, HAColumnCount,
          {"", "Use", "Obs No", "Setup", "From", "To(Rnd:Face)", "HA", "Range(sec)", "O-C(sec)", "", ""});
    t.VSHA.Columns().SetHidden(HAUnused, true);
    t.VSHA.Columns().SetHidden(HAOffset, true);
    Shape(t.VSHDist, LnColumnCount,
          {"", "Use", "Obs No", "Setup", "From", "To", "HDist", "Range(mm)", "O-C(mm)", "Handle"});
    t.VSHDist.Columns().SetHidden(LnHandle, true);
    // The vertical table shares the LineCol numbering but stops one column short. LnHandle is the
    // last column, so leaving it off shifts no other index, and code must not use LnHandle on this
    // table.
    Shape(t.VSVDist, LnColumnCount - 1,
          {"", "Use", "Obs No", "Setup", "From", "To", "VDist", "Range(mm)", "O-C(mm)"});
    Shape(t.VSLevel, LvColumnCount,
          {"Obs No", "Stn / CP", "BSight", "ISight", "FSight", "", "Level", "O-C(mm)"});
    Shape(t.STNGrid, StnColumnCount,
          {"Status", "Station", "Easting", "Northing", "Elevation", "", "Ell Maj(m)", "Ell Min(m)", "Ell Brg",
           "Handle", "Ell Handle"});
    // The diagram code keeps the handles of each station's symbol and ellipse in these two
    // columns. They are hidden rather than left out because a redraw finds its entities through
    // them.
    t.STNGrid.Columns().SetHidden(StnHandle, true);
    t.STNGrid.Columns().SetHidden(StnEllHandle, true);
    t.STNGrid.Columns().SetComboList(StnStatus, StationStatus::UserChoices());
    // The user corrects observations and stations in place (by keyboard and mouse).
    t.gridCONTROL.SetSetting(vn::grid::GridSetting::Editable, 2);
    t.STNGrid.SetSetting(vn::grid::GridSetting::Editable, 2);
    // Formats change only what is shown, so a computation that reads a cell still gets the
    // unrounded value.
    Formats(t.STNGrid,
            {{StnE, "0.000"}, {StnN, "0.000"}, {StnZ, "0.000"}, {StnEllMaj, ".###"}, {StnEllMin, ".###"}});
    Formats(t.VSHA, {{HARange, ".#"}, {HAOC, ".#"}});
    Formats(t.VSHDist, {{LnValue, "#.###"}, {LnRange, ".#"}, {LnOC, ".#"}});
    Formats(t.VSVDist, {{LnValue, ".###"}, {LnRange, ".#"}, {LnOC, ".#"}});
    Formats(t.VSLevel,
            {{LvBack, ".###"}, {LvInter, ".###"}, {LvFore, ".###"}, {LvLevel, ".###"}, {LvOC, ".#"}});
    for (vn::grid::Grid* g : {&t.VSHA, &t.VSHDist, &t.VSVDist, &t.VSSettings})
        g->SetSetting(vn::grid::GridSetting::OutlineBar, 1);
    Shape(t.VSRoutes, 10,
          {"From", "To", "Via", "Length", "Brg", "dE", "dN", "dZ", "From Status", "To Status"});
    Shape(t.VSTrav, 9,
          {"From", "To", "Via", "Length", "Ang Misc", "E Misc", "N Misc", "Ht Misc", "Precision"});
}

} // namespace vn::compute
