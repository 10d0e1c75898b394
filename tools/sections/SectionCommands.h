#pragma once
// The section commands of the command table: "xsect" and "toolxsect" (a long
// section along a picked two-point line), "lsect" (a long section along the
// selected or a drawn polyline) and "xsect2" (cross sections along it); the
// sections view's buttons typed as commands: "xsectvolumes" (the end-area
// report "volume.txt"), "xsectexport [2]" (the profiles as text), "xsectsave"
// (the sections as a DXF or DGN drawing), "xsectplan" (into the plan), "xsectfly"
// (the fly-through), "xsectclose" ("Close") and "xsectsections [0|1]" (the
// cross-section toggle); moving through the chainages: "xsectscroll V" (the
// scroll bar to V), "xsectgoto CH" (a listed chainage picked), "xsectnext"
// and "xsectprev" (the next or previous listed chainage); "toolsectionsfly"
// (the sections view shown or hidden) and "polyedit [mode] [edits]" (the
// polyline node editor, started in a mode and, for scripts, ended after a
// number of edits).
#include "core/CommandKeywordTable.h"

#include <functional>
#include <memory>
#include <string>

class CADctrl;
class TesselHost;

namespace vn::sections {

class frmSections;

// A save dialog of the sections' outputs: the chosen path ("" when
// cancelled); filterIndex (1-based) is in the filter to start with, out the
// filter the file was chosen with.
using SectionFileChooser = std::function<std::string(const std::string& filter, int& filterIndex)>;

// The drawing formats "Save" offers, the first the default.
inline constexpr const char* kSaveFilter = "DXF Files (*.dxf)|*.dxf|DGN Files (*.dgn)|*.dgn";

// "Save": the sections as a plan drawing, converted into a DXF or DGN file the
// user chooses; the chosen filter is the format. Refused (vn::CommandRefused,
// the user told why) when nothing was written.
void SaveSections(frmSections& sections, const SectionFileChooser& choose);
// "Add To Plan": the sections as a plan drawing, closed, and placed exploded
// on layer "CAD" at a point the user picks.
void AddSectionsToPlan(CADctrl& cad, frmSections& sections);

// The main window's section command: mode 1 a picked two-point line, 0 a long
// section and 2 cross sections along the selected (or a drawn) polyline. The
// command feedback says what was set up: the chainages, the surfaces and the
// profiles of the section on show.
// The sections pane is shown (showPane) once the line is there: a cancelled
// pick leaves the screen as it was.
void doXsection(int mode, CADctrl& cad, frmSections& sections, const std::function<void()>& showPane = {});

// The sections view and the settings window on screen; headless there are none.
class SectionPanes {
public:
    virtual ~SectionPanes() = default;
    // Shows the sections view (a section command opened the sections).
    virtual void ShowPane() = 0;
    // Shows or hides the sections view; true when it is shown afterwards.
    virtual bool TogglePane() = 0;
    virtual void HidePane() = 0;
    virtual void ShowSettings() = 0;
    virtual void HideSettings() = 0;
    // The section on show changed, or the set of sections did.
    virtual void Refresh() = 0;
    virtual void SetFlyCaption(const std::string& caption) = 0;
    // Lets the screen work during a fly-through, and waits while it does.
    virtual void DoEvents() = 0;
    virtual void WaitSeconds(double seconds) = 0;
    // The cross-section toggle shows the state of the sections.
    virtual void ShowSectionsToggle(bool crossSections) = 0;
    // The save dialog on screen (see SectionFileChooser); null when the
    // program's own chooser (headless: the answers) is to be used.
    virtual SectionFileChooser FileDialog() { return nullptr; }
};

// The sections view's buttons, pressed by the pane and by the typed words
// alike. A button that leaves nothing written (no sections, no file chosen, a
// file that cannot be written) throws vn::CommandRefused after telling why.
class SectionViewButtons {
public:
    SectionViewButtons(CADctrl& cad, frmSections& sections, SectionFileChooser choose = nullptr)
        : cad_(cad), sections_(sections), choose_(std::move(choose)) {}
    void Volumes();
    // Format 1 "P,Ch,El", 2 "P,E,N,Ch,El": the filter the save dialog starts
    // with; the filter chosen there is the format written.
    void Export(int format);
    void Save();
    void AddToPlan();
    void Fly();
    void Close();
    // The cross-section toggle: 1 cross sections, 0 the long section.
    void Sections(bool crossSections);
    int exportFormat = 1;
    frmSections& Sections() { return sections_; }

private:
    CADctrl& cad_;
    frmSections& sections_;
    SectionFileChooser choose_;
};

// Registers the section keywords. The sections window lives as long as the
// table's handlers; without a surface control (null, and none in AppGlobals at
// the first command) the surface library is loaded by name. Returns the view's
// buttons, which hold the sections window, for the panes on screen.
std::shared_ptr<SectionViewButtons> RegisterSectionCommands(CommandKeywordTable& table, CADctrl& cad,
                                                            std::shared_ptr<SectionPanes> panes = nullptr,
                                                            TesselHost* surface = nullptr);

} // namespace vn::sections
