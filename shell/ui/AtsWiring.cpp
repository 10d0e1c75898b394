#include "AtsWiring.h"
#include "platform/ui/WindowHelpers.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <filesystem>

#include "cad/ui/CADctrlWidget.h"
#include "compute/ui/AtsCommands.h"
#include "drawing/ReprocessStages.h"
#include "platform/headless/AnswerQueue.h"
#include "shell/ProjectLifecycle.h"
#include "survey/frmGrids.h"
#include "survey/hosts/DrawingGeneration.h"

namespace {

vn::compute::AtsRecorderHost RecorderHost(frmGrids& grids, ProjectLifecycle& project, cad::CADctrlWidget& cad,
                                          QWidget* window) {
    vn::compute::AtsRecorderHost host;
    host.verifyRawColumns = [&grids] { grids.VerifyStandardRAWCols(true, true); };
    host.newRawRow = [&grids] {
        const int row = grids.gridRAW.Rows();
        grids.gridRAW.SetRows(row + 1);
        return row;
    };
    host.setRawCell = [&grids](int row, const std::string& key, const std::string& text) {
        grids.gridRAW.SetTextMatrix(row, grids.rcol(key, true), text);
    };
    host.createPolyline = [&cad](const Qivutils::pt3d& p) {
        bool closed = false;
        return cad.Control().CREATEpoly({{p.x, p.y, p.z}}, "CAD", 256, "", closed, "");
    };
    host.appendVertex = [&cad](const std::string& handle, const Qivutils::pt3d& p) {
        cad.Control().appendPoly(handle, {p.x, p.y, p.z});
    };
    host.centreView = [&cad](const Qivutils::pt3d& p) { cad.Control().Views().ZoomCentre(p.x, p.y, p.z); };
    host.reprocessAndZoom = [&grids, &cad] {
        if (DrawingGeneration* drawing = grids.Drawing()) {
            ReprocessStage stage;
            drawing->Reprocess(drawing::RecoordinateShots | drawing::RebuildFeatures | drawing::RedrawAll,
                               stage);
        }
        cad.Control().Views().ZoomFactor(-1);
    };
    host.saveProject = [&project](const std::string& path) {
        project.SaveVN5(path);
        return std::filesystem::exists(path);
    };
    host.showMainWindow = [window](bool shown) {
        if (window && !vn::ui::IsHeadless()) window->setVisible(shown);
    };
    host.regen = [&cad] { cad.Control().Regen(); };
    host.wait = Qivutils::WaitYielding;
    host.beep = [] {
        if (!vn::ui::IsHeadless()) QApplication::beep();
    };
    return host;
}

} // namespace

void WireAts(vn::CommandKeywordTable& table, frmGrids& grids, ProjectLifecycle& project,
             cad::CADctrlWidget& cad, QWidget* window) {
    vn::compute::AtsProgram program;
    program.newSurvey = [&project] { project.NewSurvey(); };
    program.recorderHost = [&grids, &project, &cad, window] {
        return RecorderHost(grids, project, cad, window);
    };
    vn::compute::RegisterAtsCommands(table, std::move(program), window);
}
