// The shared pieces of the surface commands and the triangulation.
#include "SurfaceModelTools.h"

#include "ModelTriangles.h"
#include "ProjectModel.h"

#include "BreaklineReport.h"
#include "SurfaceErrors.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/ProgressSteps.h"
#include "core/QivFiles.h"
#include "core/QivFormat.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/hosts/CADctrl.h"
#include "core/hosts/ShellServices.h"
#include "tessel/Tessel.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace vn::surface {

CADctrl& SurfaceModelTools::Cad() {
    if (!hosts_.cad) Raise(kErrFullTriangulation, "No drawing is open");
    return *hosts_.cad;
}

CadEntitiesPort& SurfaceModelTools::Entities() {
    return Cad();
}

CadInputPort& SurfaceModelTools::Input() {
    return Cad();
}

CadViewsPort& SurfaceModelTools::Views() {
    return Cad().Views();
}

TESSELLib::_DTessel& SurfaceModelTools::Surface() {
    TESSELLib::_DTessel* control = hosts_.surface ? hosts_.surface() : nullptr;
    if (!control) Raise(kErrFullTriangulation, "The surface library libTessel.so is not loaded");
    return *control;
}

void SurfaceModelTools::Feedback(const std::string& text) {
    if (ShellServices* shell = App().pShell) shell->AddFeedBack(text);
}

std::string SurfaceModelTools::Ask(const std::string& prompt, std::string defaultText, bool ruler) {
    return hosts_.inputBox ? hosts_.inputBox(prompt, defaultText, ruler) : defaultText;
}

void SurfaceModelTools::Redraw() {
    if (hosts_.cad) hosts_.cad->Redraw();
}

void SurfaceModelTools::ShowReport(const std::string& path, const std::string& title,
                                   const std::string& footer, std::function<void()> createFeature) {
    if (hosts_.showReport) return hosts_.showReport({path, title, footer, std::move(createFeature)});
    Feedback("Report " + (title.empty() ? std::string() : "\"" + title + "\" ") + "in " + path);
}

void SurfaceModelTools::ShowBands(int surface, double datum, bool singleDatum) {
    vn::ModelSettings& model = Model();
    model.iSurface = static_cast<std::int16_t>(surface);
    model.bBanding = true;
    if (singleDatum) {
        model.bSingleDatum = true;
        model.dSingleDatum = datum;
    }
    Redraw();
}

namespace {

// The files of the model's name ("SURFACE1.*") in its folder.
std::set<std::filesystem::path> ModelFiles(const std::string& model) {
    std::set<std::filesystem::path> files;
    const std::filesystem::path path(model);
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path(), ec))
        if (vb::EqualsNoCase(entry.path().stem().string(), path.stem().string())) files.insert(entry.path());
    return files;
}

} // namespace

void SurfaceModelTools::EnsureMainModel() {
    const std::string model = App().strSurfaceFile;
    if (HasData(model)) return;
    const std::set<std::filesystem::path> before = ModelFiles(model);
    bool full = true, ask = true;
    FullTriangulation(full, ask);
    const std::vector<ModelTriangle> triangles = ReadModelTriangles(model);
    if (std::any_of(triangles.begin(), triangles.end(), [](const ModelTriangle& t) { return !t.hidden; }))
        return;
    // Too few points, or all in a line (the frame's triangles alone are
    // hidden): there is no surface to measure, and the model made for it goes.
    std::error_code ec;
    for (const std::filesystem::path& file : ModelFiles(model))
        if (!before.count(file)) std::filesystem::remove(file, ec);
    Model().strModelFile.clear();
    RefuseInput("There is no surface: the survey's points in the model make no visible triangle; nothing was "
                "computed",
                kInputRefused, "surface");
}

// ---- triangulation ----

namespace {

// The edit script kept for the replay: "" when there is none or the user
// declined it (the script is then deleted).
std::string KeptScript(const std::string& script, bool full, bool ask) {
    if (!HasData(script)) return {};
    if (!full) return script;
    if (!ask) return {};
    const int answer = VN5::ShowMessage("Replay Triangle Edits After Hard Triangulation?", vb::YesNo);
    if (answer == vb::Yes) return script;
    Qivutils::DeleteFiles(script);
    return {};
}

} // namespace

// The triangulation's progress steps: points dumped, indexed, triangulated
// (the surface control's own texts), markers and labels placed, edits replayed.
enum TriangulationStep { kDumped = 1, kIndexed, kTriangulated, kMarked, kReplayed };

void SurfaceModelTools::ControlProgress(const std::string& text) {
    if (!triangulating_) return;
    if (text == "Indexing Points...") triangulating_->Step(kIndexed);
    if (text == "Triangulating...") triangulating_->Step(kTriangulated);
}

void SurfaceModelTools::FullTriangulation(bool& bFull, bool& bAskToReplay) {
    Guarded("FullTriangulation", kErrFullTriangulation, [&] {
        const vn::ProgressSteps bar("Triangulating", kReplayed);
        struct Running {
            const vn::ProgressSteps*& bar;
            ~Running() { bar = nullptr; }
        } running{triangulating_ = &bar};
        vn::ModelSettings& model = Model();
        int tri = model.bTRI ? 1 : 0;
        const int cont = model.bCont ? 1 : 0;
        if (Qivutils::GetFileLen(model.strModelFile) < 0) bFull = true;
        if (bFull) {
            RemoveTriangiulation(1);
            tri = 1;
        }
        const std::string input =
            bFull ? (hosts_.prepareDump ? hosts_.prepareDump() : std::string()) : model.strModelFile;
        const std::string script =
            input.empty() ? std::string() : KeptScript(WithExtension(input, "SCR"), bFull, bAskToReplay);
        // No points, as after an import that was refused: the user hears why
        // there is no model, not the surface library's error code.
        if (input.empty()) RefuseInput(kNoPointsToTriangulate, kErrFullTriangulation, "FullTriangulation");
        bar.Step(kDumped);
        model.iSurface = 0;
        TESSELLib::Variant parameter(static_cast<int32_t>(bFull ? 1 : 0));
        Surface().BatchTriangulate(input, parameter);
        model.strModelFile = WithExtension(input, "TRI");
        Feedback(UpdateBrkLineReport(WithExtension(input, "RPT")));
        bar.Step(kTriangulated);
        PlaceMarkers();
        CADDocument* document = Cad().GetVD();
        if (document && document->HasLayer(kLabelLineLayer)) {
            UpdateTriButtonStatus(99, 1);
            redoContourLabels();
        }
        UpdateTriButtonStatus(tri, cont);
        bar.Step(kMarked);
        if (!script.empty()) {
            Surface().ReplayScript3(script, static_cast<int16_t>(bFull ? 1 : 0));
            Redraw();
        }
    });
}

void SurfaceModelTools::MakeModelAfresh() {
    if (!HasData(Model().strModelFile)) return;
    bool full = true, ask = false; // the edit script is kept, not replayed
    FullTriangulation(full, ask);
    const std::string script = WithExtension(Model().strModelFile, "SCR");
    if (!HasData(script)) return;
    Surface().ReplayScript3(script, 1);
    Redraw();
}

// The markers of the last triangulation, shown: the tool "xbls" ends ticked
// and both marker layers thawed.
void SurfaceModelTools::PlaceMarkers() {
    if (!hosts_.placeMarkers || hosts_.placeMarkers() <= 0) return;
    if (bool* ticked = hosts_.toolTick ? hosts_.toolTick("xbls") : nullptr) *ticked = false;
    ToggleXBLS();
}

void SurfaceModelTools::UpdateTriButtonStatus(int tri, int cont) {
    if (hosts_.updateTriButtonStatus) return hosts_.updateTriButtonStatus(tri, cont);
    auto apply = [](bool& flag, int value) {
        if (value == 1 || value == 0)
            flag = value == 1;
        else if (value == -1)
            flag = !flag;
    };
    apply(Model().bTRI, tri);
    apply(Model().bCont, cont);
    if (tri != 99 || cont != 99) Redraw();
}

void SurfaceModelTools::RemoveTriangiulation(int iSurface) {
    Guarded("RemoveTriangiulation", kErrRemoveTriangulation, [&] {
        vn::ModelSettings& model = Model();
        if ((iSurface & 1) && HasData(model.strModelFile)) {
            Qivutils::DeleteFiles(model.strModelFile);
            model.strModelFile.clear();
        }
        const std::string second = WorkFile("SURFACE2.TRI");
        if ((iSurface & 2) && HasData(Qivutils::ResolveFileName(second)))
            Qivutils::DeleteFiles(Qivutils::ResolveFileName(second));
        Redraw();
    });
}

void SurfaceModelTools::ToggleTriangles() {
    UpdateTriButtonStatus(-1, 99);
    const vn::ModelSettings& model = Model();
    if (model.bTRI && !HasData(model.strModelFile)) {
        bool full = true, ask = true;
        FullTriangulation(full, ask);
    }
}

} // namespace vn::surface
