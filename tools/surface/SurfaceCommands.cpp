#include "SurfaceCommands.h"

#include "ModelTriangles.h"
#include "ProjectModel.h"
#include "SurfaceErrors.h"
#include "SurfaceFiles.h"
#include "core/AppGlobals.h"
#include "core/CommandWords.h"
#include "core/Messages.h"
#include "core/QivFiles.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/hosts/CadViewsPort.h"
#include "frmDTMgrid.h"

namespace vn::surface {

namespace {

using Tools = std::shared_ptr<SurfaceModelTools>;

void RegisterTriangulation(CommandKeywordTable& table, const Tools& tools) {
    table.Register("tri", [tools](const std::string&) {
        bool full = false, ask = true;
        tools->FullTriangulation(full, ask);
    });
    table.Register("toolfulltri", [tools](const std::string&) {
        bool full = true, ask = true;
        tools->FullTriangulation(full, ask);
    });
    // The triangles shown or hidden: the undo list stays (a model made where
    // there was none is no change an undo takes back).
    table.Register("tooltri", [tools](const std::string&) { tools->ToggleTriangles(); });
    table.Register("tooldeltri", [tools](const std::string&) {
        if (!HasData(Model().strModelFile) && !HasData(Qivutils::ResolveFileName(WorkFile("SURFACE2.TRI"))))
            RefuseNothingGiven("There is no surface model to remove; nothing was removed");
        tools->RemoveTriangiulation(3);
    });
}

// A triangle edit works on the model there is: with none it is refused (it
// makes no model itself), before a pick is asked or the control is called.
CommandHandler OnModel(std::function<void()> edit) {
    return [edit = std::move(edit)](const std::string&) {
        if (!HasData(App().strSurfaceFile))
            RefuseInput("There is no surface model yet: triangulate first (tri)", kInputRefused, "triangles");
        edit();
    };
}

void RegisterTriangleEdits(CommandKeywordTable& table, const Tools& tools) {
    table.Register("trieach", OnModel([tools] { tools->SelectEachLoop(); }));
    table.Register("triline", OnModel([tools] { tools->SelectLineLoop(); }));
    table.Register("tripoly", OnModel([tools] { tools->SelectPolygonLoop(); }));
    table.Register("triflip", OnModel([tools] { tools->FlipTriangleLoop(); }));
    table.Register("triinvert", OnModel([tools] { tools->SelectTriangles(4); }));
    // Clearing a selection asks nothing of the model: it also clears the survey's.
    table.Register("triclear", [tools](const std::string&) { tools->ClearTriangleSelection(); });
    table.Register("trikeep", OnModel([tools] { tools->KeepSelected(); }));
    table.Register("triassign", OnModel([tools] { tools->AssignMaterial(); }));
    const std::pair<const char*, int> properties[] = {
        {"trihide", 1}, {"trishow", 2}, {"tristraight", 3}, {"trismooth", 4}};
    for (const auto& [keyword, code] : properties)
        table.Register(keyword, OnModel([tools, code = code] { tools->SetPickedTrianglesProperty(code); }));
}

void RegisterBoundaries(CommandKeywordTable& table, const Tools& tools) {
    table.Register("getbnd", [tools](const std::string&) { tools->ExtractBoundary(); });
    table.Register("selbnd", [tools](const std::string&) { tools->ExtractBoundaryFromPolygon(); });
    table.Register("drawbnd", [tools](const std::string&) { tools->DrawBoundary(1); });
    table.Register("drawbnd2", [tools](const std::string&) { tools->DrawBoundary(2); });
    table.Register("selvn5", [tools](const std::string&) { tools->ExtractBoundaryLinkedFile(); });
}

void RegisterVolumes(CommandKeywordTable& table, const Tools& tools) {
    // A word typed after a volume keyword answers its question; the words are
    // read whole before the model is made or touched.
    table.Register("vol", [tools](const std::string& argument) {
        tools->VolumToDatum(ArgumentNumber("Datum Level", argument));
    });
    // "ndatum [tolerance] [feature]": "feature" also presses the report
    // window's "Create as Feature".
    table.Register("ndatum", [tools](const std::string& argument) {
        std::optional<double> tolerance;
        bool feature = false;
        for (const std::string& word : Qivutils::ArgumentWords(argument)) {
            if (vb::EqualsNoCase(word, "feature"))
                feature = true;
            else if (!tolerance)
                tolerance = TypedNumber("Tolerance", word);
            else
                RefuseInput("ndatum: \"" + word + "\" is neither a tolerance nor \"feature\"");
        }
        if (tools->NeutralDatum(tolerance) && feature) tools->CreateDatumFeature();
    });
    table.Register({"ivol", "toolivol"}, [tools](const std::string&) { tools->ISOVolume(); });
    table.Register("hvol", [tools](const std::string&) { tools->SpoilHeapLoop(); });
    table.Register("setbulk", [tools](const std::string& argument) {
        tools->SetBulkFactor(ArgumentNumber("Bulk Factor", argument));
    });
}

void RegisterLabels(CommandKeywordTable& table, const Tools& tools) {
    table.Register({"canno", "annocont"}, [tools](const std::string&) { tools->doContourAnno(); });
    table.Register({"redocontanno", "updatecontourlabels"}, [tools](const std::string&) {
        if (tools->RelabelContours() == 0)
            RefuseNothingGiven("The drawing has no contour label lines; no contour was labelled");
    });
    table.Register("tadpole", [tools](const std::string&) { tools->GetTadpolePoints(); });
    table.Register("xbls", [tools](const std::string&) { tools->ToggleXBLS(); });
    table.Register("contanno", [tools](const std::string&) { tools->ToggleContourAnno(); });
    table.Register("toolcontanno", [tools](const std::string&) { tools->ToggleContourAnno(); });
}

std::string ValueOf(const std::string& word, const char* key) {
    const std::string prefix = std::string(key) + "=";
    return word.rfind(prefix, 0) == 0 ? word.substr(prefix.size()) : std::string();
}

} // namespace

std::vector<double> MainModelLevels(double x0, double y0, double dx, double dy, int nx, int ny) {
    return ModelLevelGrid(App().strSurfaceFile, x0, y0, dx, dy, nx, ny);
}

namespace {

// A typed figure of "dtmgrid" is taken only when wholly a number above 0:
// the box's own defaults (10 for an empty box or 0) are the window's, never a
// stand-in for what was typed.
void TypedBox(std::string& box, const std::string& value, const char* key, bool pair) {
    if (const std::string fault = frmDTMgrid::BoxFault(value, pair); !fault.empty())
        RefuseInput("dtmgrid: the " + std::string(key) + " " + fault + "; nothing was written",
                    kErrDTMGridWords, "dtmgrid");
    box = value;
}

} // namespace

int RunGridWords(frmDTMgrid& grid, const std::string& words, SurfaceModelTools& tools) {
    for (const std::string& word : Qivutils::ArgumentWords(words)) {
        if (std::string v = ValueOf(word, "interval"); !v.empty()) {
            TypedBox(grid.txtInterval, v, "interval", true);
            grid.Recalc(1);
        } else if (std::string p = ValueOf(word, "points"); !p.empty()) {
            TypedBox(grid.txtNumPoints, p, "points", true);
            grid.Recalc(2);
        } else if (std::string t = ValueOf(word, "total"); !t.empty()) {
            TypedBox(grid.txtTotPoints, t, "total", false);
            grid.Recalc(3);
        } else if (std::string f = ValueOf(word, "file"); !f.empty()) {
            grid.txtFileSaveAs = Qivutils::PathArgument(f);
        } else {
            RefuseInput("dtmgrid: unknown word " + word, kErrDTMGridWords, "dtmgrid");
        }
    }
    if (const std::string fault = grid.ShapeFault(); !fault.empty())
        RefuseInput("dtmgrid: the interval " + fault + "; nothing was written", kErrDTMGridWords, "dtmgrid");
    tools.Feedback("Model shape " + grid.lblShape + ": interval " + grid.txtInterval + ", points " +
                   grid.txtNumPoints + ", total " + grid.txtTotPoints);
    double llx = 0, lly = 0, urx = 0, ury = 0;
    tools.Views().GETEXTENTS(llx, lly, urx, ury);
    const int written = grid.Generate(llx, lly, urx, ury, MainModelLevels);
    // Typed, no second program is started: the window's question is not asked.
    tools.Feedback(std::to_string(written) + " exported to " + grid.txtFileSaveAs);
    return written;
}

std::shared_ptr<SurfaceModelTools> RegisterSurfaceCommands(CommandKeywordTable& table, SurfaceHosts hosts,
                                                           SurfaceWindows windows) {
    auto tools = std::make_shared<SurfaceModelTools>(std::move(hosts));
    RegisterTriangulation(table, tools);
    RegisterTriangleEdits(table, tools);
    RegisterBoundaries(table, tools);
    RegisterVolumes(table, tools);
    RegisterLabels(table, tools);
    RegisterDisplayCommands(table, tools, windows.triOpts);
    RegisterBatterCommands(table, tools, windows.batters);
    table.Register("dtmgrid", [tools, gridWindow = windows.grid](const std::string& words) {
        auto grid = std::make_shared<frmDTMgrid>();
        grid->Load(tools->Views().GetExtentsString(), App().strProjectFile);
        if (gridWindow) return gridWindow(grid, *tools);
        RunGridWords(*grid, words, *tools);
    });
    return tools;
}

} // namespace vn::surface
