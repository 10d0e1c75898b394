#include "DrawingEditCommands.h"

#include "AppGlobals.h"
#include "CADctrlWidget.h"
#include "InputBox.h"
#include "Messages.h"
#include "QivFiles.h"
#include "QivText.h"
#include "VbNumber.h"

namespace cad {

namespace {

using vn::UndoClass;
using Handler = std::function<void(const std::string&)>;

const char* const kConstructionLayer = "$CONSTRUCTION";
constexpr double kDefaultTileSize = 500.0;

// A keyword that another subsystem registered already keeps its handler.
void RegisterIfFree(vn::CommandKeywordTable& table, const char* keyword, Handler run) {
    const vn::CommandEntry* entry = table.Find(keyword);
    if (entry && !entry->reserved) return;
    table.Register(keyword, UndoClass::Undoable, std::move(run));
}

// Trim or extend: the boundary is the selection; each pick edits until one is cancelled.
void RepeatEdit(CADctrlWidget& cad, const char* noBoundary, const char* prompt,
                std::int32_t (CADctrlWidget::*edit)(const std::vector<double>&)) {
    const cadengine::SelectionSet* click = cad.Drawing().FindSelectionSet("Click");
    if (!click || click->Count() == 0) {
        VN5::ShowMessage(noBoundary);
        return;
    }
    for (std::vector<double> p{0, 0, 0}; cad.getPoint(p, prompt);) (cad.*edit)(p);
    cad.Redraw();
}

void ExplodeSelection(CADctrlWidget& cad) {
    if (cad.Click().Count() == 0) {
        if (VN5::ShowMessage("Explode ALL Drawing", vb::YesNo) != vb::Yes) return;
        cad.doSelect("ALLBARTEXT", "");
    }
    cad.doSelectionFunction(3, "");
    cad.ResetAllGrips();
    cad.Redraw();
}

void ConstructionPoint(CADctrlWidget& cad, const std::vector<double>& p) {
    cad.CREATEpoint(p, kConstructionLayer, 0);
    cad.Redraw();
}

void IntersectionPoint(CADctrlWidget& cad) {
    std::vector<double> first{0, 0, 0}, second{0, 0, 0};
    const std::string a = cad.gethandleFromPick("Line 1", first);
    if (a.empty()) return;
    const std::string b = cad.gethandleFromPick("Line 2", second);
    if (b.empty()) return;
    if (cad.doIntersectionConstruction(a, b, second)) ConstructionPoint(cad, second);
}

void ExtensionPoint(CADctrlWidget& cad) {
    std::vector<double> pick{0, 0, 0};
    const std::string handle = cad.gethandleFromPick("Line 1", pick);
    if (handle.empty()) return;
    std::string reply;
    reply = VN5::myInputBox("Extend By", reply, true);
    if (reply.empty()) return;
    if (cad.doExtendConstruction(handle, vb::Val(reply), pick)) ConstructionPoint(cad, pick);
}

// "splitdwg name[,size]": nothing without a name; tiles of 500 without a size.
void Split(CADctrlWidget& cad, const std::string& argument) {
    std::string name = Qivutils::GetCommaField(0, argument);
    if (name.empty()) return;
    const std::string size = Qivutils::GetCommaField(1, argument);
    cad.Files().SplitDWG(name, size.empty() ? kDefaultTileSize : vb::Val(size));
}

void WriteSelection(CADctrlWidget& cad, const std::string& file) {
    cad.WritePart("CARVE" + Qivutils::GetFileTitle(file), 0, 0, file);
    cad.doSelectionFunction(12, "");
}

void RegisterEdits(vn::CommandKeywordTable& table, CADctrlWidget& cad) {
    RegisterIfFree(table, "trimto", [&cad](const std::string&) {
        RepeatEdit(cad, "Select Trim Line first", "Select Entity To Trim (Click Portion to Remove)",
                   &CADctrlWidget::TrimEnts);
    });
    RegisterIfFree(table, "extendto", [&cad](const std::string&) {
        RepeatEdit(cad, "Select 'Extend To' Line first", "Select Entity To Extend (Click End to Extend)",
                   &CADctrlWidget::ExtendEnts);
    });
    RegisterIfFree(table, "cadexplode", [&cad](const std::string&) { ExplodeSelection(cad); });
    RegisterIfFree(table, "cadexplodesyms", [&cad](const std::string&) {
        cad.doSelect("ENTTYPES", ",INSERT,");
        cad.Redraw();
        cad.doSelectionFunction(3, "");
    });
    RegisterIfFree(table, "parfig", [&cad](const std::string&) { cad.Edits().AddPfig(); });
    RegisterIfFree(table, "autojoin", [&cad](const std::string&) { cad.Edits().JoinAllTouchingLines(""); });
    RegisterIfFree(table, "seljoin",
                   [&cad](const std::string&) { cad.Edits().JoinAllTouchingLines("SELECT"); });
    RegisterIfFree(table, "pfill", [&cad](const std::string&) { cad.Edits().PolyFiller(); });
    RegisterIfFree(table, "damage", [&cad](const std::string&) { cad.Edits().Damage(); });
    RegisterIfFree(table, "to2d", [](const std::string&) {}); // kept for old scripts: it changes nothing
    RegisterIfFree(table, "conint", [&cad](const std::string&) { IntersectionPoint(cad); });
    RegisterIfFree(table, "conex", [&cad](const std::string&) { ExtensionPoint(cad); });
    RegisterIfFree(table, "cadfindint", [&cad](const std::string&) { cad.Edits().FindAllIntersects(); });
}

void RegisterFiles(vn::CommandKeywordTable& table, CADctrlWidget& cad) {
    RegisterIfFree(table, "todxf", [&cad](const std::string& file) {
        if (Qivutils::FileHasData(file)) cad.Files().ToDxf12(file);
    });
    RegisterIfFree(table, "qex", [&cad](const std::string&) {
        if (vn::App().strProjectFile.empty())
            VN5::ShowMessage("The project has no file yet: save it first, the export goes beside it");
        else
            cad.Files().QuickExport(vn::App().strProjectFile);
    });
    RegisterIfFree(table, "list", [&cad](const std::string&) { cad.Files().ListEntities(); });
    RegisterIfFree(table, "splitdwg", [&cad](const std::string& argument) { Split(cad, argument); });
    RegisterIfFree(table, "write", [&cad](const std::string& file) {
        cad.WritePart(Qivutils::GetFileTitle(file), 0, 0, file);
    });
    RegisterIfFree(table, "writesel", [&cad](const std::string& file) { WriteSelection(cad, file); });
}

} // namespace

void RegisterDrawingEditCommands(vn::CommandKeywordTable& table, CADctrlWidget& control) {
    RegisterEdits(table, control);
    RegisterFiles(table, control);
}

} // namespace cad
