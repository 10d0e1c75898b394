#pragma once
// The road editor as the program holds it: the road alignment control loaded by
// name and the editor's logic over it; on screen, its pane docked in the band
// "bandRoads" (hidden until asked for). The program makes one at start-up,
// registers its keywords (RegisterRoadCommands on Logic()) and keeps it for its
// whole run; other tools ask their alignment questions through Queries().
#include "frmRoadsView.h"
#include "tools/roads/AlignmentQueries.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <string>

class CADctrl;
class QDockWidget;
class QWidget;

namespace vn::roads {

class AlignorControl;
class frmRoads;

// Docks the pane's window in the main window and returns its dock; null when
// there is no main window (headless): the pane is then not made.
using DockPane = std::function<QDockWidget*(QWidget& window)>;

class RoadEditor {
public:
    explicit RoadEditor(CADctrl& cad);
    // Makes the pane and docks it; without a main window (headless) there is
    // none. runCommand runs a command line as typed (the pane's buttons that
    // change the project run their typed form through it).
    void Dock(const DockPane& dock, std::function<void(const std::string& line)> runCommand = {});
    ~RoadEditor();

    frmRoads& Logic() { return *roads_; }
    frmRoadsView* View() { return view_.data(); }
    AlignmentQueries& Queries();

private:
    std::unique_ptr<AlignorControl> control_;
    std::unique_ptr<frmRoads> roads_;
    QPointer<frmRoadsView> view_; // owned by its dock; gone with the main window
};

} // namespace vn::roads
