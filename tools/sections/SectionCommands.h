#pragma once
// The section commands of the command table: "xsect" and "toolxsect" (a long
// section along a picked two-point line), "lsect" (a long section along the
// selected or a drawn polyline) and "xsect2" (cross sections along it).
#include "CommandKeywordTable.h"

#include <memory>

class CADctrl;
class TesselHost;

namespace vn::sections {

class frmSections;

// The main window's section command: mode 1 a picked two-point line, 0 a long
// section and 2 cross sections along the selected (or a drawn) polyline. The
// command feedback says what was set up: the chainages, the surfaces and the
// profiles of the section on show.
void doXsection(int mode, CADctrl& cad, frmSections& sections);

// Registers the section keywords. The sections window lives as long as the
// table's handlers; without a surface control (null, and none in AppGlobals at
// the first command) the surface library is loaded by name.
void RegisterSectionCommands(CommandKeywordTable& table, CADctrl& cad, TesselHost* surface = nullptr);

} // namespace vn::sections
