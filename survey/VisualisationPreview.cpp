// The preview of a feature: one shot (a point feature) or two (a feature with a
// line item) are added to the raw grid, built into features and drawn by the
// real generation; what was drawn moves into the preview drawing, and the
// grids are read back from the copies saved first. Undo recording of the
// survey grids is off meanwhile, so the preview leaves no undo step behind.
#include "VisualisationEditor.h"

#include "LibraryEditor.h"
#include "LibraryStyles.h"
#include "core/AppGlobals.h"
#include "core/ProjectFileNames.h"
#include "core/QivPoints.h"
#include "core/VnError.h"
#include "core/hosts/CadEntitiesPort.h"
#include "frmGrids.h"
#include "frmLib.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/DocumentCopy.h"
#include "platform/cadengine/Entity.h"
#include "survey/hosts/DrawingGeneration.h"

#include <filesystem>

namespace {

constexpr const char* kStringIdentifier = "#91919"; // the shots form one string
const Qivutils::pt3d kFirstShot{1000, 1000, 50}, kSecondShot{1005, 1005, 50};

cadengine::Document* ProjectDrawing() {
    CadEntitiesPort* cad = vn::App().CadEntities();
    CADDocument* document = cad ? cad->GetVD() : nullptr;
    return document ? document->Engine() : nullptr;
}

// The project's grids saved aside and read back, whatever happens between.
// The depends grid is kept under a name of its own: the saved one holds the
// library editor's copy from when it opened, which Cancel restores.
class GridsAside {
public:
    explicit GridsAside(frmGrids& grids) : grids_(grids) {
        const std::string& work = vn::App().strWorkFolder;
        paths_[0] = work + "/" + vn::project::kRawGridFile;
        paths_[1] = work + "/" + vn::project::kFeatureGridFile;
        paths_[2] = work + "/PREVIEW-DEPENDS.GRD";
        for (int i = 0; i < 3; ++i) {
            grid(i).SaveGrid(paths_[i]);
            undo_[i] = grid(i).History().IsUndoEnabled();
            grid(i).History().SetIsUndoEnabled(false);
        }
    }
    ~GridsAside() {
        for (int i = 0; i < 3; ++i) {
            grid(i).LoadGrid(paths_[i]);
            grid(i).History().SetIsUndoEnabled(undo_[i]);
        }
        std::error_code ignored;
        std::filesystem::remove(paths_[2], ignored);
        grids_.SetFieldorder();
    }

private:
    OrlithGrid& grid(int i) {
        return i == 0 ? grids_.gridRAW : i == 1 ? grids_.gridFeat : grids_.gridDepends;
    }
    frmGrids& grids_;
    std::string paths_[3];
    bool undo_[3] = {};
};

// Every entity added to the project drawing since `count` moves into the
// preview; a block insert goes as its exploded parts.
void MoveNewEntities(cadengine::Document& project, cadengine::Document& preview, std::size_t count) {
    cadengine::EntityList& model = project.Model().entities;
    std::vector<cadengine::Entity*> added;
    for (std::size_t i = count; i < model.Count(); ++i) added.push_back(model.Item(i));
    std::vector<const cadengine::Entity*> moving;
    for (cadengine::Entity* e : added) {
        if (e->Kind() != cadengine::EntityKind::Insert) {
            moving.push_back(e);
            continue;
        }
        for (cadengine::Entity* part : project.Explode(*e, true)) moving.push_back(part);
    }
    cadengine::DocumentCopy(preview, project).Entities(moving);
    for (const cadengine::Entity* e : moving) project.Delete(const_cast<cadengine::Entity*>(e));
}

} // namespace

bool VisualisationEditor::btnPreview_Click() {
    return vn::GuardedEvent("btnPreview_Click", [&] { preview(); });
}

void VisualisationEditor::preview() {
    frmLib& lib = editor_.Library();
    frmGrids& grids = editor_.Grids();
    cadengine::Document& sample = editor_.Preview();
    sample.New();
    cadengine::Document* project = ProjectDrawing();
    if (project) sample.Model().backgroundColour = project->ActiveLayout().backgroundColour;
    const int libraryRow = lib.CurrentRow();
    if (libraryRow < 1 || libraryRow + 1 >= lib.gridLib.Rows()) return;
    bool hasLine = false;
    for (int r = 1; r < lib.gridVis.Rows(); ++r)
        hasLine = hasLine || lib.gridVis.TextView(r, 0) == LibraryStyles::kLineItem;
    std::string code = lib.gridLib.TextMatrix(libraryRow + 1, LibName);
    if (hasLine) code += kStringIdentifier;
    {
        GridsAside aside(grids);
        OrlithGrid& raw = grids.gridRAW;
        const int idCol = grids.rcol("5", true), xyzCol = grids.rcol("373839", true),
                  codeCol = grids.rcol("4", true);
        const int data = raw.Rows();
        raw.AddItem("");
        raw.SetTextMatrix(data, 0, kKindData);
        raw.SetRowOutlineLevel(data, 1);
        raw.SetIsSubTotal(data, true);
        const Qivutils::pt3d shots[] = {kFirstShot, kSecondShot};
        for (int i = 0; i < (hasLine ? 2 : 1); ++i) {
            const int row = raw.Rows();
            raw.AddItem("");
            raw.SetTextMatrix(row, idCol, std::to_string(i + 1));
            raw.SetTextMatrix(row, xyzCol, Qivutils::Pt3DToCSV(shots[i]));
            raw.SetTextMatrix(row, codeCol, code);
            raw.SetRowOutlineLevel(row, 0);
        }
        raw.Select_(data, 0, raw.Rows() - 1, raw.Cols() - 1);
        for (int row = data; row < raw.Rows(); ++row) raw.SetIsSelected(row, true);
        const std::size_t count = project ? project->Model().entities.Count() : 0;
        grids.CreateFeatureGrid(false);
        grids.Selection().MatchRawGridSelectionInFeatGrid();
        if (DrawingGeneration* drawing = grids.Drawing()) drawing->CreateDrawing(false);
        if (project) MoveNewEntities(*project, sample, count);
    }
    lib.MakeCurrent(libraryRow);
}
