#include "CadWindows.h"

#include "CADctrlWidget.h"
#include "CadPrinting.h"
#include "cad/LayerControl.h"
#include "core/Messages.h"
#include "core/QivText.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/ui/InputBox.h"
#include "frmLayerControlView.h"
#include "frmOverviewView.h"
#include "frmPropView.h"
#include "platform/headless/AnswerQueue.h"

#include <QDockWidget>
#include <QPageSetupDialog>

namespace cad {

CadWindows::CadWindows(CADctrlWidget& cad, PaneHost host) : QObject(&cad), cad_(cad), host_(std::move(host)) {
    LayerControlActions actions;
    actions.redraw = [&cad] { cad.Control().Redraw(); };
    actions.eraseLayer = [&cad](const std::string& layer) { cad.Control().Layers().EraseLayer(layer); };
    actions.deleteLayer = [&cad](const std::string& layer) { cad.Control().Layers().DeleteLayer(layer); };
    actions.featurePoints = host_.featurePoints;
    layers_ = std::make_unique<frmLayerControl>(cad.Control().Drawing(), std::move(actions));
    Dock();
    cad.Control().Layers().layerWindow = [this](bool show) { LayerControl(show); };
    cad.showPropertyPane = [this] { ShowPropertyPane(); };
    cad.layerQuickVis = [this](int set, bool on) {
        layers_->LoadLayerList();
        layers_->QuickVis(set, on);
    };
    auto before = std::move(cad.redrawFinished);
    cad.redrawFinished = [this, before] {
        if (before) before();
        AfterDrawPass();
    };
}

CadWindows::~CadWindows() {
    delete layerView_.data();
}

frmLayerControlView* CadWindows::LayerWindow() const {
    return layerView_;
}
frmOverviewView* CadWindows::Overview() const {
    return overview_;
}
frmPropView* CadWindows::Properties() const {
    return properties_;
}

void CadWindows::Dock() {
    if (!host_.addPane) return;
    properties_ = new frmPropView(cad_);
    properties_->projectEdit = host_.projectEdit;
    properties_->drawOrderChanged = host_.projectChanged;
    overview_ = new frmOverviewView(cad_);
    const std::pair<const char*, QWidget*> panes[] = {{"barProp", properties_}, {"barOverview", overview_}};
    for (const auto& [band, pane] : panes) {
        QDockWidget* dock =
            host_.addPane(band, pane->windowTitle().toStdString(), *pane, Qt::RightDockWidgetArea);
        if (dock && host_.bandVisible) dock->setVisible(host_.bandVisible(band));
    }
    properties_->Form_Start();
    overview_->Form_Start();
}

bool CadWindows::PaneShown(const QWidget* pane) const {
    return pane && pane->isVisible();
}

void CadWindows::Register(vn::CommandKeywordTable& table) {
    table.Register("print", [this](const std::string&) { Print(); });
    table.Register("printersetup", [this](const std::string&) { PrinterSetup(); });
    table.Register({"layers", "toollayer"},
                   [this](const std::string&) { cad_.Control().Layers().LayerControl(true); });
    table.Register("viewover", [this](const std::string&) { ViewOverview(); });
    table.Register("coorddisplay", [this](const std::string& argument) { CoordDisplay(argument); });
}

// Without an argument the switch under the drawing is clicked; with "x,y" the
// read-out the cursor would show there is written to the feedback.
void CadWindows::CoordDisplay(const std::string& argument) {
    if (argument.empty()) {
        const std::string caption = cad_.Coordinates().btnCoordDisplay_Click();
        if (cad_.Control().feedback) cad_.Control().feedback("Coordinate display: " + caption);
        return;
    }
    const std::string x = Qivutils::GetCommaField(0, argument), y = Qivutils::GetCommaField(1, argument);
    if (!Qivutils::IsNumericText(x) || !Qivutils::IsNumericText(y))
        vn::RefuseInput("coorddisplay: \"" + argument + "\" is not a position x,y");
    const std::string readOut = cad_.Coordinates().ReadOutAt({vb::Val(x), vb::Val(y), 0.0});
    if (cad_.Control().feedback)
        cad_.Control().feedback("Coordinates: " +
                                (readOut.empty() ? std::string("(off the alignment)") : readOut));
}

void CadWindows::Print() {
    const PrintOutcome outcome = PrintCAD(cad_, printer_);
    if (outcome.declined) {
        if (cad_.Control().feedback) cad_.Control().feedback("Not printed: " + outcome.pdfPath + " kept");
        return;
    }
    // The printer or the disk refused: the reason is the message, not the error box.
    if (!outcome.printed) vn::RefuseInput("Print: " + outcome.error, 1299, "PrintCAD");
    if (!outcome.pdfPath.empty() && cad_.Control().feedback)
        cad_.Control().feedback("Written: " + outcome.pdfPath);
}

CadWindows::LazyPrinter::operator QPrinter&() {
    if (!printer) {
        printer = std::make_unique<QPrinter>();
        printer->setPageSize(QPageSize(QPageSize::A4));
    }
    return *printer;
}

void CadWindows::PrinterSetup() {
    if (vn::ui::IsHeadless()) return; // the page stays A4 portrait
    QPageSetupDialog dialog(&Printer(), cad_.window());
    dialog.exec();
}

void CadWindows::LayerControl(bool show) {
    layers_->LoadLayerList();
    if (!show) return;
    if (vn::ui::IsHeadless()) {
        if (cad_.Control().feedback)
            for (const LayerRow& row : layers_->Rows())
                cad_.Control().feedback((row.level ? "  " : "") + row.name + (row.visible ? " on" : " off"));
        return;
    }
    if (!layerView_) {
        layerView_ = new frmLayerControlView(*layers_, cad_.window());
        layerView_->setAttribute(Qt::WA_DeleteOnClose);
        layerView_->askNewLayer = [] {
            std::string answer;
            return VN5::myInputBox("New Layer Name", answer, false);
        };
        layerView_->onOK = [this] {
            std::int16_t query = -1;
            cad_.Control().Construction().SetConstruction(query, false);
            if (query > 2) layers_->HideShowPoints();
        };
    }
    layerView_->ShowRows();
    layerView_->show();
    layerView_->raise();
}

void CadWindows::ViewOverview() {
    if (host_.showBand) host_.showBand("barOverview");
    if (!overview_) return;
    overview_->Form_Start();
    overview_->RefreshOverview();
    overview_->ShowWindowOnOverview();
}

void CadWindows::ShowPropertyPane() {
    if (host_.showBand) host_.showBand("barProp");
    if (!properties_) return;
    properties_->Form_Start();
    if (cad_.Control().Click().Count() > 0) properties_->RefreshNewSelection();
}

void CadWindows::AfterDrawPass() {
    if (PaneShown(overview_)) {
        std::array<double, 4> e{};
        cad_.Control().Views().GETEXTENTS(e[0], e[1], e[2], e[3]);
        if (e != overviewExtents_ || overview_->Picture().isNull()) {
            overviewExtents_ = e;
            overview_->RefreshOverview();
        }
        overview_->ShowWindowOnOverview();
    }
    if (PaneShown(properties_)) {
        std::vector<std::uint64_t> selection;
        const cadengine::SelectionSet& click = cad_.Control().Click();
        for (size_t i = 0; i < click.Count(); ++i) selection.push_back(click.ItemHandle(i));
        if (selection != shownSelection_) {
            shownSelection_ = selection;
            properties_->RefreshNewSelection();
        }
    }
}

CadWindows& RegisterCadWindowCommands(vn::CommandKeywordTable& table, CADctrlWidget& cad, PaneHost host) {
    auto* windows = new CadWindows(cad, std::move(host));
    windows->Register(table);
    return *windows;
}

} // namespace cad
