#pragma once
// The section commands of the command table: "xsect" and "toolxsect" (a long
// section along a picked two-point line), "lsect" (a long section along the
// selected or a drawn polyline) and "xsect2" (cross sections along it); and
// the sections view's buttons typed as commands: "xsectvolumes" (the end-area
// report "volume.txt"), "xsectexport [2]" (the profiles as text),
// "xsectsave" (the sections as a DXF drawing) and "xsectplan" (into the plan).
#include "CommandKeywordTable.h"

#include <memory>

class CADctrl;
class TesselHost;

namespace vn::sections {

class frmSections;

// "Save": the sections as a plan drawing, converted into a DXF file the user chooses.
void SaveSections(frmSections& sections);
// "Add To Plan": the sections as a plan drawing, closed, and placed exploded
// on layer "CAD" at a point the user picks.
void AddSectionsToPlan(CADctrl& cad, frmSections& sections);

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
