#pragma once
// The elevation pane "Elevations" in the band "barElevation": the preview of
// the elevation document above, and under it the buttons "Elevation Ref
// Line: ...", "Elevation Boundary: ...", "Export To New VN5 File" and "Add To
// Plan". The buttons call the pane's logic (frmElevation) and the commands
// of ElevationCommands.h.
#include "tools/elevation/ElevationCommands.h"

#include <QPointer>
#include <QWidget>

#include <functional>

#include <QDockWidget>
class QFrame;
class QPushButton;

namespace cad {
class CADctrlWidget;
class CADpreview;
} // namespace cad

namespace vn::elevation {

class frmElevationView final : public QWidget {
public:
    frmElevationView(frmElevation& logic, frmGrids& grids, ElevationProject project,
                     QWidget* parent = nullptr);

    // The captions and the preview follow the logic (the preview zoomed to its extents).
    void Refresh();
    // Lays the pane out (nothing under 2000 twips high or 4500 wide).
    void Form_Resize();
    void MiddleOfView(double& x, double& y) const;

    cad::CADpreview* cadElev() const { return preview_; }
    QFrame* FrameControls() const { return frame_; }
    QPushButton* btnSelectBaseline() const { return baseline_; }
    QPushButton* btnSelectFence() const { return fence_; }
    QPushButton* btnExportSection() const { return export_; }
    QPushButton* btnAddAsBlock() const { return addAsBlock_; }

    // Runs a command line as typed: "Add To Plan" runs "elevplan" through it,
    // so each press has its undo entry and counts as a change of the
    // project. Optional: without it the button calls the logic.
    std::function<void(const std::string& line)> runCommand;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    frmElevation& logic_;
    cad::CADpreview* preview_;
    QFrame* frame_;
    QPushButton* baseline_;
    QPushButton* fence_;
    QPushButton* export_;
    QPushButton* addAsBlock_;
};

// Docks the pane in the main window's band "barElevation"; its dock.
using DockElevationPane = std::function<QDockWidget*(QWidget& pane)>;

class ElevationOnScreen final : public ElevationPane {
public:
    ElevationOnScreen(DockElevationPane dock, cad::CADctrlWidget& cad, frmGrids& grids,
                      ElevationProject project, std::function<void(const std::string& line)> runCommand = {})
        : dock_(std::move(dock)), cad_(cad), grids_(grids), project_(std::move(project)),
          runCommand_(std::move(runCommand)) {}
    void Attach(std::shared_ptr<frmElevation> logic) { logic_ = std::move(logic); }
    bool TogglePane() override;
    void Refresh() override;
    void VisibleMiddle(double& x, double& y) override;
    frmElevationView* Pane() const { return pane_.data(); }
    QDockWidget* Band() const { return band_.data(); }

private:
    void MakePane();
    DockElevationPane dock_;
    cad::CADctrlWidget& cad_;
    frmGrids& grids_;
    ElevationProject project_;
    std::function<void(const std::string& line)> runCommand_;
    std::shared_ptr<frmElevation> logic_;
    QPointer<frmElevationView> pane_;
    QPointer<QDockWidget> band_;
};

// Registers the elevation keywords; with a dock the pane is on screen, and
// clicks routed to the elevation (pick routing 4) reach the pane's logic;
// the pane's "Add To Plan" runs "elevplan" through runCommand.
std::shared_ptr<frmElevation>
RegisterElevationCommands(CommandKeywordTable& table, cad::CADctrlWidget& cad, frmGrids& grids,
                          ElevationProject project, DockElevationPane dock, QWidget* owner,
                          std::function<void(const std::string& line)> runCommand = {});

} // namespace vn::elevation
