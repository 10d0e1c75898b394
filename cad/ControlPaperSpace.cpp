#include "ControlPaperSpace.h"
#include "MemberLog.h"
#include "PaperSpace.h"
#include "PointInput.h"
#include "TitleBlocks.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/ProgramLog.h"
#include "core/ProjectArchive.h"
#include "core/ProjectFileNames.h"
#include "core/QivFiles.h"
#include "core/SettingsStore.h"
#include "core/VbNumber.h"
#include "platform/cadengine/DocumentCopy.h"
#include "platform/cadengine/DrawingFiles.h"

#include <cmath>
#include <filesystem>

namespace cad {

using cadengine::Point3;

namespace {

constexpr double kDefaultOverlap = 10.0; // per cent, when the window gives none

bool IsNonEmptyFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && std::filesystem::file_size(path, error) > 0;
}

// A layout name no layout has yet: the name, or the name with " (n)" added.
std::string UniqueLayoutName(const cadengine::Document& doc, const std::string& wanted) {
    const std::string base = wanted.empty() ? std::string("Layout") : wanted;
    const auto taken = [&](const std::string& name) {
        for (const auto& layout : doc.Tables().Layouts())
            if (vb::EqualsNoCase(layout->name, name)) return true;
        return false;
    };
    std::string name = base;
    for (int n = 1; taken(name); ++n) name = base + " (" + std::to_string(n) + ")";
    return name;
}

TemplateContext ProjectContext() {
    TemplateContext context;
    context.job = Qivutils::GetFileTitle(vn::App().strProjectFile);
    context.userVariable = [](const std::string& name) { return VN5::VN5GetINI("USERVARS", name); };
    return context;
}

} // namespace

// ---- switching ----

bool ControlPaperSpace::goPaper(bool& paper, std::string& layoutName) {
    cadengine::Document& doc = drawing_;
    Trace("GOpaper START");
    doc.Tables().SetActiveLayout("Model");
    if (paper) {
        if (autoSave) autoSave();
        ResetTBOutlineWeights(doc);
        Trace("reset wghts");
        if (PaperLayoutNames(doc).empty()) return false;
        const bool given = !layoutName.empty();
        const bool changed = !vb::EqualsNoCase(layoutName, lastLayoutName_);
        if (layoutName.empty()) layoutName = lastLayoutName_;
        if (!layoutName.empty() && PaperLayout(doc, layoutName)) doc.Tables().SetActiveLayout(layoutName);
        if (!InPaperSpace()) doc.Tables().SetActiveLayout(PaperLayoutNames(doc).front());
        cadengine::Layout& layout = doc.ActiveLayout();
        lastLayoutName_ = layoutName = layout.name;
        Trace("switched to " + layout.name);
        if (layout.viewHeight == 0.0) Screen().ZoomExtents();
        Trace("zoomed over");
        if (UpdateUserVars(layout.name).rfind("True", 0) == 0 && !userVariablesVisible) ShowUserVariables();
        Trace("uservars done");
        if (cadengine::Layer* outline =
                doc.Layers().Find(std::string(kOutlineLayerPrefix) + "-" + layout.name))
            outline->lineWeight = 30;
        Trace("layout highlighted");
        FreezeOutlineLayers(doc, layout, std::string(kOutlineLayerPrefix) + "-" + layout.name);
        Trace("other TB layers froze");
        if (changed && given) RotateSheetAligned(doc, layout, SheetAlignedItems(doc));
    } else {
        Trace("layout set to nothing");
    }
    Trace("nearly done");
    views_.Redraw();
    Trace("redrawn");
    if (paperToolChanged) paperToolChanged(paper);
    Trace("tool updated");
    return true;
}

std::string ControlPaperSpace::UpdateUserVars(const std::string& layoutName) {
    cadengine::Document& doc = drawing_;
    cadengine::Layout* layout = PaperLayout(doc, layoutName);
    if (!layout) {
        const std::vector<std::string> names = PaperLayoutNames(doc);
        if (names.empty()) return "False";
        layout = PaperLayout(doc, names.front());
    }
    return cad::UpdateUserVars(doc, *layout, ProjectContext());
}

void ControlPaperSpace::ShowUserVariables() {
    if (showUserVariables) return showUserVariables();
    steps_.runUserVariablesWindow();
}

void ControlPaperSpace::AddAllLayoutsToDropdown() {
    if (!addPaperSpaceDropDown) return;
    for (const std::string& name : PaperLayoutNames(drawing_)) addPaperSpaceDropDown(name);
}

// ---- title-block placement ----

bool ControlPaperSpace::AddTitleBlock() {
    if (InPaperSpace()) {
        VN5::ShowMessage("Already in Paper Space");
        return false;
    }
    std::unique_ptr<TitleBlockDialog> dialog = openTitleBlockDialog ? openTitleBlockDialog() : nullptr;
    if (!dialog) {
        Log("AddTitleBlock", "no title-block window to choose a sheet with");
        return false;
    }
    dialog->interrupt = [this](const std::string& reason) { input_.InteruptGetPoint(reason); };
    TitleBlockExtents = views_.GetExtentsString();
    double scale = printScale_;
    std::string firstLayout;
    const bool placed = PlaceTitleBlockSheets(*dialog, scale, firstLayout);
    dialog->interrupt = nullptr;
    dialog->Close();
    Shape().kind = kDynamicNone;
    return placed;
}

// The placement loop: load the chosen sheet, let the user place it (a change
// in the window ends the pick and loads again), make one layout per sheet.
bool ControlPaperSpace::PlaceTitleBlockSheets(TitleBlockDialog& dialog, double& scale,
                                              std::string& firstLayout) {
    for (;;) {
        dialog.Start(scale);
        const std::string archive = dialog.TitleBlockFile();
        if (archive.empty() || !IsNonEmptyFile(archive)) return false;
        const std::string drawing = VN5::ExtractLinkedFile(archive, vn::project::kDrawingFile, true);
        if (drawing.empty()) return false;
        try {
            cadengine::OpenDrawing(scratch_, drawing);
        } catch (const std::exception& error) {
            VN5::ShowMessage(error.what());
            return false;
        }
        if (!steps_.setupDynamic(kDynamicTitleFrame, "")) return false;
        Shape().scale = scale, Shape().rotation = 0.0;
        double overlap = dialog.Overlap() > 0 ? dialog.Overlap() : kDefaultOverlap;
        const bool array = dialog.isValidMatrix();
        if (array) DuplicateDynamicShape(Shape(), dialog.ArrayText(), overlap);
        std::vector<double> pick;
        if (!input_.getPoint(pick, "Position Block @ 1:" + vb::FormatFixed(scale, 0))) {
            const std::int16_t reason = input_.getLastExitReason();
            if (reason != kExitSpace && reason != kExitReloadTitle) return false;
            scale = steps_.rescale(Shape().scale);
            continue;
        }
        scale = Shape().scale;
        const Point3 at{pick[0], pick[1], 0.0};
        const std::string folder = Qivutils::GetFolder(drawing);
        std::vector<Point3> places{at};
        if (array) {
            places.clear();
            const std::vector<Point3> frame = Shape().Placed(0, 0, 0, false);
            const FrameShape sheet{std::hypot(frame[1].x - frame[0].x, frame[1].y - frame[0].y) / scale,
                                   std::hypot(frame[2].x - frame[1].x, frame[2].y - frame[1].y) / scale,
                                   scale, Shape().rotation};
            for (int n = 0;; ++n) {
                const Point3 p = ModifyInsertion(at, n, dialog.ArrayText(), dialog.Overlap(), sheet);
                if (p.x == -1.0) break;
                places.push_back(p);
            }
        }
        for (const Point3& p : places) {
            const std::string name = PlaceOneSheet(dialog, p, scale, folder, archive);
            if (array)
                RotateSheetAligned(drawing_, *PaperLayout(drawing_, name), SheetAlignedItems(drawing_));
            if (firstLayout.empty()) firstLayout = name;
        }
        for (const std::string& name : PaperLayoutNames(drawing_))
            FreezeOutlineLayers(drawing_, *PaperLayout(drawing_, name), "");
        bool paper = true;
        std::string layout = firstLayout;
        goPaper(paper, layout);
        if (!array || dialog.Single()) return true;
        bool back = false;
        std::string none;
        goPaper(back, none); // the next sheet is placed in model space
        firstLayout.clear();
    }
}

// One sheet: its layout with the title block merged in, the outline in the
// model on the layout's outline layer, the viewports looking at it.
std::string ControlPaperSpace::PlaceOneSheet(TitleBlockDialog& dialog, Point3 at, double scale,
                                             const std::string& folder, const std::string& archive) {
    cadengine::Document& doc = drawing_;
    std::string name = UniqueLayoutName(doc, dialog.LayoutName());
    if (addPaperSpaceDropDown) addPaperSpaceDropDown(name);
    cadengine::Layout& layout = doc.Tables().AddLayout(name);
    layout.backgroundColour = 255;
    cadengine::DocumentCopy copy(doc, scratch_);
    copy.AllTables();
    std::vector<const cadengine::Entity*> entities;
    for (const auto& e : scratch_.ActiveLayout().entities) entities.push_back(e.get());
    copy.Entities(entities, &layout.entities);

    auto outline = std::make_unique<cadengine::PolylineEntity>();
    for (Point3 p : Shape().Placed(0, at.x, at.y, false)) outline->vertices.push_back({{p.x, p.y, 0.0}, 0.0});
    if (outline->vertices.size() > 1) outline->vertices.pop_back(); // the closing point
    outline->SetClosed(true);
    outline->layer = entities_.Layers().SafeLayer(std::string(kOutlineLayerPrefix) + "-" + name);
    outline->tag = name;
    const cadengine::Handle handle = doc.Add(std::move(outline), &doc.Model().entities)->GetHandle();

    const double rotation = Shape().rotation;
    SetViewPortWindows(doc, layout, at, scale, rotation, handle, doc.ExtentsOf(doc.Model()));
    BackRotateNorthPoint(doc, layout, rotation);
    for (const auto& e : layout.entities)
        if (auto* image = cadengine::As<cadengine::ImageEntity>(e.get())) {
            const std::string file = Qivutils::GetFileName(image->fileName);
            VN5::ExtractLinkedFile(archive, file, false);
            doc.EditAs<cadengine::ImageEntity>(*image, [&](auto& i) { i.fileName = folder + "/" + file; });
        }
    return name;
}

} // namespace cad
