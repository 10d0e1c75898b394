#include "CadWindowsWiring.h"

#include "cad/ui/CADctrlWidget.h"
#include "cad/ui/CadWindows.h"
#include "frmAlphaView.h"
#include "shell/frmAlpha.h"
#include "survey/frmGrids.h"

#include <QDockWidget>

namespace {

constexpr int kFeatureLevel = 1, kPointLevel = 3;

// The drawing handles of the point rows under each feature of the feature grid.
std::vector<std::pair<std::string, std::vector<std::string>>> FeaturePoints(frmGrids& grids) {
    std::vector<std::pair<std::string, std::vector<std::string>>> features;
    const OrlithGrid& tree = grids.gridFeat;
    for (int row = tree.FixedRows(); row < tree.Rows(); ++row) {
        const int level = tree.RowOutlineLevel(row);
        if (level == kFeatureLevel)
            features.push_back({grids.GetRowsFeatureName(row), {}});
        else if (level == kPointLevel && !features.empty())
            features.back().second.push_back(grids.GetFeatHandleByRow(row));
    }
    return features;
}

} // namespace

void WireCadWindows(vn::CommandKeywordTable& table, frmAlpha& alpha, frmGrids& grids, cad::CADctrlWidget& cad,
                    frmAlphaView* window) {
    cad::PaneHost host;
    host.featurePoints = [&grids] { return FeaturePoints(grids); };
    if (window) {
        host.addPane = [window](const std::string& band, const std::string& caption, QWidget& pane,
                                Qt::DockWidgetArea area) {
            return window->AddPane(band, caption, pane, area);
        };
        host.projectEdit = [&alpha](const std::string& caption, const std::function<bool()>& edit) {
            alpha.RunPaneEdit(caption, edit);
        };
        host.projectChanged = [&alpha] { alpha.CountChange(); };
        host.bandVisible = [&alpha](const std::string& band) { return alpha.Layout.GetBarVis(band); };
        host.showBand = [&alpha, window](const std::string& band) {
            if (vn::shell::Band* found = alpha.Layout.findband(band)) found->visible = true;
            if (QDockWidget* dock = window->Pane(band)) dock->setVisible(true);
            if (alpha.layoutChanged) alpha.layoutChanged();
        };
    }
    cad::RegisterCadWindowCommands(table, cad, std::move(host));
}
