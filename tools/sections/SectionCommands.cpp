#include "SectionCommands.h"

#include "AppGlobals.h"
#include "BlockFiles.h"
#include "DrawingFiles.h"
#include "ProgramLog.h"
#include "QivFiles.h"
#include "QivFormat.h"
#include "SectionErrors.h"
#include "TesselLibrary.h"
#include "VbNumber.h"
#include "VnError.h"
#include "core/hosts/CADctrl.h"
#include "frmSections.h"
#include "survey/hosts/ShellServices.h"

#include <algorithm>
#include <memory>

namespace vn::sections {

namespace {

constexpr const char* kSectionLayer = "$XSECT";
constexpr long kRubberLine = 1;
constexpr const char* kPlanLayer = "CAD";

std::string AddSectionLine(CADctrl& cad, const std::vector<std::vector<double>>& points) {
    bool closed = false;
    return cad.CREATEpoly(points, kSectionLayer, 0, "", closed, "");
}

// The user draws the section line point by point; empty when fewer than two points.
std::string DrawSectionLine(CADctrl& cad) {
    CADUtility* input = cad.GetVDUtility();
    std::vector<std::vector<double>> points;
    std::vector<double> p;
    if (!input || !input->GetPoint("Select Start of Section Line", p)) return {};
    points.push_back(p);
    while (input->GetPointFrom(points.back(), "Select Next Point (Right Click to End)", p))
        points.push_back(p);
    return points.size() < 2 ? std::string() : AddSectionLine(cad, points);
}

void Feedback(const frmSections& sections) {
    ShellServices* shell = App().pShell;
    const int rows = sections.grdXSChainage.Rows() - 1;
    if (!shell || rows < 1) return;
    const double falseCh = sections.settings.dFalseCh;
    size_t profiles = 0;
    for (int r = 1; r < sections.grdXSSource.Rows(); ++r) {
        const std::string_view handles = sections.grdXSSource.TextView(r, 2);
        profiles += static_cast<size_t>(std::count(handles.begin(), handles.end(), ','));
    }
    shell->AddFeedBack(
        std::string(sections.settings.iSectionMode == 1 ? "Cross sections: " : "Long section: ") +
        std::to_string(rows) + " chainages " +
        Qivutils::Format3DP(sections.grdXSChainage.RowData(1).AsNumber() + falseCh) + " to " +
        Qivutils::Format3DP(sections.grdXSChainage.RowData(rows).AsNumber() + falseCh) + ", " +
        std::to_string(sections.grdXSSource.Rows() - 1) + " surfaces, " + std::to_string(profiles) +
        " profiles");
}

// Feedback of the sections' outputs; nothing without a shell.
void Tell(const std::string& text) {
    if (ShellServices* shell = App().pShell) shell->AddFeedBack(text);
}

bool Usable(const frmSections& sections) {
    if (sections.bActive && sections.bReady) return true;
    Tell("No sections are set up: run xsect, lsect or xsect2 first");
    return false;
}

} // namespace

void SaveSections(frmSections& sections) {
    GuardedEvent("btnSave_Click", [&] {
        const std::string file = sections.MakeIntoBlock(false);
        ShellServices* shell = App().pShell;
        const std::string target =
            shell ? shell->SelectFile("DXF Files (*.dxf)|*.dxf", false, "") : std::string();
        if (target.empty()) return;
        cadengine::ConvertDrawing(file, target);
        Tell("Sections saved to " + target);
    });
}

void AddSectionsToPlan(CADctrl& cad, frmSections& sections) {
    GuardedEvent("btnAddToPlan_Click", [&] {
        const std::string file = sections.MakeIntoBlock(true);
        CADDocument* vd = cad.GetVD();
        cadengine::Document* plan = vd ? vd->Engine() : nullptr;
        CADUtility* input = cad.GetVDUtility();
        std::vector<double> at;
        if (!plan || !input || !input->GetPoint("Insertion Point", at) || at.size() < 2) return;
        const std::string name = Qivutils::GetFileTitle(file);
        cadengine::LoadBlockFile(*plan, file, name);
        plan->EnsureLayer(kPlanLayer);
        auto insert = plan->NewEntity<cadengine::InsertEntity>();
        insert->blockName = name;
        insert->insertion = {at[0], at[1], 0};
        insert->layer = kPlanLayer;
        insert->colour = 0;
        plan->Explode(*plan->Add(std::move(insert)), true);
        cad.Redraw();
        Tell("Sections added to the plan from " + file);
    });
}

void doXsection(int mode, CADctrl& cad, frmSections& sections) {
    Guarded("doXsection", kErrDoXsection, [&] {
        std::string handle;
        bool ownLine = true;
        if (mode == 1) {
            std::vector<double> first, second;
            if (!cad.getLine(first, second, "Select Xsection Line", kRubberLine, true)) return;
            handle = AddSectionLine(cad, {first, second});
        } else {
            const std::string count = cad.GetSelectionInfo("COUNT");
            const std::string type = cad.GetSelectionInfo("TYPE");
            if (count.empty() || count == "0" || (type != "VDPOLYLINE" && type != "VDLINE")) {
                handle = DrawSectionLine(cad);
            } else {
                handle = cad.GetSelectionInfo("HANDLE");
                ownLine = false;
            }
        }
        if (handle.empty()) return;
        if (!sections.SetupBrelSections(handle, ownLine, mode == 2 ? 1 : 0)) return;
        sections.Start();
        if (mode == 2) sections.chkSections = 1;
        Feedback(sections);
    });
}

void RegisterSectionCommands(CommandKeywordTable& table, CADctrl& cad, TesselHost* surface) {
    auto library = std::make_shared<TesselLibrary>();
    SectionServices services;
    services.projectDrawing = [&cad]() -> cadengine::Document* {
        CADDocument* vd = cad.GetVD();
        return vd ? vd->Engine() : nullptr;
    };
    services.redrawProject = [&cad] { cad.Redraw(); };
    services.surface = surface;
    auto exportFormat = std::make_shared<int>(kExportChainageLevel);
    services.exportFileDialog = [exportFormat](const std::string& filter, int& index) {
        index = *exportFormat;
        ShellServices* shell = App().pShell;
        return shell ? shell->SelectFile(filter, false, "") : std::string();
    };
    services.showTextFile = [](const std::string& path) { Tell("Section volumes written to " + path); };
    auto sections = std::make_shared<frmSections>(std::move(services));
    auto run = [&cad, sections, library](int mode) {
        if (!sections->Services().surface && !App().Tessel) {
            sections->Services().surface = library->Host();
            if (!sections->Services().surface) INIutils::WriteLog(library->Error());
        }
        doXsection(mode, cad, *sections);
    };
    table.Register({"xsect", "toolxsect"}, UndoClass::Undoable, [run](const std::string&) { run(1); });
    table.Register("lsect", UndoClass::Undoable, [run](const std::string&) { run(0); });
    table.Register("xsect2", UndoClass::Undoable, [run](const std::string&) { run(2); });
    // The sections view's buttons, typed: "Volumes", "Export" ("xsectexport 2"
    // for P,E,N,Ch,El), "Save" and "Add To Plan".
    table.Register("xsectvolumes", UndoClass::NoUndo, [sections](const std::string&) {
        if (!Usable(*sections)) return;
        if (sections->settings.iSectionMode != 1)
            return Tell("Volumes are computed from cross sections (xsect2)");
        sections->btnVolumes_Click();
    });
    table.Register("xsectexport", UndoClass::NoUndo, [sections, exportFormat](const std::string& argument) {
        if (!Usable(*sections)) return;
        *exportFormat =
            vb::Val(argument) == kExportPlanChainageLevel ? kExportPlanChainageLevel : kExportChainageLevel;
        sections->btnExport_Click();
    });
    table.Register("xsectsave", UndoClass::NoUndo, [sections](const std::string&) {
        if (Usable(*sections)) SaveSections(*sections);
    });
    table.Register("xsectplan", UndoClass::Undoable, [&cad, sections](const std::string&) {
        if (Usable(*sections)) AddSectionsToPlan(cad, *sections);
    });
}

} // namespace vn::sections
