/*
 * Joins the alignment control, the editor's logic and its docked pane. The logic is made even when
 * the control fails to load; the reason then goes to the program log. Dock comes later and may
 * make no pane, so the logic must work without one.
 */
#include "RoadEditor.h"

#include "core/Messages.h"
#include "core/VnError.h"
#include "core/ui/InputBox.h"
#include "frmRoadsView.h"
#include "tools/roads/AlignorControl.h"
#include "tools/roads/frmRoads.h"

#include <QDockWidget>

namespace vn::roads {

namespace {
constexpr const char* kControlTitle = "Corvane Info";
}

RoadEditor::RoadEditor(CADctrl& cad) : control_(std::make_unique<AlignorControl>()) {
    if (control_->Load()) {
        control_->Control()->SetInfoBox([](const std::string&, const std::string& text) {
            VN5::ShowMessage(text, vb::OKOnly, kControlTitle);
        });
    } else {
        std::string entry = control_->Error();
        vn::GetProgramLog().WriteLog(entry);
    }
    roads_ = std::make_unique<frmRoads>(control_->Control(), cad);
    roads_->hosts.ask = [](const std::string& prompt, const std::string& defaultText) {
        std::string text = defaultText;
        return VN5::myInputBox(prompt, text, true);
    };
}

void RoadEditor::Dock(const DockPane& dock, std::function<void(const std::string& line)> runCommand) {
    view_ = new frmRoadsView(*roads_);
    view_->runCommand = std::move(runCommand);
    QDockWidget* pane = dock(*view_);
    if (!pane) {
        // Deleting the view also clears the QPointer, so View() answers null afterwards and
        // showPane is not set.
        delete view_.data();
        return;
    }
    pane->hide();
    roads_->hosts.showPane = [pane](bool visible) { pane->setVisible(visible); };
}

// A pane still standing goes first: it must not call the editor once the editor is gone.
RoadEditor::~RoadEditor() {
    delete view_.data();
}

AlignmentQueries& RoadEditor::Queries() {
    return *roads_;
}

} // namespace vn::roads
