#pragma once
// The import subsystem hooked into the program: the import command sequence
// over the project's grids, its import window (the window on screen, nothing
// headless) with the program's import dialog, and the exchange keywords.
#include <memory>

class QWidget;
class CADctrl;
class frmAlpha;
class frmGrids;
class ProjectLifecycle;

namespace vn::exchange {
class ImportSequence;
}

std::unique_ptr<vn::exchange::ImportSequence>
WireImport(frmAlpha& alpha, frmGrids& grids, ProjectLifecycle& project, CADctrl& cad, QWidget* window);
