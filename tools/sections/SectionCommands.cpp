/*
 * Connects the sections window, the CAD control and the panes to typed commands and to the buttons
 * of the sections view. RegisterSectionCommands builds one frmSections with its services and one
 * SectionViewButtons, and the registered commands share them. A set-up command passes a line
 * through doXsection into frmSections; volumes, export, save, fly and scrolling then work on that
 * state and are refused until it is active and ready. Results reach the user as shell feedback,
 * and refusals travel as CommandRefused. The polyline editor is also started here, with its picks
 * adapted from the CAD control.
 */
#include "SectionCommands.h"

#include "PolyEdit.h"
#include "SectionErrors.h"
#include "SectionOutputFiles.h"
#include "TesselLibrary.h"
#include "core/AppGlobals.h"
#include "core/CommandWords.h"
#include "core/Messages.h"
#include "core/ProgramLog.h"
#include "core/QivFiles.h"
#include "core/QivFormat.h"
#include "core/QivText.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/hosts/CADctrl.h"
#include "core/hosts/ShellServices.h"
#include "frmSections.h"
#include "platform/cadengine/BlockFiles.h"
#include "platform/cadengine/DrawingFiles.h"

#include <algorithm>
#include <memory>
#include <sstream>

namespace vn::sections {

namespace {

constexpr const char* kSectionLayer = "$XSECT";
constexpr long kRubberLine = 1;
constexpr long kRubberFromBase = 4; // getLine takes its first point from the caller
// How a pick of the CAD control ended (getLastExitReason).
constexpr std::int16_t kExitReasonNone = 0; // taken, or cancelled
constexpr std::int16_t kExitReasonSpace = 32;
constexpr const char* kPlanLayer = "CAD";

// The string CREATEpoly returns is used by the callers as the line's handle; doXsection treats an
// empty one as no line.
std::string AddSectionLine(CADctrl& cad, const std::vector<std::vector<double>>& points) {
    bool closed = false;
    return cad.CREATEpoly(points, kSectionLayer, 0, "", closed, "");
}

// Does nothing when there is no drawing or the handle is not found in it.
void DeleteLine(CADctrl& cad, const std::string& handle) {
    CADDocument* vd = cad.GetVD();
    if (cadengine::Document* plan = vd ? vd->Engine() : nullptr)
        if (cadengine::Entity* line = plan->FindByHandle(handle)) plan->Delete(line);
}

// The user draws the section line point by point; empty when fewer than two points.
std::string DrawSectionLine(CADctrl& cad) {
    CADUtility* input = cad.GetVDUtility();
    std::vector<std::vector<double>> points;
    std::vector<double> p;
    if (!input || !input->GetPoint("Select Start of Section Line", p)) return {};
    points.push_back(p);
    // A false return is the normal end of drawing: the points taken so far are kept, and p is not
    // added.
    while (input->GetPointFrom(points.back(), "Select Next Point (Right Click to End)", p))
        points.push_back(p);
    return points.size() < 2 ? std::string() : AddSectionLine(cad, points);
}

// Row 0 of each grid is skipped, which is why the counts are Rows() - 1. Without a shell or a
// listed chainage nothing is said. The false chainage is added for display only: a row at 50 with
// a false chainage of 1000 is reported as 1050.
void Feedback(const frmSections& sections) {
    ShellServices* shell = App().pShell;
    const int rows = sections.grdXSChainage.Rows() - 1;
    if (!shell || rows < 1) return;
    const double falseCh = sections.settings.dFalseCh;
    size_t profiles = 0;
    for (int r = 1; r < sections.grdXSSource.Rows(); ++r) {
        const std::string_view handles = sections.grdXSSource.TextView(r, 2);
        // Profiles are counted by commas, each handle being taken to have one after it: "A1,B2,"
        // adds 2.
        profiles += static_cast<size_t>(std::count(handles.begin(), handles.end(), ','));
    }
    shell->AddFeedBack(
        std::string(sections.settings.iSectionMode == 1 ? "Cross sections: " : "Long section: ") +
        std::to_string(rows) + " chainages " +
        Qivutils::Format3DP(sections.grdXSChainage.RowData(1).AsNumber() + falseCh) + " to " +
        Qivutils::Format3DP(sections.grdXSChainage.RowData(rows).AsNumber() + falseCh) + ", " +
        std::to_string(sections.grdXSSource.Rows() - 1) + " surfaces, " + std::to_string(profiles) +
        " profiles");
    for (int p = 1; p < sections.grdAreas.Rows(); ++p) {
        const std::string pair = sections.grdAreas.TextMatrix(p, 0);
        if (pair.empty()) continue;
        // Of the material row, entry 0 is reported as the name, entry 2 as the cut and entry 4 as
        // the fill.
        const MaterialRow material = sections.AreaMaterial(p);
        shell->AddFeedBack("Cut and fill " + pair + ": " + material[0] + " (cut " + material[2] + ", fill " +
                           material[4] + ")");
    }
}

// Feedback of the sections' outputs; nothing without a shell.
void Tell(const std::string& text) {
    if (ShellServices* shell = App().pShell) shell->AddFeedBack(text);
}

// Reports and answers without throwing, for callers that simply stop; RequireSections turns the
// same answer into a refusal.
bool Usable(const frmSections& sections) {
    if (sections.bActive && sections.bReady) return true;
    Tell("No sections are set up: run xsect, lsect or xsect2 first");
    return false;
}

// The outputs and the view's keywords need a set of sections: refused
// without one, as a command that did nothing.
void RequireSections(const frmSections& sections) {
    if (!Usable(sections)) throw CommandRefused(kInputRefused, "no sections are set up", "sections");
}

// Asks for bActive alone, so sections that are open but not ready can still be closed.
void RequireOpenSections(const frmSections& sections) {
    if (sections.bActive) return;
    Tell("No sections are open");
    throw CommandRefused(kInputRefused, "no sections are open", "sections");
}

} // namespace

// Gathers the sections into a drawing file first, then asks for a target and converts the file to
// it. Every way of ending without a saved file throws, so a return means the target was written.
void SaveSections(frmSections& sections, const SectionFileChooser& choose) {
    std::string file;
    if (!GuardedEvent("btnSave_Click", [&] { file = sections.MakeIntoBlock(false); }))
        throw CommandRefused(kErrSaveSections, "the sections could not be gathered into a drawing",
                             "xsectsave");
    int format = 1;
    // Without a chooser the target stays empty and is refused just below, like a dialog left
    // without a name. The chooser may change format, which then selects the suffix.
    std::string target = choose ? choose(kSaveFilter, format) : std::string();
    if (vb::Trim(target).empty())
        throw CommandRefused(kErrSaveSections, "no file chosen: nothing saved", "xsectsave");
    target = WithFilterSuffix(target, kSaveFilter, format);
    // A DrawingFileError becomes a refusal that carries its reason; other exceptions pass through
    // unchanged.
    try {
        cadengine::ConvertDrawing(file, target);
    } catch (const cadengine::DrawingFileError& error) {
        RefuseInput("The sections were not saved: " + std::string(error.what()), kErrSaveSections,
                    "xsectsave");
    }
    Tell("Sections saved to " + target);
}

// Gathers the sections into a block file, asks where to put it, and brings it into the plan as
// exploded entities. GuardedEvent surrounds the whole sequence.
void AddSectionsToPlan(CADctrl& cad, frmSections& sections) {
    GuardedEvent("btnAddToPlan_Click", [&] {
        const std::string file = sections.MakeIntoBlock(true);
        CADDocument* vd = cad.GetVD();
        cadengine::Document* plan = vd ? vd->Engine() : nullptr;
        CADUtility* input = cad.GetVDUtility();
        std::vector<double> at;
        // Leaves before the plan is touched when there is no drawing or the pick is cancelled. The
        // size check covers the reads of at[0] and at[1] below.
        if (!plan || !input || !input->GetPoint("Insertion Point", at) || at.size() < 2) return;
        const std::string name = Qivutils::GetFileTitle(file);
        // The block is loaded under the file's title, and the insert below refers to it by that
        // same name.
        cadengine::LoadBlockFile(*plan, file, name);
        plan->EnsureLayer(kPlanLayer);
        auto insert = plan->NewEntity<cadengine::InsertEntity>();
        insert->blockName = name;
        insert->insertion = {at[0], at[1], 0};
        insert->layer = kPlanLayer;
        insert->colour = 0;
        // Explode works on the entity Add returns, so the insert has to be in the plan first;
        // after the move the local pointer is empty.
        plan->Explode(*plan->Add(std::move(insert)), true);
        cad.Redraw();
        Tell("Sections added to the plan from " + file);
    });
}

// Finds or creates the section line, then sets up and starts the sections along it. Mode 1 picks a
// line by two points; modes 0 and 2 use the selected line or polyline, or let the user draw one.
// Mode 2 differs from 0 in the last argument of SetupBrelSections and in switching chkSections on.
void doXsection(int mode, CADctrl& cad, frmSections& sections, const std::function<void()>& showPane) {
    Guarded("doXsection", kErrDoXsection, [&] {
        std::string handle;
        // True while the line is one this command adds, false once the user's own selected entity
        // is used. It decides below whether a refusal may delete the line.
        bool ownLine = true;
        if (mode == 1) {
            std::vector<double> first, second;
            if (!cad.getLine(first, second, "Select Xsection Line", kRubberLine, true))
                RefuseNothingGiven("The section line was not picked; no sections made");
            handle = AddSectionLine(cad, {first, second});
        } else {
            const std::string count = cad.Selection().GetSelectionInfo("COUNT");
            const std::string type = cad.Selection().GetSelectionInfo("TYPE");
            // No selection, or a selection of another type, is no error: the user draws the line
            // instead.
            if (count.empty() || count == "0" || (type != "VDPOLYLINE" && type != "VDLINE")) {
                handle = DrawSectionLine(cad);
            } else {
                handle = cad.Selection().GetSelectionInfo("HANDLE");
                ownLine = false;
            }
        }
        if (handle.empty()) RefuseNothingGiven("No section line was picked or drawn; no sections made");
        // Comes after the handle check, so a cancelled pick does not bring up the pane.
        if (showPane) showPane();
        try {
            if (!sections.SetupBrelSections(handle, ownLine, mode == 2 ? 1 : 0))
                RefuseNothingGiven("The sections were not set up along the line; no sections made");
            sections.Start();
        } catch (const CommandRefused&) { // refused before the sections were shown: the drawing as it was
            // The line is deleted here only when CleanUp answers false and the command added the
            // line itself; a line the user had selected is not removed here. The refusal then goes
            // on to the caller.
            if (!sections.CleanUp() && ownLine) DeleteLine(cad, handle);
            throw;
        }
        // Set only after Start has succeeded; the registered command reads it afterwards to show
        // the toggle.
        if (mode == 2) sections.chkSections = 1;
        Feedback(sections);
    });
}

namespace {

// The section on show, as the command feedback says it.
void TellShown(const frmSections& sections) {
    // The CH figure is the chainage on show plus the false chainage, while "listed" is the text of
    // the current row. The two can differ when the view stands between two listed chainages.
    const int row = sections.navigation.chainageRow;
    Tell("Section on show: CH " +
         Qivutils::Format3DP(sections.settings.dChainage + sections.settings.dFalseCh) + ", listed " +
         sections.grdXSChainage.TextMatrix(row, 0) + ", scroll " +
         std::to_string(sections.navigation.scroll.value));
}

// The polyline node editor's picks through the CAD control's own picking,
// which says how a pick ended: the space bar (the next mode), a cancel (the
// end) or another key.
class DrawingNodePicks final : public NodePicks {
public:
    explicit DrawingNodePicks(CadInputPort& input) : input_(input) {}
    // Another pick waiting refuses this one at once: the editor ends.
    PickEnd GetPoint(const std::string& prompt, cadengine::Point3& point) override {
        if (!input_.OKtoQuit()) return PickEnd::Cancelled;
        std::vector<double> p;
        // Took receives p by reference, so it sees the coordinates the pick writes, whatever order
        // the arguments are evaluated in.
        return Took(input_.getPoint(p, prompt), p, point);
    }
    PickEnd GetPointFrom(cadengine::Point3 base, const std::string& prompt,
                         cadengine::Point3& point) override {
        if (!input_.OKtoQuit()) return PickEnd::Cancelled;
        std::vector<double> from{base.x, base.y, base.z}, p;
        return Took(input_.getLine(from, p, prompt, kRubberFromBase, false), p, point);
    }

private:
    // Runs after the pick has returned, so the exit reason it reads belongs to that pick. A pick
    // that returns fewer than two coordinates is not taken as a point, and a missing level becomes
    // 0.
    PickEnd Took(bool picked, const std::vector<double>& p, cadengine::Point3& point) {
        if (picked && p.size() >= 2) {
            point = {p[0], p[1], p.size() > 2 ? p[2] : 0.0};
            return PickEnd::Picked;
        }
        switch (input_.getLastExitReason()) {
        case kExitReasonSpace:
            return PickEnd::SpaceBar;
        // The control gives this reason for a taken point as well, but a taken point has already
        // returned above, so here it means a cancel.
        case kExitReasonNone:
            return PickEnd::Cancelled;
        default:
            return PickEnd::Other;
        }
    }
    CadInputPort& input_;
};

// "polyedit [mode] [edits]".
void RunPolyEdit(CADctrl& cad, const std::string& argument) {
    CADDocument* vd = cad.GetVD();
    cadengine::Document* plan = vd ? vd->Engine() : nullptr;
    if (!plan) return Tell("No drawing to edit");
    PolyEditRun run;
    std::istringstream words(argument);
    std::string word;
    // With no words the defaults of PolyEditRun apply. "insert 3" starts in Insert Node and ends
    // after the third edit. The whole line is checked before the first pick, so a mistyped word
    // never interrupts an edit.
    if (words >> word) {
        run.mode = PolyEditModeNamed(word);
        if (run.mode < 0)
            RefuseInput("\"" + word + "\" is no mode of polyedit (move, insert, line, append, delete)",
                        kInputRefused, "polyedit");
        // Kept for the message, because the next read overwrites word.
        const std::string mode = word;
        if (words >> word)
            run.maxEdits = WholeNumberAbove0("polyedit " + mode + ": the number of edits", word);
        if (words >> word)
            RefuseInput("polyedit: \"" + word + "\" is a word too many", kInputRefused, "polyedit");
    }
    DrawingNodePicks picks(cad);
    const int edits = PolyEdit(*plan, picks, Tell, run);
    cad.Redraw();
    // Ending without an edit counts as a refusal, not as a command that succeeded.
    if (edits == 0) RefuseNothingGiven("No polyline node was edited; nothing changed");
    Tell("Polyline nodes edited: " + std::to_string(edits));
}

// The save dialog on screen when the panes have one; otherwise the program's
// chooser (headless: the next answer), whose typed name chooses the filter by
// its extension when it names exactly one.
SectionFileChooser ProgramChooser(const std::shared_ptr<SectionPanes>& panes) {
    std::weak_ptr<SectionPanes> weak = panes;
    return [weak](const std::string& filter, int& index) {
        // The panes' dialog is preferred. Once the panes are gone, or when they offer no dialog,
        // the shell is asked; without a shell the name is empty, which SaveSections treats as no
        // file chosen.
        if (auto p = weak.lock())
            if (SectionFileChooser dialog = p->FileDialog()) return dialog(filter, index);
        ShellServices* shell = App().pShell;
        const std::string chosen = shell ? shell->SelectFile(filter, false, "") : std::string();
        index = FilterIndexOfName(filter, chosen, index);
        return chosen;
    };
}

// Fills in the callbacks through which frmSections reaches the drawing, the file dialog and the
// panes. The lambdas keep a reference to cad, so the control must outlive the services.
void WireServices(SectionServices& services, CADctrl& cad, const std::shared_ptr<SectionPanes>& panes,
                  const std::shared_ptr<int>& exportFormat, const SectionFileChooser& choose) {
    services.projectDrawing = [&cad]() -> cadengine::Document* {
        CADDocument* vd = cad.GetVD();
        return vd ? vd->Engine() : nullptr;
    };
    services.redrawProject = [&cad] { cad.Redraw(); };
    // The filter index starts from the shared format, which xsectexport sets just before it
    // exports.
    services.exportFileDialog = [exportFormat, choose](const std::string& filter, int& index) {
        index = *exportFormat;
        return choose(filter, index);
    };
    services.showTextFile = [](const std::string& path) { Tell("Section volumes written to " + path); };
    if (!panes) return;
    // Weakly: the panes hold the sections window through its buttons.
    std::weak_ptr<SectionPanes> weak = panes;
    // Turns a function on the panes into a callback that passes its arguments on and does nothing
    // once the panes are gone. For flyCaption the caption string travels through args.
    auto with = [weak](auto call) {
        return [weak, call](auto... args) {
            if (auto p = weak.lock()) call(*p, args...);
        };
    };
    services.hideSectionsPane = with([](SectionPanes& p) { p.HidePane(); });
    services.hideSettingsWindow = with([](SectionPanes& p) { p.HideSettings(); });
    services.sectionShown = with([](SectionPanes& p) { p.Refresh(); });
    services.flyCaption = with([](SectionPanes& p, const std::string& caption) { p.SetFlyCaption(caption); });
    services.doEvents = with([](SectionPanes& p) { p.DoEvents(); });
    services.waitSeconds = with([](SectionPanes& p, double seconds) { p.WaitSeconds(seconds); });
}

} // namespace

void SectionViewButtons::Volumes() {
    RequireSections(sections_);
    // Volumes need iSectionMode 1, the mode that Feedback reports as cross sections.
    if (sections_.settings.iSectionMode != 1)
        throw CommandRefused(kInputRefused, "volumes are computed from cross sections (xsect2)",
                             "xsectvolumes");
    if (!sections_.btnVolumes_Click())
        throw CommandRefused(kInputRefused, "no volume report written", "xsectvolumes");
    // The report has been written by now, so this is a warning about its figures and not a
    // refusal.
    if (const int without = sections_.ListedWithoutAreas(); without > 0)
        Tell(std::to_string(without) + " of " + std::to_string(sections_.grdXSChainage.Rows() - 1) +
             " listed sections have no cut or fill areas (not drawn since the chainage list was built) "
             "and count as 0 in the volumes; show them (Fly, or Save with all sections) to count them");
}

void SectionViewButtons::Export(int format) {
    RequireSections(sections_);
    // Every value other than kExportPlanChainageLevel falls back to kExportChainageLevel, so a
    // caller that needs odd values refused must check first, as xsectexport does.
    exportFormat = format == kExportPlanChainageLevel ? kExportPlanChainageLevel : kExportChainageLevel;
    const ProfilesExport written = sections_.btnExport_Click();
    // The three outcomes are told apart in order: a failure, no file chosen, then a chosen file
    // with no points. The path is used in messages only after a file is known to have been chosen.
    if (written.failed) throw CommandRefused(kInputRefused, "no profiles exported", "xsectexport");
    if (!written.fileChosen)
        throw CommandRefused(kInputRefused, "no file chosen: no profiles exported", "xsectexport");
    if (written.points == 0)
        RefuseInput("No profile to export: no surface in use has a profile at the section on show; nothing "
                    "written to " +
                        written.path,
                    kInputRefused, "xsectexport");
    Tell("Profiles exported to " + written.path + ": " + std::to_string(written.points) + " points");
}

void SectionViewButtons::Save() {
    RequireSections(sections_);
    sections_.bKeepPlanMarks = true;
    SaveSections(sections_, choose_);
}

// The close comes last because AddSectionsToPlan gathers its drawing from the open sections.
void SectionViewButtons::AddToPlan() {
    if (!Usable(sections_)) return;
    sections_.bKeepPlanMarks = true;
    AddSectionsToPlan(cad_, sections_);
    sections_.btnClose_Click();
}

void SectionViewButtons::Fly() {
    if (!Usable(sections_)) return;
    // A fly-through from the end of the range starts again from the first section.
    const SectionScrollBar& scroll = sections_.navigation.scroll;
    // Read before the flight moves the view, for the report afterwards. With value 9 and max 10, 9
    // + 1 reaches the end, so the start is row 1; with value 4 it is the chainage on show.
    const double from =
        scroll.value + 1 >= scroll.max ? sections_.navigation.RowChainage(1) : sections_.settings.dChainage;
    // Redraws are a running count, so the difference after the flight is the number of sections
    // shown.
    const int before = sections_.redraws;
    sections_.navigation.btnFly_Click();
    // If bFlying is still set when the call returns, the flight has not ended and no summary is
    // given.
    if (!sections_.navigation.bFlying)
        Tell("Fly-through: " + std::to_string(sections_.redraws - before) + " sections shown from CH " +
             Qivutils::Format3DP(from + sections_.settings.dFalseCh) + " to CH " +
             Qivutils::Format3DP(sections_.settings.dChainage + sections_.settings.dFalseCh));
}

void SectionViewButtons::Close() {
    if (!sections_.bActive) return Tell("No sections are open");
    sections_.btnOK_Click();
    sections_.btnClose_Click();
    Tell("Sections closed");
}

// Both flags are stored even without usable sections; only the click handler is skipped then.
void SectionViewButtons::Sections(bool crossSections) {
    sections_.chkSections = crossSections ? 1 : 0;
    sections_.controls.chkShowChainages = crossSections;
    if (Usable(sections_)) sections_.chkShowChainages_Click();
}

// Builds the objects behind the commands and registers them. The table and cad are captured by
// reference and must outlive the commands, while the sections, library and buttons are shared
// pointers held by the lambdas.
std::shared_ptr<SectionViewButtons> RegisterSectionCommands(CommandKeywordTable& table, CADctrl& cad,
                                                            std::shared_ptr<SectionPanes> panes,
                                                            TesselHost* surface) {
    auto library = std::make_shared<TesselLibrary>();
    // Shared between the file dialog callback and the xsectexport command, so a typed format
    // reaches the dialog.
    auto exportFormat = std::make_shared<int>(kExportChainageLevel);
    const SectionFileChooser choose = ProgramChooser(panes);
    SectionServices services;
    WireServices(services, cad, panes, exportFormat, choose);
    services.surface = surface;
    // A missing project model is triangulated first, as "toolfulltri" does.
    services.fullTriangulation = [&table] {
        // Looked up when the triangulation is needed, so "toolfulltri" may be registered after
        // these commands. A missing, reserved or empty entry means nothing is run.
        const CommandEntry* entry = table.Find("toolfulltri");
        if (entry && !entry->reserved && entry->run) entry->run("");
    };
    auto sections = std::make_shared<frmSections>(std::move(services));
    // The buttons hold the sections window: it lives as long as they do.
    auto buttons = std::shared_ptr<SectionViewButtons>(new SectionViewButtons(cad, *sections, choose),
                                                       [sections](SectionViewButtons* b) { delete b; });
    auto run = [&cad, sections, library, panes](int mode) {
        // The library is tried only when neither the services nor the program has a surface. Its
        // host is stored in the services, so later runs skip this step; a failure is logged and
        // the command continues.
        if (!sections->Services().surface && !App().Tessel) {
            sections->Services().surface = library->Host();
            if (!sections->Services().surface) INIutils::WriteLog(library->Error());
        }
        doXsection(mode, cad, *sections, [&panes] {
            if (panes) panes->ShowPane();
        });
        // An exception from doXsection skips this, so the toggle and the view are refreshed only
        // after a successful set-up.
        if (panes) {
            panes->ShowSectionsToggle(sections->chkSections == 1);
            panes->Refresh();
        }
    };
    table.Register({"xsect", "toolxsect"}, [run](const std::string&) { run(1); });
    table.Register("lsect", [run](const std::string&) { run(0); });
    table.Register("xsect2", [run](const std::string&) { run(2); });

    // The sections view's buttons, typed.
    table.Register("xsectvolumes", [buttons](const std::string&) { buttons->Volumes(); });
    // "xsectexport [1|2]": the format of the profiles' text, "P,Ch,El" (1, the
    // default) or "P,E,N,Ch,El" (2); any other number is refused.
    table.Register("xsectexport", [buttons, exportFormat](const std::string& argument) {
        // Kept as a double until it has been checked, so "1.5" is refused instead of being cut
        // down to 1.
        const double format =
            vb::Trim(argument).empty() ? kExportChainageLevel : TypedNumber("Export format", argument);
        if (format != kExportChainageLevel && format != kExportPlanChainageLevel)
            RefuseInput("Export format: " + vb::Trim(argument) +
                            " is no format: 1 (P,Ch,El) or 2 (P,E,N,Ch,El); no profiles exported",
                        kInputRefused, "xsectexport");
        *exportFormat = static_cast<int>(format);
        buttons->Export(*exportFormat);
    });
    table.Register("xsectsave", [buttons](const std::string&) { buttons->Save(); });
    // Typed, the view's buttons fail without sections (the buttons themselves
    // are only on show with some).
    table.Register("xsectplan", [buttons](const std::string&) {
        RequireSections(buttons->Sections());
        buttons->AddToPlan();
    });
    table.Register("xsectfly", [buttons](const std::string&) {
        RequireSections(buttons->Sections());
        buttons->Fly();
    });
    table.Register("xsectclose", [buttons](const std::string&) {
        RequireOpenSections(buttons->Sections());
        buttons->Close();
    });
    table.Register("xsectsections", [buttons, panes](const std::string& argument) {
        frmSections& s = buttons->Sections();
        // Without an argument the command flips the current state: chkSections at 1 gives the long
        // section. With a number, 0 means the long section and anything else cross sections.
        const bool cross =
            vb::Trim(argument).empty() ? s.chkSections != 1 : TypedNumber("Cross sections", argument) != 0;
        RequireSections(s); // the toggle is set afresh by the next set-up
        buttons->Sections(cross);
        if (panes) panes->ShowSectionsToggle(cross);
        Tell(cross ? "Cross sections" : "Long section");
    });

    // Moving through the chainages.
    // A typed chainage or scroll value is read whole ("abc" or "12,5" is
    // refused naming it, never taken as 0 or 12).
    table.Register("xsectscroll", [sections](const std::string& argument) {
        const double scroll = TypedNumber("Scroll", vb::Trim(argument));
        RequireSections(*sections);
        // Goes through ClampedInt because a plain cast of a double outside the range of int is
        // undefined.
        sections->navigation.SetScrollValue(vb::ClampedInt(scroll));
        TellShown(*sections);
    });
    table.Register("xsectgoto", [sections](const std::string& argument) {
        const double chainage = TypedNumber("Chainage", vb::Trim(argument));
        RequireSections(*sections);
        if (!sections->navigation.GotoChainage(chainage))
            RefuseInput("Chainage \"" + argument + "\" is not in the chainage list", kInputRefused,
                        "xsectgoto");
        TellShown(*sections);
    });
    // Moves by whole rows of the chainage list and stops at its ends, so "next" on the last row
    // stays there. The clamp needs at least one listed chainage, since its lower bound is 1.
    auto step = [sections](int by) {
        RequireSections(*sections);
        SectionNavigation& navigation = sections->navigation;
        const int rows = sections->grdXSChainage.Rows() - 1;
        // With 0, 20 and 40 listed and 30 on show from row 2, "previous" gives by = 0 and goes to
        // 20; the next "previous" goes to row 1.
        int row = navigation.chainageRow;
        // Between two listed chainages the previous one is the current row itself.
        if (by < 0 && sections->settings.dChainage > navigation.RowChainage(row)) by = 0;
        navigation.grdXSChainage_RowColChange(std::clamp(row + by, 1, rows));
        TellShown(*sections);
    };
    table.Register("xsectnext", [step](const std::string&) { step(1); });
    table.Register("xsectprev", [step](const std::string&) { step(-1); });
    table.Register("xsectsettings", [panes](const std::string&) {
        if (panes)
            panes->ShowSettings();
        else
            Tell("The section settings window has no screen here");
    });

    // Undoable by its row, though it changes no data: an entry it withdraws.
    table.Register("toolsectionsfly", [panes](const std::string&) {
        // Without panes there is nothing to toggle, so the command only says so and does not fail.
        if (!panes) return Tell("The sections view has no screen here");
        Tell(panes->TogglePane() ? "Sections view shown" : "Sections view hidden");
    });
    table.Register("polyedit", [&cad](const std::string& argument) { RunPolyEdit(cad, argument); });
    // The table's commands hold the same object, so it stays alive even if the caller drops this
    // pointer.
    return buttons;
}

} // namespace vn::sections
