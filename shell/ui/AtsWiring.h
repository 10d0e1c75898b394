#pragma once
// The automatic total station recorder hooked into the program: its rows go into
// the project's raw grid, its polyline into the drawing, the run is reprocessed
// and saved through the project.
class QWidget;
class frmGrids;
class ProjectLifecycle;
namespace cad {
class CADctrlWidget;
}
namespace vn {
class CommandKeywordTable;
}

void WireAts(vn::CommandKeywordTable& table, frmGrids& grids, ProjectLifecycle& project,
             cad::CADctrlWidget& cad, QWidget* window);
