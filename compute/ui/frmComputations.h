#pragma once
// The computations window: the run's tables on thirteen tabs (settings, control
// observations, distances, heights, angles, levelling, results, stations,
// diagram, least squares, report, and the hidden route tables), the route list
// and the buttons Reset, Adjust, LSq, Accept and Cancel. Shown modally for one
// pass; it closes only through Accept or Cancel, as its close box says. The
// tables' events go to the editing handlers of the computation module.
#include "compute/Computation.h"
#include "compute/Reports.h"

#include <QDialog>

#include <array>
#include <memory>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTextBrowser;

namespace cad {
class CADpreview;
}
namespace vn::ui {
class GridView;
}

namespace vn::compute {

class PreviewDiagram;

class frmComputations : public QDialog {
public:
    explicit frmComputations(Computation& c, QWidget* owner = nullptr);
    ~frmComputations() override;

    // One interactive pass: reset, the diagram tab, shown modally until Accept or Cancel.
    void RunPass();
    // Fills the views from the tables after the run changed them.
    void RefreshViews();
    // The report page in its browser, printed to a PDF file.
    bool PrintReportToPdf(const QString& path);

    QTabWidget* SSTab1;
    vn::ui::GridView* VSSettings;
    vn::ui::GridView* gridCONTROL;
    vn::ui::GridView* VSHDist;
    vn::ui::GridView* VSVDist;
    vn::ui::GridView* VSHA;
    vn::ui::GridView* VSLevel;
    vn::ui::GridView* STNGrid;
    QTextBrowser* wwwTravResults;
    QTextBrowser* wwwLSQ;
    QTextBrowser* wwwReport;
    cad::CADpreview* CAD;
    QListWidget* lstRoutes;
    QCheckBox* chkReduceMinor;
    QPushButton *btnReset, *btnAdjust, *btnLsq, *btnAccept, *btnCancel;
    QPushButton *btnPrint, *btnSave, *btnBigger, *btnSmaller; // the report's
    QPushButton *btnImport, *btnExport;                       // the settings tab's tolerance file
    // The "Include In Report" boxes, one on each of the first ten tabs, in tab order.
    std::array<QCheckBox*, 10> chkInclude{};
    int ReportZoom() const { return reportZoom_; }
    // The sections the boxes include.
    modVarnelComps::ReportSections ReportSectionsChosen() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void reject() override; // Escape: refused like the close box

private:
    void SetupForm();
    void PlaceParts();
    void PreviewReport();
    void BuildReport();
    void SaveReport();
    modVarnelComps::DiagramPictureWriter DiagramPicture();
    void AddIncludeBoxes();
    void SSTab1_Click(int index);
    void RouteSettingsEvents();
    void RouteStationEvents();
    void ZoomReport(int step);
    void ImportTolerances();
    void ExportTolerances();
    void RouteTableEvents();
    void LoadPages();
    void Guard(const char* event, const std::function<void()>& body);
    void btnAccept_Click();
    void btnCancel_Click();

    Computation& c_;
    QWidget* frame_;
    QLabel* lblRoute_;
    int reportZoom_ = 2; // the report's text zoom, 0 smallest to 4 largest
    std::unique_ptr<PreviewDiagram> diagram_;
};

// StartComputations on screen: the whole run with the window shown for the
// interactive passes. Always true.
bool StartComputationsOnScreen(Computation& c, QWidget* owner);

class ComputationsRun;
// Makes the run's interactive passes ("comps", "trav", ManualTraverse) open the window over owner.
void InstallComputationsWindow(ComputationsRun& run, QWidget* owner);

} // namespace vn::compute
