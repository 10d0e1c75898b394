#pragma once
// The panes and windows over the drawing: the property pane (band
// "barProp"), the overview pane (band "barOverview"), the layer window, the
// page preview and printing. The composition root calls
// RegisterCadWindowCommands once; it docks the panes in the main window
// (when there is one) and registers "print", "printersetup", "layers",
// "toollayer", "viewover" and "coorddisplay". The windows live as long as the drawing
// control; headless the panes are not made, the layer window's logic still
// runs and printing writes a PDF into the work folder.
#include "cad/LayerControl.h"
#include "core/CommandKeywordTable.h"

#include <QObject>
#include <QPointer>
#include <QPrinter>

#include <functional>
#include <memory>
#include <string>

class QDockWidget;
class QWidget;

namespace cad {

class CADctrlWidget;
class frmLayerControlView;
class frmOverviewView;
class frmPropView;

// What the program offers the panes; the main window's members are null
// headless.
struct PaneHost {
    std::function<QDockWidget*(const std::string& band, const std::string& caption, QWidget& window,
                               Qt::DockWidgetArea area)>
        addPane;
    std::function<bool(const std::string& band)> bandVisible;
    std::function<void(const std::string& band)> showBand; // in the main window's layout
    // The survey features' point entities (the layer window's "OK").
    decltype(LayerControlActions::featurePoints) featurePoints;
    // Runs an edit of a pane as a command runs (its own undo entry, counted
    // as a change): the property pane's edits. Optional.
    std::function<void(const std::string& caption, const std::function<bool()>& edit)> projectEdit;
    // Counts a change of the project with no undo entry (the property pane's
    // draw order buttons). Optional.
    std::function<void()> projectChanged;
};

class CadWindows final : public QObject {
public:
    CadWindows(CADctrlWidget& cad, PaneHost host);
    ~CadWindows() override;

    void Register(vn::CommandKeywordTable& table);
    void Print();
    void PrinterSetup();
    // Loads the layer window's list; shows the window when asked (on screen).
    void LayerControl(bool show);
    void ViewOverview();
    void ShowPropertyPane(); // "CAD P&roperties"
    // "coorddisplay [x,y]": the read-out's switch, or the read-out at a place.
    void CoordDisplay(const std::string& argument);
    // After each draw pass: the overview's rectangle, the property pane's selection.
    void AfterDrawPass();

    frmLayerControl* LayerLogic() const { return layers_.get(); }
    frmLayerControlView* LayerWindow() const;
    frmOverviewView* Overview() const;
    frmPropView* Properties() const;
    QPrinter& Printer() { return printer_; }

private:
    void Dock();
    bool PaneShown(const QWidget* pane) const;
    CADctrlWidget& cad_;
    PaneHost host_;
    // Made on first use: a printer loads the print system (CUPS), which a start-up
    // and a run that prints nothing do not need.
    struct LazyPrinter {
        std::unique_ptr<QPrinter> printer;
        operator QPrinter&();
    } printer_;
    std::unique_ptr<frmLayerControl> layers_;
    QPointer<frmLayerControlView> layerView_;
    QPointer<frmOverviewView> overview_;
    QPointer<frmPropView> properties_;
    std::array<double, 4> overviewExtents_{};
    std::vector<std::uint64_t> shownSelection_;
};

// Makes the windows (owned by the drawing control) and registers their commands.
CadWindows& RegisterCadWindowCommands(vn::CommandKeywordTable& table, CADctrlWidget& cad, PaneHost host);

} // namespace cad
