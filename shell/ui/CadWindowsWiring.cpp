#include "CadWindowsWiring.h"

#include "CADctrlWidget.h"
#include "CadWindows.h"
#include "frmAlpha.h"
#include "frmAlphaView.h"

#include <QDockWidget>

void WireCadWindows(vn::CommandKeywordTable& table, frmAlpha& alpha, cad::CADctrlWidget& cad,
                    frmAlphaView* window) {
    cad::PaneHost host;
    if (window) {
        host.addPane = [window](const std::string& band, const std::string& caption, QWidget& pane,
                                Qt::DockWidgetArea area) {
            return window->AddPane(band, caption, pane, area);
        };
        host.bandVisible = [&alpha](const std::string& band) { return alpha.Layout.GetBarVis(band); };
        host.showBand = [&alpha, window](const std::string& band) {
            if (vn::shell::Band* found = alpha.Layout.findband(band)) found->visible = true;
            if (QDockWidget* dock = window->Pane(band)) dock->setVisible(true);
            if (alpha.layoutChanged) alpha.layoutChanged();
        };
    }
    cad::RegisterCadWindowCommands(table, cad, std::move(host));
}
